#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/ChildProcess.h"
#include "engine/core/Component.h"
#include "game/devtools/AttemptRecorder.h"
#include "game/devtools/DebugView.h"

namespace engine {
class Object;
class RenderSystem;
class Scene;
namespace ui {
class Text;
}
}  // namespace engine

class HotReload;

namespace app {

// The level designer's tools in `lifelines play`: hot reload of the templates (a file watch on
// the assets folder), the debug view (F2, --debug-draw) and saving the attempt just played as
// the stage's solution replay (S). Their messages show in a notice line over the screen; a
// template that no longer loads keeps its error there until a change loads.
class WindowTools : public engine::Component {
  public:
    // A fresh game started with `play --level N` on a new player's save (the tutorial flag
    // set, so the stage starts as it loads) draws from this frame on, whatever the level: the
    // saved replay's events are moved there. The save test plays a saved attempt to its clear,
    // so a change of the start-up's length shows there.
    static constexpr std::uint64_t FRESH_START_FRAME = 3;

    HotReload* reload = nullptr;
    AttemptRecorder* attempts = nullptr;
    DebugView debug;
    engine::Object* noticePanel = nullptr;
    engine::ui::Text* noticeText = nullptr;

    // What the notice line says, for tests and the developer overlay.
    const std::string& notice() const { return notice_; }
    void Say(std::string text, bool error);

    // S in the window: checks the attempt just played in a fresh game of its own and, when it
    // clears there, writes it to Replays/<stage>.jsonl in the assets folder. The check runs in
    // the background; its outcome shows in the notice line.
    void SaveAttempt();
    // The same, waiting for the check (headless play); the outcome as one line, and whether
    // the replay was written.
    bool SaveAttemptNow(std::string& outcome);

    void Update() override;
    void OnDestroy() override;

  private:
    // Writes the candidate and starts the check; false (and the reason said) when it cannot.
    bool StartCheck();
    // The check's outcome once it has ended.
    bool FinishCheck(int status, std::string& outcome);
    void EndCheck();

    std::string notice_;
    bool noticeError_ = false;
    double noticeUntil_ = 0.0;
    std::string shownReloadError_;
    int seenReloads_ = 0;
    ChildProcess check_;
    std::filesystem::path checkFolder_;
    std::string candidate_;
    std::string prefab_;
    int level_ = 0;
};

// Adds the tools to the play scene: the notice line, the attempt recorder, the debug view's
// drawing (shown from the start with debugDraw) and, with watchAssets, hot reload of the assets
// folder (Resources::Root()).
WindowTools* InstallWindowTools(engine::Scene& scene, engine::RenderSystem& render, bool debugDraw,
                                bool watchAssets);

}  // namespace app
