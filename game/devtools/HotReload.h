#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/FileWatch.h"

// Keeps the running game in step with the templates a level designer edits: every frame it takes
// the changed files from a file watch on the assets folder, reads each changed template that the
// cache holds again, and restarts the stage in place when the stage on the field uses one of
// them. When the screens' layout (Layout/UI, or a popup it places) changed, the screens are made
// again from it first (refreshed as start-up refreshes them), and the stage restarts under
// them. A file that no
// longer loads changes nothing: the old version keeps running, and errorLine says why until a
// later change loads.
class HotReload : public engine::Component {
  public:
    // The watch on the assets folder (Resources::Root()); none: Apply is called by hand.
    std::unique_ptr<engine::FileWatch> watch;

    // The refusal of the last change that did not load; empty once a change loads.
    std::string errorLine;
    // The last file that loaded, and how many stage restarts the reloads made.
    std::string lastReloaded;
    int reloads = 0;
    int restarts = 0;
    int layoutRebuilds = 0;

    static constexpr const char* UI_LAYOUT = "Layout/UI";

    void Update() override;
    // Takes changed files (paths under the assets folder, "Prefabs/Obstacle/Goal.json").
    void Apply(const std::vector<std::string>& changed);

    // The template path of the stage on the field ("Prefabs/Stage/Stage_004"), or empty.
    static std::string CurrentStageTemplate();
    // Whether the player is on the field (else in the lobby).
    static bool OnTheField();
    // Loads the stage on the field again from the cache, keeping the player where they were: on
    // the field playing (started again at once) or in the lobby.
    static void RestartStageInPlace(bool onTheField);

  private:
    // Replaces the screens with new ones made from the reloaded layout.
    void RebuildScreens();
};
