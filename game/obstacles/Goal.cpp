/*
 * Counts the runners that reach a goal and turns the count into label text, an arrival effect and
 * the stage's clear and fail answers. The human goals share CountHuman, which consults and updates
 * the StageBooks, and each then moves the runner on in its own way. Goal_Zombie stands apart: it
 * watches the humans inside it, so that one that turns there goes through ProcessZombie like a
 * zombie that walked in. Awake must run before Reset, because Reset restores the label scale that
 * Awake read.
 */
#include "game/obstacles/Goal.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEmitter.h"
#include "game/characters/AI.h"
#include "game/characters/StageBooks.h"
#include "game/core/Global.h"
#include "game/core/Seam.h"
#include "game/obstacles/Portal.h"
#include "game/obstacles/StageObjectCheck.h"

namespace {

// Null both for a missing label and for a label without a player, so callers need one test for the
// two cases.
engine::AnimationPlayer* PulseOf(engine::TextLabel* label) {
    return label ? label->object().GetComponent<engine::AnimationPlayer>() : nullptr;
}

void LogMissingPulse(const char* kind, const engine::Component& goal, engine::TextLabel* label) {
    if (!label)
        engine::log::Warn("{} '{}': no label; its count is not shown", kind, goal.object().name);
    else if (!PulseOf(label))
        engine::log::Warn(
            "{} '{}': its label '{}' has no AnimationPlayer; the count does not pulse", kind,
            goal.object().name, label->object().name);
}

// Pass-need total += required, label "0/required", pulse stopped.
void ResetCount(int& count, int required, engine::TextLabel* label, engine::Vector3 restScale) {
    // The count is zeroed first because the label below is written from it. Every call adds
    // required to the controller's total once more.
    count = 0;
    if (StageBooks* game = Seam<StageBooks>::Get())
        game->SetAddPassCount(required);
    GoalLabel::Show(label, count, required, false);
    GoalLabel::StopPulse(label, restScale);
}

// Without the books nobody counts as remaining, so StageFailCheck then answers true for as long as
// the goal is short of its PassCount.
int RemainHumans() {
    StageBooks* game = Seam<StageBooks>::Get();
    return game ? game->RemainHuman() : 0;
}

int RemainZombies() {
    StageBooks* game = Seam<StageBooks>::Get();
    return game ? game->RemainZombie() : 0;
}

}  // namespace

std::string GoalLabel::Text(int count, int required) {
    return std::to_string(count) + "/" + std::to_string(required);
}

void GoalLabel::Show(engine::TextLabel* label, int count, int required, bool pulse) {
    if (!label)
        return;
    label->text = Text(count, required);
    if (!pulse)
        return;
    // A player that lacks the pulse clip is left alone; the new text still shows.
    if (engine::AnimationPlayer* player = PulseOf(label); player && player->GetClip(PULSE_CLIP))
        player->Play(PULSE_CLIP);
}

void GoalLabel::StopPulse(engine::TextLabel* label, engine::Vector3 restScale) {
    if (engine::AnimationPlayer* player = PulseOf(label)) {
        player->Stop();
        // Written after the stop, so that a pulse cut off halfway does not leave the label at an
        // in-between scale.
        label->transform().SetLocalScale(restScale);
    }
}

void GoalLabel::PlayArrival(engine::Object* arrival) {
    if (!arrival)
        return;
    for (engine::ParticleEmitter* e : arrival->GetComponentsInChildren<engine::ParticleEmitter>())
        e->Play();
    for (engine::AnimationPlayer* p : arrival->GetComponentsInChildren<engine::AnimationPlayer>())
        if (p->GetClip(ARRIVAL_CLIP)) {
            // When arrivals follow closely the clip may still be running; stopping it first lets
            // each arrival start it afresh.
            p->Stop();
            p->Play(ARRIVAL_CLIP);
        }
}

// ---- Goal ----

void Goal::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Goal;
    // Read before any pulse has played, so this is the true rest scale. Without a label the
    // default of 1 stays.
    if (engine::TextLabel* l = label.get())
        labelScale_ = l->transform().localScale();
    LogMissingPulse("Goal", *this, label.get());
    GoalLabel::Show(label.get(), currentPassCount, PassCount, false);
}

void Goal::Reset() {
    ResetCount(currentPassCount, PassCount, label.get(), labelScale_);
}

// The books are asked before anything changes, so a runner they already hold leaves count, label
// and effect untouched. With PassCount 3 the third human makes the label "3/3" and ends as home;
// the fourth makes it "4/3" and ends as overflow. Without the books there is no memory of earlier
// runners, and every touch counts.
bool Goal::CountHuman(AI& runner) {
    StageBooks* game = Seam<StageBooks>::Get();
    if (game && game->IsPassHuman(&runner))
        return false;
    currentPassCount += 1;
    GoalLabel::Show(label.get(), currentPassCount, PassCount, true);
    const bool within = currentPassCount <= PassCount;
    runner.EndFate(within ? RunnerFate::End::home : RunnerFate::End::overflow,
                   runner.fate.lastObject);
    GoalLabel::PlayArrival(arrival.get());
    if (game)
        game->HumanPass(&runner, within);
    return true;
}

void Goal::ProcessHuman(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    if (!runner)
        return;
    CountHuman(*runner);
    // Also a human counted before (one that bounced out and came back) is finished again.
    runner->ReachGoal(transform().position());
}

bool Goal::StageClearCheck() {
    // At least, not exactly: the count keeps rising past PassCount when further humans arrive.
    return currentPassCount >= PassCount;
}

bool Goal::StageFailCheck() {
    // Fails once even all the remaining humans could not fill the goal. With PassCount 5 and 2
    // counted, 3 remaining can still do it (2 + 3 = 5), but 2 cannot (4). A filled goal does not
    // fail, however few remain.
    return currentPassCount < PassCount && currentPassCount + RemainHumans() < PassCount;
}

// ---- Goal_Pass ----

void Goal_Pass::Awake() {
    Goal::Awake();
    // Set after Goal::Awake, which writes its own type into the same field.
    obstacleType = ObstacleType::Goal_Pass;
}

void Goal_Pass::ProcessHuman(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    if (!runner)
        return;
    // The answer is ignored on purpose of the flow: a human counted earlier, here or at another
    // goal, is still sent on.
    CountHuman(*runner);
    // (0, −1, 0) turned by the goal's rotation relative to its parent.
    const float radians = transform().localRotation() * std::numbers::pi_v<float> / 180.0f;
    // At rotation 0 this gives (0, -1), straight down; at 90 degrees it gives (1, 0), to the
    // right.
    runner->PassGoal({std::sin(radians), -std::cos(radians)});
}

// ---- Goal_Stair ----

void Goal_Stair::Awake() {
    Goal::Awake();
    obstacleType = ObstacleType::Goal_Stair;
}

void Goal_Stair::Reset() {
    Goal::Reset();
    if (::FloorInOut* floor = floorInOut.get())
        floor->Reset();
}

void Goal_Stair::ProcessHuman(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    // The null test comes first, since CountHuman takes a reference. Its answer decides here,
    // unlike in the other human goals, so climbing out and leaving the floor happen only for a
    // human counted by this touch.
    if (!runner || !CountHuman(*runner))
        return;  // a human counted before stays on the field, untouched
    runner->ClimbOut();
    if (::FloorInOut* floor = floorInOut.get())
        floor->ReleaseHuman(*runner);
}

// ---- Goal_Zombie ----

void Goal_Zombie::Awake() {
    ObjectRoot::Awake();
    // The goal takes the type of the reaction it deals out, not a goal type of its own.
    obstacleType = setting;
    if (setting != ObstacleType::SandMonster && setting != ObstacleType::Thorn)
        engine::log::Warn(
            "Goal_Zombie '{}': setting {} is not a reaction made for a zombie goal "
            "(SandMonster or Thorn); its zombies pass unharmed",
            object().name, EnumName(setting));
    if (engine::TextLabel* l = label.get())
        labelScale_ = l->transform().localScale();
    LogMissingPulse("Goal_Zombie", *this, label.get());
    GoalLabel::Show(label.get(), currentPassCount, PassCount, false);
}

void Goal_Zombie::Reset() {
    // humanList is kept: it only loses entries through exits and the per-frame watch.
    ResetCount(currentPassCount, PassCount, label.get(), labelScale_);
}

void Goal_Zombie::ProcessHuman(engine::Collider2D& other) {
    // Each collider is listed once; OnTriggerExit removes a single entry, so a duplicate would
    // stay behind after the human left.
    for (const auto& watched : humanList)
        if (watched.get() == &other)
            return;
    humanList.emplace_back(&other);
}

void Goal_Zombie::OnTriggerExit(engine::Collider2D& other) {
    // A human that has turned no longer carries this tag, so its entry survives the exit and
    // Update still counts it.
    if (!other.object().CompareTag(Global::TAG_HUMAN))
        return;
    auto it = std::find_if(humanList.begin(), humanList.end(),
                           [&other](const auto& watched) { return watched.get() == &other; });
    if (it != humanList.end())
        humanList.erase(it);
}

void Goal_Zombie::Update() {
    // A human that turned inside is taken as an entering zombie. Runners destroyed meanwhile
    // (the extra-runners copies go at the next attempt) read as null and are dropped.
    for (std::size_t i = 0; i < humanList.size();) {
        engine::Collider2D* c = humanList[i].get();
        if (!c) {
            humanList.erase(humanList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (c->object().CompareTag(Global::TAG_ZOMBIE)) {
            // The entry goes before the zombie is handled, so the turn is acted on once. The index
            // stays put because the next entry has moved into this slot.
            humanList.erase(humanList.begin() + static_cast<std::ptrdiff_t>(i));
            ProcessZombie(*c);
            continue;
        }
        ++i;
    }
}

void Goal_Zombie::ProcessZombie(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    if (!runner)
        return;
    StageBooks* game = Seam<StageBooks>::Get();
    // Only the counting depends on the books. A zombie they already hold skips this block but
    // still suffers the reaction below each time it enters.
    if (!game || !game->IsPassZombie(runner)) {
        currentPassCount += 1;
        if (game)
            game->ZombieDie(runner);
        GoalLabel::Show(label.get(), currentPassCount, PassCount, true);
        GoalLabel::PlayArrival(arrival.get());
    }
    // With a setting other than these two the zombie has been counted but runs on unharmed.
    if (setting == ObstacleType::Thorn)
        runner->Trip(nullptr);
    else if (setting == ObstacleType::SandMonster)
        runner->DragInto(transform().position(), nullptr);
}

bool Goal_Zombie::StageClearCheck() {
    return currentPassCount >= PassCount;
}

bool Goal_Zombie::StageFailCheck() {
    // The same sum as in Goal, taken over zombies: with PassCount 4, 1 counted and 2 remaining, at
    // most 3 can be reached, so the stage fails.
    return currentPassCount < PassCount && currentPassCount + RemainZombies() < PassCount;
}

// ---- The stage check

void Goal::CheckGoal(StageObjectCheck& check, const char* kind) const {
    // The kind also prefixes the field name, so a Goal_Pass without a label is reported under
    // "Goal_Pass.label".
    check.NeedsTrigger(*this, kind);
    check.Needs(object(), label, fmt::format("{}.label", kind).c_str(), "a TextLabel");
}

void Goal::Check(StageObjectCheck& check) const {
    CheckGoal(check, "Goal");
}

void Goal_Pass::Check(StageObjectCheck& check) const {
    CheckGoal(check, "Goal_Pass");
}

void Goal_Stair::Check(StageObjectCheck& check) const {
    CheckGoal(check, "Goal_Stair");
    check.Needs(object(), floorInOut, "Goal_Stair.floorInOut", "a FloorInOut");
}

void Goal_Zombie::Check(StageObjectCheck& check) const {
    // Goal_Zombie does not derive from Goal, so it cannot use CheckGoal and asks for its trigger
    // and label itself.
    check.NeedsTrigger(*this, "Goal_Zombie");
    check.Needs(object(), label, "Goal_Zombie.label", "a TextLabel");
    // The same condition as in Awake; a new reaction has to be added to both and to ProcessZombie.
    if (setting != ObstacleType::SandMonster && setting != ObstacleType::Thorn)
        check.Report(object(), "Goal_Zombie.setting",
                     fmt::format("must be \"SandMonster\" or \"Thorn\" (is {}): its zombies "
                                 "would pass unharmed",
                                 static_cast<int>(setting)));
}
