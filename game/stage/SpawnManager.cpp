#include "game/stage/SpawnManager.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/AI.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/StageBooks.h"
#include "game/core/Global.h"
#include "game/core/Seam.h"
#include "game/drawing/LineFactory.h"
#include "game/obstacles/Portal.h"
#include "game/obstacles/StageObjectCheck.h"
#include "game/save/UserDataManager.h"

namespace {

engine::Vector2 Rotate(engine::Vector2 v, float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool PlayerHasDrawn() {
    const LineFactory* lines = LineFactory::IsInstance() ? LineFactory::instance() : nullptr;
    return lines && lines->StrokeCount() > 0;
}

// The spawn sequence: a wait for the player's first stroke (at most WaitForLine seconds), then
// StartDelay, then every runner in turn is shown and launched, Delay seconds apart. The list is
// read afresh at every turn.
engine::Routine SpawnSequence(SpawnManager& spawner) {
    for (float waited = 0.0f; waited < spawner.WaitForLine && !PlayerHasDrawn();
         waited += spawner.scene().time.deltaTime)
        co_await engine::NextFrame{};
    co_await engine::WaitSeconds(spawner.StartDelay);
    for (std::size_t i = 0; i < spawner.m_instanceList.size(); ++i) {
        engine::Object* runner = spawner.m_instanceList[i];
        runner->SetActive(true);
        if (AI* ai = runner->GetComponent<AI>())
            spawner.HumanSetting(*ai);
        co_await engine::WaitSeconds(spawner.Delay);
    }
}

}  // namespace

// Creation: every runner of every row is made now, hidden, beside the spawner.
void SpawnManager::Awake() {
    CharacterManager* catalogue = CharacterManager::instance();
    UserDataManager* save = UserDataManager::instance();
    engine::Object* parent = object().parent();
    for (const SpawnData& row : spawnData) {
        engine::Vector3 scale = engine::Vector3{1.0f, 1.0f, 1.0f} * row.HumanSize;
        for (int i = 0; i < row.CreateCount; ++i) {
            CharacterType character =
                row.Zombie ? CharacterType::zombie
                           : static_cast<CharacterType>(save ? save->GetSelectCharacter() : 0);
            engine::TemplateRef runnerTemplate =
                catalogue ? catalogue->GetCharacter(character) : engine::TemplateRef{};
            if (runnerTemplate.empty()) {
                engine::log::Error(
                    "SpawnManager '{}': the character catalogue has no runner template for {}; "
                    "the spawner makes no more runners",
                    object().name, EnumName(character));
                return;
            }
            engine::Object* runner = engine::Instantiate(runnerTemplate, parent);
            if (!runner)
                return;  // the template's error is logged by the loader
            AI* ai = runner->GetComponent<AI>();
            if (!ai) {
                engine::log::Error(
                    "SpawnManager '{}': the runner template '{}' has no AI on its root; the "
                    "spawner makes no more runners",
                    object().name, runnerTemplate.path());
                scene().DestroyImmediate(runner);
                return;
            }
            runner->transform().SetLocalScale(scale);
            ai->Initialize(character, LimitSpeed, AccelSpeed, row.Color);
            ai->fate.spawner = object().name;
            runner->SetActive(false);
            m_instanceList.push_back(runner);
        }
    }
}

void SpawnManager::Spawn(int s) {
    if (s != step)
        return;
    StopRoutine(spawnHandle);
    float rotation = transform().localRotation();
    direction = Rotate({0.0f, -1.0f}, rotation) * LimitSpeed;
    wideDirection = Rotate({1.0f, 0.0f}, rotation) * CreateWide;
    spawnHandle = StartRoutine(SpawnSequence(*this));
    StageBooks* game = Seam<StageBooks>::Get();
    if (!game)
        return;
    for (const SpawnData& row : spawnData) {
        if (row.Zombie)
            game->SetAddCreateZombieCount(row.CreateCount);
        else
            game->SetAddCreateCount(row.CreateCount);
    }
}

void SpawnManager::HumanSetting(AI& runner) {
    float r = engine::Random::Global().Range(-1.0f, 1.0f);
    engine::Vector3 at = transform().position();
    runner.transform().SetPosition({at.x + wideDirection.x * r, at.y + wideDirection.y * r, at.z});
    runner.Setting(direction);
}

void SpawnManager::Reset() {
    StopRoutine(spawnHandle);
    for (engine::Object* runner : m_instanceList) {
        if (AI* ai = runner->GetComponent<AI>()) {
            ai->Reset();
            ai->fate.Reset();
        }
        runner->SetActive(false);
    }
    for (auto it = m_doubleList.rbegin(); it != m_doubleList.rend(); ++it)
        scene().Destroy(*it);
    m_doubleList.clear();
}

void SpawnManager::Clear() {
    StopRoutine(spawnHandle);
    for (auto it = m_instanceList.rbegin(); it != m_instanceList.rend(); ++it)
        scene().Destroy(*it);
    for (auto it = m_doubleList.rbegin(); it != m_doubleList.rend(); ++it)
        scene().Destroy(*it);
    m_instanceList.clear();
    m_doubleList.clear();
}

void SpawnManager::StageClear() {
    StopRoutine(spawnHandle);
    for (engine::Object* runner : m_instanceList)
        if (AI* ai = runner->GetComponent<AI>())
            ai->StageClear();
}

// Two copies of every shown, living human of the first group; copies are never copied again.
void SpawnManager::DoubleSpawn() {
    // A missing effect is logged once here and the copies are made without it.
    auto effect = engine::Resources::LoadTemplate("Prefabs/Effect/Particle_Skill_01");
    engine::Object* parent = object().parent();
    int n = 0;
    std::vector<engine::Object*> originals = m_instanceList;
    for (engine::Object* o : originals) {
        AI* a = o->GetComponent<AI>();
        // The tag alone makes a zombie, so it is asked too.
        if (!a || !o->activeSelf() || a->IsDie() || a->IsZombie() ||
            o->CompareTag(Global::TAG_ZOMBIE))
            continue;
        for (int k = 0; k < 2; ++k) {
            engine::Object* copy = engine::Instantiate(*o, parent);
            if (!copy)
                continue;
            copy->transform().SetLocalScale(o->transform().localScale());
            copy->transform().SetPosition(a->transform().position());
            copy->SetActive(true);
            if (AI* c = copy->GetComponent<AI>()) {
                c->Initialize(a->GetCharacterType(), LimitSpeed, AccelSpeed, a->Color());
                c->fate.spawner = object().name + " (extra)";
                c->Setting(a->Direction());
            }
            m_doubleList.push_back(copy);
            if (effect)
                if (engine::Object* sparkle = engine::Instantiate(*effect.value(), copy))
                    sparkle->transform().SetPosition(copy->transform().position());
        }
        n += 2;
    }
    if (StageBooks* game = Seam<StageBooks>::Get())
        game->SetAddCreateCount(n);
}

// Stair spawner: its runners appear standing on the raised floor, drawn at its sorting order and
// lifted as the floor lifts them there. The floor itself takes them on through its trigger once
// their colliders are switched on, and keeps their lift up to date while they walk on it.

void StairSpawnerManager::Reset() {
    SpawnManager::Reset();
    if (FloorInOut* floor = floorInOut.get())
        floor->Reset();
}

void StairSpawnerManager::HumanSetting(AI& runner) {
    SpawnManager::HumanSetting(runner);
    FloorInOut* floor = floorInOut.get();
    if (!floor || runner.object().childCount() == 0)
        return;
    engine::Object* body = runner.object().GetChild(0);
    if (auto* sprite = body->GetComponent<engine::SpriteRenderer>())
        sprite->sortingOrder = floor->In_Layer();
    engine::Vector3 p = runner.transform().position();
    body->transform().SetLocalPosition({0.0f, floor->GetDepth({p.x, p.y}), 0.0f});
}

// ---- The stage check

void SpawnManager::Check(StageObjectCheck& check) const {
    const engine::Object& o = object();
    std::int64_t runners = 0;
    for (const SpawnData& row : spawnData)
        if (row.CreateCount > 0)
            runners += row.CreateCount;
    if (runners == 0)
        check.Report(o, "SpawnManager.SpawnData", "the spawner has no runners");
    CheckOwnFields(check);
    // A spawner of a later step waits for every step before it to end at its marker; spawners
    // started by a trigger are left out (they carry a step play never reaches).
    if (check.SpawnerStarted(*this))
        return;
    for (int k = 1; k < step; ++k)
        if (!check.StepEnded(k)) {
            check.Report(o, "SpawnManager.step",
                         fmt::format("the spawner starts at step {}, but no step marker (Step) "
                                     "ends step {}",
                                     step, k));
            return;
        }
}

void StairSpawnerManager::CheckOwnFields(StageObjectCheck& check) const {
    check.Needs(object(), floorInOut, "StairSpawnerManager.FloorInOut", "a FloorInOut");
}
