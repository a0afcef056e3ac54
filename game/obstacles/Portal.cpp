/*
 * Moves runners between places and makes them seem to climb. A portal shifts a runner by the
 * offset to its exit. A stair foot takes a human off its own floor and hands it to the head, which
 * places it, turns it and registers it on the head's floor. A floor lists its runners, added by
 * its trigger or by the stair code, and on each update sets the lift of the active ones from their
 * distance to its high points.
 */
#include "game/obstacles/Portal.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/AI.h"
#include "game/core/Global.h"
#include "game/obstacles/StageObjectCheck.h"

namespace {

// A runner's visible sprite is its first child; floors move and re-sort that child only.
engine::Object* SpriteObject(engine::Object& runner) {
    // Null for a runner without children; both helpers below then do nothing.
    return runner.childCount() > 0 ? runner.GetChild(0) : nullptr;
}

void SetSortingOrder(engine::Object& runner, int order) {
    if (engine::Object* s = SpriteObject(runner))
        if (auto* sprite = s->GetComponent<engine::SpriteRenderer>())
            sprite->sortingOrder = order;
}

void SetLift(engine::Object& runner, float lift) {
    // Writes the whole local position, so an x or z offset of the sprite is lost as well.
    if (engine::Object* s = SpriteObject(runner))
        s->transform().SetLocalPosition({0.0f, lift, 0.0f});
}

bool IsRunner(const engine::Object& o) {
    return o.CompareTag(Global::TAG_HUMAN) || o.CompareTag(Global::TAG_ZOMBIE);
}

}  // namespace

// ---- FloorInOut ----

void FloorInOut::Awake() {
    if (maxDistance <= 0.0f)
        engine::log::Warn("FloorInOut '{}': maxDistance {} is not above 0; the floor lifts nobody",
                          object().name, maxDistance);
}

float FloorInOut::GetDepth(engine::Vector2 position) const {
    // Also keeps the division below from dividing by zero.
    if (maxDistance <= 0.0f)
        return 0.0f;
    const engine::Vector3 at = transform().position();
    // Starting at maxDistance makes a floor without high points give t = 1, which is a lift of 0.
    float m = maxDistance;
    for (engine::Vector2 q : pos) {
        // High points are plain offsets from the floor's position; its rotation and scale do not
        // count.
        const engine::Vector2 high{at.x + q.x, at.y + q.y};
        m = std::min(m, (position - high).Magnitude());
    }
    // With depth 0.4, maxDistance 2 and the nearest high point 0.5 away, t is 0.25 and the lift is
    // 0.4 − 0.4 × 0.25 = 0.3.
    const float t = std::clamp(m / maxDistance, 0.0f, 1.0f);
    return depth + (0.0f - depth) * t;
}

bool FloorInOut::Has(const engine::Object& runner) const {
    return std::any_of(humans.begin(), humans.end(),
                       [&runner](const auto& h) { return h.get() == &runner; });
}

void FloorInOut::RegisterHuman(AI& runner) {
    engine::Object& o = runner.object();
    // The floor's trigger may have listed this runner already. Listed twice, it would stay on the
    // floor after leaving, since TakeOff erases one entry.
    if (Has(o))
        return;
    humans.emplace_back(&o);
    SetSortingOrder(o, in_Layer);
    const engine::Vector3 p = o.transform().position();
    SetLift(o, GetDepth({p.x, p.y}));
}

// Leaves the sorting order to the caller, because the two callers differ: walking off resets it, a
// release keeps it.
bool FloorInOut::TakeOff(engine::Object& o) {
    auto it =
        std::find_if(humans.begin(), humans.end(), [&o](const auto& h) { return h.get() == &o; });
    if (it == humans.end())
        return false;
    SetLift(o, 0.0f);
    humans.erase(it);
    return true;
}

void FloorInOut::ReleaseHuman(AI& runner) {
    TakeOff(runner.object());
}

void FloorInOut::Reset() {
    // Only the list is emptied; sprites keep the lift and order they have at this moment.
    humans.clear();
}

void FloorInOut::OnTriggerEnter(engine::Collider2D& other) {
    engine::Object& o = other.object();
    if (!IsRunner(o) || Has(o))
        return;
    // The lift is not set here; the next Update does it.
    humans.emplace_back(&o);
    SetSortingOrder(o, in_Layer);
}

void FloorInOut::OnTriggerExit(engine::Collider2D& other) {
    engine::Object& o = other.object();
    // A runner released earlier is no longer listed, so a late exit contact does not overwrite the
    // order its new floor gave it.
    if (IsRunner(o) && TakeOff(o))
        SetSortingOrder(o, DEFAULT_LAYER);
}

void FloorInOut::Update() {
    for (const auto& h : humans) {
        engine::Object* o = h.get();
        // Destroyed or inactive runners are skipped but stay listed, so one that becomes active
        // again is lifted as before.
        if (!o || !o->activeInHierarchy())
            continue;
        const engine::Vector3 p = o->transform().position();
        SetLift(*o, GetDepth({p.x, p.y}));
    }
}

// ---- Portal ----

void Portal::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Portal;
    if (!Exit)
        engine::log::Warn("Portal '{}': no Exit; it lets every runner pass", object().name);
}

void Portal::ProcessHuman(engine::Collider2D& other) {
    Teleport(other);
}

void Portal::ProcessZombie(engine::Collider2D& other) {
    Teleport(other);
}

void Portal::Teleport(engine::Collider2D& other) {
    engine::Object* exit = Exit.get();
    AI* runner = other.object().GetComponent<AI>();
    if (!exit || !runner)
        return;
    // The offset between the two in the world: the exit may sit beside the portal or below it.
    const engine::Vector3 offset = exit->transform().position() - transform().position();
    // A runner keeps its place relative to the portal: with the portal at (2, 5) and the exit at
    // (2, −3), one touching at (2.3, 5.1) comes out at (2.3, −2.9).
    runner->Teleport(offset);
}

// ---- Stair_Portal_Out ----

engine::Vector3 Stair_Portal_Out::Position() const {
    engine::Vector3 p = transform().position();
    p.x += engine::Random::Global().Range(-0.01f, 0.01f);
    p.y += engine::Random::Global().Range(-0.01f, 0.01f);
    return p;
}

void Stair_Portal_Out::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Stair_Portal_Out;
    // This compares a squared length, so directions shorter than 0.00001 count as zero.
    if (direction.SqrMagnitude() < 1e-10f)
        engine::log::Warn("Stair_Portal_Out '{}': direction is zero; runners come out standing",
                          object().name);
}

// The empty override also keeps the base from calling Touched, so runners do not note the head as
// touched.
void Stair_Portal_Out::OnTriggerEnter(engine::Collider2D& /*other*/) {}

void Stair_Portal_Out::Reset() {
    // The leading :: is needed: inside this class, FloorInOut names the method, which hides the
    // type.
    if (::FloorInOut* floor = floorInOut.get())
        floor->Reset();
}

void Stair_Portal_Out::SetDirection(AI& runner) {
    // The position must be set first, because RegisterHuman works out the lift from where the
    // runner stands.
    runner.transform().SetPosition(Position());
    // Only the heading counts, not the length: (0, −2) is passed on as (0, −1).
    runner.TurnTo(direction.Normalized());
    if (::FloorInOut* floor = floorInOut.get())
        floor->RegisterHuman(runner);
}

// ---- Stair_Portal_In ----

void Stair_Portal_In::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Stair_Portal_In;
    if (!portal_Out)
        engine::log::Warn("Stair_Portal_In '{}': no portal_Out; humans walk past the stair",
                          object().name);
}

void Stair_Portal_In::Reset() {
    // Foot and head may share a floor; clearing it twice does no more than once.
    if (::FloorInOut* floor = floorInOut.get())
        floor->Reset();
}

void Stair_Portal_In::ProcessHuman(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    Stair_Portal_Out* head = portal_Out.get();
    if (!runner || !head)
        return;
    // Must come before SetDirection: if foot and head share a floor, a later release would take
    // the runner off the floor it was just put on.
    if (::FloorInOut* floor = floorInOut.get())
        floor->ReleaseHuman(*runner);
    head->SetDirection(*runner);
}

// ---- The stage check

void Portal::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "Portal");
    check.Needs(object(), Exit, "Portal.Exit", "an exit object");
    if (Exit.get() == &object())
        check.Report(object(), "Portal.Exit", "is the portal itself: its runners would never move");
}

void Stair_Portal_Out::Check(StageObjectCheck& check) const {
    // No trigger needed: runners are put here by the stair foot and the stair step.
    check.Needs(object(), floorInOut, "Stair_Portal_Out.floorInOut", "a FloorInOut");
}

void Stair_Portal_In::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "Stair_Portal_In");
    // The foot's own floorInOut is not required; without one, ProcessHuman skips the release.
    check.Needs(object(), portal_Out, "Stair_Portal_In.portal_Out", "a Stair_Portal_Out");
}
