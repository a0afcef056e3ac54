#include "game/stage/StageManager.h"

#include <limits>

#include <fmt/format.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "game/characters/AI.h"
#include "game/core/Global.h"
#include "game/drawing/Line.h"
#include "game/save/UserDataManager.h"
#include "game/stage/ObjectManager.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageHierarchy.h"
#include "game/stage/Step.h"
#include "game/tables/DataManager.h"

// Creation: the border is published before any camera mover of the stage wakes and captures it.
void StageManager::Awake() {
    Global::BorderLine01 = BorderLine01;
    Global::BorderLine02 = BorderLine02;
    Global::RunnerPatience = RunnerPatience;
    Global::RunnerStamina = RunnerStamina;
    CollectParts();
    if (engine::Object* hint = tutorial.get())
        hint->SetActive(false);
    if (!EraserMap)
        return;
    if (!erasableLine) {
        engine::log::Error("Fatal error : ErasableLine is null.");
        return;
    }
    LineChange();
}

// Runners outside a stage (tests, demos) never tire.
void StageManager::OnDestroy() {
    Global::RunnerPatience = 0.0f;
    Global::RunnerStamina = 0.0f;
}

void StageManager::CollectParts() {
    if (!collected_) {
        spawnManagers = ComponentsInActiveChildren<::SpawnManager>(object());
        collected_ = true;
    }
    if (!objectManager) {
        auto registries = ComponentsInActiveChildren<::ObjectManager>(object());
        objectManager = registries.empty() ? nullptr : registries.front();
    }
}

void StageManager::Reset() {
    currentStep = 1;
    CollectParts();
    for (::SpawnManager* spawner : spawnManagers)
        spawner->Reset();
    if (objectManager)
        objectManager->Reset();
    if (engine::Object* hint = tutorial.get())
        hint->SetActive(false);
    if (EraserMap && erasableLine)
        ReplaceWorkingCopy();
}

void StageManager::Clear() {
    for (::SpawnManager* spawner : spawnManagers)
        spawner->Clear();
}

void StageManager::StageStart() {
    SpawnStart();
    if (engine::Object* hint = tutorial.get())
        hint->SetActive(true);
}

void StageManager::SpawnStart() {
    for (::SpawnManager* spawner : spawnManagers)
        spawner->Spawn(currentStep);
    if (objectManager)
        objectManager->StageStart();
}

void StageManager::StageClear() {
    if (ZombieMap)
        return;  // zombie maps keep spawning after a clear
    for (::SpawnManager* spawner : spawnManagers)
        spawner->StageClear();
}

void StageManager::DoubleSpawn() {
    for (::SpawnManager* spawner : spawnManagers)
        spawner->DoubleSpawn();
}

void StageManager::SetStageText(int number) {
    engine::TextLabel* label = StageText.get();
    if (!label)
        return;
    label->object().SetActive(false);
    label->text = fmt::format("STAGE {}", number);
}

// The erasable lines take the look of the player's pen: width, colours and material from the
// pen's line template, and its `gradientChange` flag (how an erased line's pieces are coloured).
// The collider's edge radius becomes the half width, so the solid edge is as thick as the stroke.
void StageManager::LineChange() {
    engine::Object* group = erasableLine.get();
    if (!EraserMap || !group)
        return;
    std::vector<Line*> lines = group->GetComponentsInChildren<Line>(true);

    const engine::LineRenderer* look = PenLineLook();
    if (look) {
        float w = look->endWidth();
        LineMaterial material = LineMaterial::Of(*look);
        bool change = penLine_ ? penLine_->gradientChange : false;
        for (Line* line : lines)
            line->ChangeLine(w * 0.5f, look->colorGradient, look->widthCurve, material, change,
                             look->widthMultiplier);
    }
    ReplaceWorkingCopy();
    // Templates stay cached by path in the engine and are freed with their last user, so there
    // is nothing further to unload here.
}

const engine::LineRenderer* StageManager::PenLineLook() {
    UserDataManager* save = UserDataManager::instance();
    DataManager* tables = DataManager::instance();
    int pen = save ? save->GetSelectPen() : 0;
    const PenData* info = tables ? tables->GetPenInfo(static_cast<PenType>(pen)) : nullptr;
    std::string path = info ? "Prefabs/Line/" + info->prefabName : std::string();
    std::string key = info ? path : fmt::format("pen {}", pen);
    auto warnOnce = [&](const std::string& why) {
        if (warnedLook_ == key)
            return;
        warnedLook_ = key;
        engine::log::Warn("StageManager: {}; the erasable lines keep their look", why);
    };
    if (!info) {
        warnOnce(fmt::format("pen {} has no row in the pen table", pen));
        return nullptr;
    }
    auto loaded = engine::Resources::TryLoadTemplate(path);
    if (!loaded) {
        warnOnce(fmt::format("no line template for pen {}: {}", pen, loaded.error()));
        return nullptr;
    }
    penLineTemplate_ = loaded.value();
    penLine_ = nullptr;
    const engine::LineRenderer* found = nullptr;
    for (const auto& node : penLineTemplate_->nodes())
        for (const auto& entry : node.components) {
            if (auto* line = dynamic_cast<const engine::LineRenderer*>(entry.prototype.get()))
                found = found ? found : line;
            if (auto* line = dynamic_cast<const Line*>(entry.prototype.get()))
                penLine_ = penLine_ ? penLine_ : line;
        }
    if (found)
        return found;
    warnOnce(fmt::format("the line template '{}' has no LineRenderer", path));
    return nullptr;
}

// A fresh, visible copy of the erasable lines for this attempt; the group itself stays hidden.
void StageManager::ReplaceWorkingCopy() {
    engine::Object* group = erasableLine.get();
    if (!group)
        return;
    if (engine::Object* old = copyErasableLine.get()) {
        old->SetActive(false);  // gone from physics and drawing at once, freed at the frame's end
        scene().Destroy(old);
    }
    group->SetActive(false);
    engine::Object* copy = engine::Instantiate(*group, &object());
    copyErasableLine = copy;
    if (copy)
        copy->SetActive(true);
}

void StageManager::MoveNextStep(engine::Vector2 targetPosition, std::function<void()> action) {
    currentStep += 1;
    if (objectManager)
        objectManager->MoveNextStep(targetPosition, std::move(action));
    else if (action)
        action();
}

void StageManager::CameraMoveEnd() {
    if (objectManager)
        objectManager->CameraMoveEnd();
}

Step* StageManager::GetCurrentStep() {
    return objectManager ? objectManager->GetCurrentStep(currentStep) : nullptr;
}

// The human furthest ahead along one axis: spawned runners first, spawner by spawner, then the
// woken waiting groups; ties keep the earlier candidate.
engine::Object* StageManager::GetFirstHuman(bool axisX, bool increase) {
    if (!collected_)
        return nullptr;
    constexpr float MAX = std::numeric_limits<float>::max();
    engine::Object* best = nullptr;
    float bestValue = increase ? -MAX : MAX;
    auto consider = [&](engine::Object& o) {
        engine::Vector3 p = o.transform().position();
        float c = axisX ? p.x : p.y;
        if (increase ? c > bestValue : c < bestValue) {
            best = &o;
            bestValue = c;
        }
    };
    for (::SpawnManager* spawner : spawnManagers)
        for (engine::Object* runner : spawner->GetHumanList())
            if (runner->activeInHierarchy() && !runner->CompareTag(Global::TAG_ZOMBIE))
                consider(*runner);
    if (objectManager)
        for (AI* runner : objectManager->GetWaitHumanList())
            if (runner && !runner->object().CompareTag(Global::TAG_ZOMBIE))
                consider(runner->object());
    return best;
}
