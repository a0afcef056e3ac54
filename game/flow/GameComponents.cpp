/*
 * Wires the game together at start-up, before templates or the scene are read. It installs the
 * seams through which lower layers reach the managers, then registers the component types: the
 * managers here, the rest through one function per area. A component type missing from this chain
 * cannot be named by a scene or template.
 */
#include "game/flow/GameComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppEventLog.h"
#include "game/characters/CharacterComponents.h"
#include "game/core/Seam.h"
#include "game/drawing/DrawingComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/NotificationManager.h"
#include "game/flow/TimeManager.h"
#include "game/obstacles/ObstacleComponents.h"
#include "game/save/SnapshotManager.h"
#include "game/save/UserDataManager.h"
#include "game/stage/StageComponents.h"
#include "game/tables/DataManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiComponents.h"

namespace {

// A seam's provider: the manager M as SceneSingleton finds or creates it, seen as I.
template <typename I, typename M>
void Provide() {
    // The first function may create M; the second answers null while M does not exist, so a caller
    // can ask for it without bringing it to life. The conversion to I* requires M to derive from
    // I.
    Seam<I>::Install({[]() -> I* { return M::instance(); },
                      []() -> I* { return M::IsInstance() ? M::instance() : nullptr; }});
}

}  // namespace

void InstallGameSeams() {
    // Three interfaces lead to the same GameManager, so state changed through one is seen through
    // the others.
    Provide<StageBooks, GameManager>();
    Provide<GameFlow, GameManager>();
    Provide<GameHost, GameManager>();
    Provide<ScreenHost, UIManager>();
}

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // Installed before the registrations, so the seams are in place before a registered component
    // can be made from a template.
    InstallGameSeams();
    // The managers the game's scene places (assets/Scene/Main.json).
    registry.Register<GameManager>("GameManager", [](engine::FieldList<GameManager>& f) {
        f.Add("mainCamera", &GameManager::mainCamera)
            .Add("binder", &GameManager::binder)
            .Add("m_stumbleRatio", &GameManager::m_stumbleRatio)
            .Add("feedbackEffect", &GameManager::feedbackEffect);
    });
    registry.Register<DataManager>("DataManager", [](engine::FieldList<DataManager>&) {});
    registry.Register<UserDataManager>("UserDataManager",
                                       [](engine::FieldList<UserDataManager>&) {});
    registry.Register<AdManager>("AdManager", [](engine::FieldList<AdManager>&) {});
    registry.Register<AppEventLog>("AppEventLog", [](engine::FieldList<AppEventLog>&) {});
    registry.Register<NotificationManager>(
        "NotificationManager", [](engine::FieldList<NotificationManager>& f) {
            // The names in quotes are the keys of the scene data; renaming a member is free,
            // renaming a key breaks stored scenes.
            f.Add("smallIcon", &NotificationManager::smallIcon)
                .Add("largeIcon", &NotificationManager::largeIcon);
        });
    registry.Register<TimeManager>("TimeManager", [](engine::FieldList<TimeManager>&) {});
    registry.Register<SnapshotManager>(
        "SnapshotManager", [](engine::FieldList<SnapshotManager>& f) {
            f.Add("snapShotCamera", &SnapshotManager::snapShotCamera);
        });
    RegisterCharacterComponents(registry);
    RegisterStageComponents(registry);
    RegisterDrawingComponents(registry);
    RegisterGoalAndPortalComponents(registry);
    RegisterHazardComponents(registry);
    RegisterGameUiComponents(registry);
}
