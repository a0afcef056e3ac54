/*
 * Ties the stage component types to the names that templates use for them. Each Register call
 * pairs a type with its name and, where the type has serialised fields, a function that lists them
 * as name and member pointer. Field lists shared by related types are function templates over the
 * registered type, so a variant's lambda can run the shared list first and then add its own
 * fields.
 */
#include "game/stage/StageComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/obstacles/Portal.h"
#include "game/stage/CameraMove.h"
#include "game/stage/ObjectManager.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/Step.h"

namespace {

void SpawnerFields(engine::RecordFieldList<SpawnData>& r) {
    r.Add("CreateCount", &SpawnData::CreateCount)
        .Add("Color", &SpawnData::Color)
        .Add("HumanSize", &SpawnData::HumanSize)
        .Add("Zombie", &SpawnData::Zombie);
}

// T is the type being registered, because FieldList is typed by it. When T inherits a member,
// &T::member is a pointer to member of the base class, so one body serves both SpawnManager and
// StairSpawnerManager.
template <typename T>
void SpawnManagerFields(engine::FieldList<T>& f) {
    f.AddRecords("SpawnData", &T::spawnData, SpawnerFields)
        .Add("WaitForLine", &T::WaitForLine)
        .Add("StartDelay", &T::StartDelay)
        .Add("Delay", &T::Delay)
        .Add("CreateWide", &T::CreateWide)
        .Add("LimitSpeed", &T::LimitSpeed)
        .Add("AccelSpeed", &T::AccelSpeed)
        .Add("step", &T::step);
}

template <typename T>
void StepFields(engine::FieldList<T>& f) {
    f.Add("step", &T::step)
        .Add("angle", &T::angle)
        .Add("nextCameraPosition", &T::nextCameraPosition);
}

template <typename T>
void CameraMoveFields(engine::FieldList<T>& f) {
    f.Add("cameraSpeed", &T::cameraSpeed);
}

}  // namespace

void RegisterStageComponents(engine::ComponentRegistry& registry) {
    // Only the serialised half of the class is listed. copyErasableLine, spawnManagers,
    // objectManager and currentStep stay out because StageManager fills them itself at run time.
    registry.Register<StageManager>("StageManager", [](engine::FieldList<StageManager>& f) {
        f.Add("StageText", &StageManager::StageText)
            .Add("BorderLine01", &StageManager::BorderLine01)
            .Add("BorderLine02", &StageManager::BorderLine02)
            .Add("ZombieMap", &StageManager::ZombieMap)
            .Add("EraserMap", &StageManager::EraserMap)
            .Add("PencilStart", &StageManager::PencilStart)
            .Add("tutorial", &StageManager::tutorial)
            .Add("erasableLine", &StageManager::erasableLine)
            .Add("RunnerPatience", &StageManager::RunnerPatience)
            .Add("RunnerStamina", &StageManager::RunnerStamina);
    });
    registry.Register<ObjectManager>("ObjectManager");
    registry.Register<SpawnManager>("SpawnManager", SpawnManagerFields<SpawnManager>);
    registry.Register<StairSpawnerManager>(
        "StairSpawnerManager", [](engine::FieldList<StairSpawnerManager>& f) {
            SpawnManagerFields(f);
            // This name has a capital F, unlike the member and unlike the "floorInOut" that
            // Step_Stair registers, so the two spellings are not interchangeable.
            f.Add("FloorInOut", &StairSpawnerManager::floorInOut);
        });
    registry.Register<SpawnerCall>("SpawnerCall", [](engine::FieldList<SpawnerCall>& f) {
        f.Add("SpawnManager", &SpawnerCall::spawnManager);
    });
    registry.Register<Step>("Step", StepFields<Step>);
    registry.Register<Step_Stair>("Step_Stair", [](engine::FieldList<Step_Stair>& f) {
        StepFields(f);
        f.Add("floorInOut", &Step_Stair::floorInOut).Add("outStair", &Step_Stair::outStair);
    });
    registry.Register<CameraMove>("CameraMove", CameraMoveFields<CameraMove>);
    registry.Register<CameraMoveStep>("CameraMoveStep", CameraMoveFields<CameraMoveStep>);
    registry.Register<CameraMoveWithHuman>(
        "CameraMoveWithHuman", [](engine::FieldList<CameraMoveWithHuman>& f) {
            using D = CameraMoveWithHuman::Direction;
            CameraMoveFields(f);
            // The direction is given by word, so the pairs here, not the order of the enumerators,
            // decide what a template's text means.
            f.AddEnum("direction", &CameraMoveWithHuman::direction,
                      {{"Left", D::Left}, {"Right", D::Right}, {"Up", D::Up}, {"Down", D::Down}})
                .Add("offset", &CameraMoveWithHuman::offset)
                .Add("cameraEndPosition", &CameraMoveWithHuman::cameraEndPosition);
        });
    registry.Register<CameraMoveEnd>("CameraMoveEnd");
}
