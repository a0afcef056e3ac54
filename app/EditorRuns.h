#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/ScratchProfile.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Renderer;
}  // namespace engine

class StageEditor;

namespace app {

// What the stage editor runs beside itself, each as a program of its own on a copy of the
// assets folder that holds the stage as the editor has it now (its rows added to the copy's
// tables when the stage has none): so the edit itself is never touched, and the frame never
// waits.
//   p  play from here: the stage in a game of its own (in a window of its own beside the
//      editor's; headless, with the found solution when there is one, else with no input);
//   f  solve: `lifelines solve` searches for strokes that clear it; the strokes found show on
//      the field, and are the solution saved with the stage's rows;
//   b  balance: `lifelines balance` on the stage, its row shown in the tool line;
//   t  save, adding the stage's rows to the tables (and its solution, once found) all at once.
// Solve and balance take turns (balance plays the solution the solve before it found); a play
// runs at once.
class EditorRuns : public engine::Component {
  public:
    using Json = nlohmann::ordered_json;
    enum class Kind { Play, Solve, Balance };

    StageEditor* editor = nullptr;
    // The stage's template name, and its level in the tables (0: it has no row there yet).
    std::string prefab;
    int level = 0;
    // Plays at once for solve and balance, and solve's search budget.
    int jobs = 4;
    double solveBudget = 120.0;
    int solveMaxPlays = 0;
    // Balance's seeds and random attempts (its own defaults: 10 and 20).
    int balanceSeeds = 10;
    int balanceAttempts = 20;
    // Plays in a window of its own (the editor has one); else headless.
    bool window = false;
    // The game's camera as the game fits it to this screen: solve's strokes are screen points
    // of the game's view.
    engine::Camera* gameCamera = nullptr;

    // The found solution (a replay's text) and its strokes in world units.
    std::string solution;
    std::vector<std::vector<engine::Vector2>> strokes;
    // Each finished run: {"run": "play", ...its summary line}, or {"run": ..., "error": ...}.
    Json finished = Json::array();

    bool Request(Kind kind);
    // Ends what has ended and starts what is waiting; whether anything still runs or waits.
    bool Pump();
    // Until everything asked for has ended (a headless run's end).
    void WaitAll();
    // Save with the stage's rows in the tables of the assets folder, and the solution found.
    bool SaveWithRows(const std::string& file);

    // Shows the strokes of a solution replay on the field (the stage's own, when it has one, as
    // the editor opens); false when the file is not a replay with strokes.
    bool ShowStrokes(const std::filesystem::path& replay);
    void DrawStrokes(engine::Renderer& target, const engine::Camera& view) const;
    void Update() override;

  private:
    struct Run {
        Kind kind;
        std::unique_ptr<TempFolder> folder;
        std::unique_ptr<ChildProcess> child;
        int level = 0;
        // The stage as it was when the run was asked for.
        std::string stage;
        std::chrono::steady_clock::time_point started;
    };
    bool Start(Kind kind);
    void Finish(Run& run, int status);
    void Say(const std::string& text, bool error);
    std::unique_ptr<Run> play_;
    std::unique_ptr<Run> search_;  // the solve or the balance running
    std::deque<Kind> waiting_;
};

const char* RunName(EditorRuns::Kind kind);

}  // namespace app
