/*
 * Turns the edit command line into one editing session on a single stage and reports it as JSON.
 * Registration only stores the options and a callable; the work happens later in RunEdit, which
 * checks the options, loads or makes the stage document, and builds a scene with a switched-off
 * game controller, two cameras, the editor, its panel and the background runs. That scene is
 * driven either by a recorded input run or by a window's loop. Both ways meet again for the
 * screenshot, the save and the summary, in that order. A refusal leaves by exception, so the steps
 * after it do not happen.
 */
#include "app/EditCommand.h"

#include "app/EditorRuns.h"
#include "app/ViewScene.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/FileIO.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputReplay.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/services/RawFileSource.h"
#include "engine/services/Screen.h"
#include "game/devtools/DebugView.h"
#include "game/devtools/StageEditor.h"
#include "game/devtools/StageEditorPanel.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/tables/DataManager.h"

namespace app {

namespace {

using namespace engine;
using Json = nlohmann::ordered_json;

// The game's main camera (Scene/Main): half the height of its view in world units.
constexpr float GAME_CAMERA_SIZE = 5.0f;

// The defaults stand for options left off the command line. The solve, balance and job numbers are
// not used here: they pass to EditorRuns, which puts them on the command lines of the programs it
// starts.
struct EditOptions {
    std::optional<int> level;
    std::string newName;
    std::string replay;
    std::string save;
    std::string screenshot;
    bool headless = false;
    bool addRows = false;
    double solveBudget = 120.0;
    int solveMaxPlays = 0;
    int jobs = 4;
    int balanceSeeds = 10;
    int balanceAttempts = 20;
};

// The stage template of a level, as the stage tables name it ("Stage_004").
std::string PrefabOfLevel(int level) {
    // Declared outside the block so that the name outlives the scene, runner and file source,
    // which are gone before RunEdit builds the editor's own scene.
    std::string prefab;
    {
        Scene scene;
        HeadlessRunner runner(scene);
        LocalRawFileSource files(Resources::Root());
        ScopedRawFileSource use(files);
        DataManager* tables = DataManager::instance();
        bool finished = false;
        std::optional<std::string> failure;
        if (!tables)
            Refuse("edit", "the tables cannot be made");
        tables->LoadAllTable([&] { finished = true; }, [&](const std::string& m) { failure = m; });
        // Either callback may already have fired inside LoadAllTable, and then no frame is run.
        // Otherwise the runner steps the scene until one of them fires or its limit of 600 is
        // reached.
        if (!finished && !failure)
            runner.RunUntil([&] { return finished || failure.has_value(); }, 600);
        // The test is on finished, so a load that gave no answer within the limit is refused too,
        // just without a reason after the colon.
        if (!finished)
            Refuse("edit", "the tables did not load" + (failure ? ": " + *failure : ""));
        const StageData* row = tables->GetStageInfo(0, level);
        if (!row)
            Refuse("edit", fmt::format("there is no level {} in the stage tables", level));
        prefab = row->prefab;
    }
    return prefab;
}

// A new stage's name becomes its file name: letters, digits, '_' and '-' only.
bool IsStageName(const std::string& name) {
    // No dot or slash passes, so the name stays a single file name inside Prefabs/Stage. The
    // lambda takes unsigned char because std::isalnum is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// Runs the session and returns exit status 0 after printing the summary; the failures it detects
// are thrown as a Refusal. The checks on the options come first, before any stage file is read.
int RunEdit(const EditOptions& options) {
    // True when both or neither were given. With --level 4 alone it compares true with false and
    // goes on; with --level 4 --new A it compares true with true and refuses.
    if (options.level.has_value() == !options.newName.empty())
        Refuse("edit", "give the stage to edit: --level N or --new NAME");
    if (!options.newName.empty() && !IsStageName(options.newName))
        Refuse("edit", "--new '" + options.newName +
                           "': a stage name is letters, digits, '_' and '-' (it names the file)");
    // A replay rules out the window even when there is a display, so recorded runs behave the same
    // everywhere. Later steps use this flag, not options.headless, to tell the two modes apart.
    const bool window = !options.headless && options.replay.empty() && HasDisplay();
    if (!window && options.replay.empty())
        Refuse("edit", "without a window, give the editing run to play: --replay EDITS.jsonl");

    RegisterGameComponents(ComponentRegistry::Global());
    if (options.addRows && (window || options.save.empty()))
        Refuse("edit",
               "--add-rows saves a headless run: give it --replay and --save (in a "
               "window, t saves with the rows)");
    // Filled by one of the two branches below and moved into the editor later, so it must not be
    // read after that.
    std::optional<StageDocument> opened;
    std::string stageFile;
    std::string prefab = options.newName;
    if (options.level) {
        prefab = PrefabOfLevel(*options.level);
        auto file = Resources::TemplateFile("Prefabs/Stage/" + prefab);
        if (!file)
            Refuse("edit", file.error());
        std::string text, why;
        if (!ReadWholeFile(file.value(), text, why))
            Refuse("edit", why);
        auto doc = StageDocument::Parse(text, "Prefabs/Stage/" + prefab + ".json");
        if (!doc)
            Refuse("edit", doc.error());
        opened = std::move(doc.value());
        stageFile = file.value().string();
    } else {
        // Nothing is written to disk yet: a new stage exists only as this document, and stageFile
        // is just the path it would be saved to.
        opened = StageDocument::New(options.newName);
        stageFile =
            (Resources::Root() / "Prefabs" / "Stage" / (options.newName + ".json")).string();
    }
    // The target for saves made with the editor's keys, so it is set even for a headless run
    // without --save: a recorded t still writes to the stage's own file.
    const std::string saveTo = options.save.empty() ? stageFile : options.save;

    InputReplayer replayer;
    if (!options.replay.empty()) {
        ToolLog log("edit");
        if (!replayer.Load(options.replay)) {
            // The refusal carries the reason itself. Lines left in the log would be printed a
            // second time, as warnings, when it is destroyed during the throw.
            log.Take();
            Refuse("edit", replayer.lastError());
        }
        // The run's screen; a safe area given for that same screen (a notch) is kept.
        const ScreenRect safe = Screen::Current().safeArea();
        // Taken before ApplyHeader puts the run's screen in place. If the screen was 1080x1920 and
        // still is, the earlier safe area is put back; if the run brings 720x1280, the old area
        // would not fit it and is dropped.
        const int width = Screen::Current().width(), height = Screen::Current().height();
        replayer.ApplyHeader();
        if (Screen::Current().width() == width && Screen::Current().height() == height)
            Screen::Current().SetSafeArea(safe);
    }

    // Kept outside the block so that the summary can be printed after the scene and all its
    // objects have been destroyed.
    Json out;
    {
        ViewScene view;
        Scene& scene = view.scene;
        // The stage's components look for the game's controller; one that is switched off
        // answers them without starting a game.
        auto* game = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        game->SetEnabled(false);
        // The game's own view of the field, as the game fits it to this screen: the strokes
        // solve finds are its screen points. It draws nothing here.
        Object* gameCameraObject = scene.CreateObject("Game Camera");
        auto* gameCamera = gameCameraObject->AddComponent<Camera>();
        gameCamera->orthographicSize = GAME_CAMERA_SIZE;
        gameCamera->SetEnabled(false);
        gameCamera->SetTargetSize(Screen::Current().width(), Screen::Current().height());
        // Set before FitCamera, which is given only the screen's numbers and no camera to work on.
        game->mainCamera = Ref<Camera>(gameCamera);
        game->FitCamera(Screen::Current().width(), Screen::Current().height(),
                        Screen::Current().dpi(), false);
        Object* cameraObject = scene.CreateObject("Editor Camera");
        cameraObject->transform().SetLocalPosition({0.0f, 0.0f, -100.0f});
        auto* camera = cameraObject->AddComponent<Camera>();
        // The play field (4 x 7.6) with a margin, whatever the screen's shape.
        const float aspect = static_cast<float>(Screen::Current().width()) /
                             static_cast<float>(std::max(1, Screen::Current().height()));
        // The size is half the view's height, and half its width is that times the aspect. At
        // 1080x1920 the aspect is 0.5625, so 2.4 / 0.5625 = 4.27 wins and half the width is 2.4;
        // at 1920x1080 the quotient is 1.35 and 4.2 wins. The lower bound on the aspect keeps a
        // zero width from dividing by zero.
        camera->orthographicSize = std::max(4.2f, 2.4f / std::max(aspect, 0.01f));
        Object* editorObject = scene.CreateObject("StageEditor");
        auto* editor = editorObject->AddComponent<StageEditor>();
        editor->doc = std::move(*opened);
        editor->camera = camera;
        editor->holder = scene.CreateObject("Stage");
        editor->saveTo = saveTo;
        // Called once the document, camera, holder and save path are all in place. On failure the
        // editor's own message becomes the refusal.
        if (!editor->Open())
            Refuse("edit", editor->message);
        StageEditorPanel* panel = StageEditorPanel::Build(scene, *editor);
        auto* runs = scene.CreateObject("EditorRuns")->AddComponent<EditorRuns>();
        runs->editor = editor;
        runs->prefab = prefab;
        // 0 marks a new stage that has no level yet, which makes each run plan table rows for it.
        // It cannot clash with a real level, since --level starts at 1.
        runs->level = options.level.value_or(0);
        runs->window = window;
        // Needed before ShowStrokes below, which turns recorded screen points into world points
        // through this camera.
        runs->gameCamera = gameCamera;
        runs->jobs = options.jobs;
        runs->solveBudget = options.solveBudget;
        runs->solveMaxPlays = options.solveMaxPlays;
        runs->balanceSeeds = options.balanceSeeds;
        runs->balanceAttempts = options.balanceAttempts;
        // The stage's own solution, when it has one, is on the field from the start.
        runs->ShowStrokes(Resources::Root() / "Replays" / (prefab + ".jsonl"));
        DebugView debug;
        debug.shown = true;
        // The overlay refers to debug and to objects of this scene, so frames may be drawn with it
        // only inside this block; the screenshot is taken here for that reason. The handles are
        // drawn last and so lie over the strokes and the debug shapes.
        view.render.SetOverlayPass([&](Scene& s, Renderer& target) {
            debug.Draw(s, target, camera);
            runs->DrawStrokes(target, *camera);
            editor->DrawHandles(target, *camera);
        });
        if (replayer.loaded())
            replayer.Attach();

        if (!window) {
            // With lastFrame at 120, the first call below runs 122 frames: 0 to 120, and one more
            // for the release.
            HeadlessRunner runner(scene);
            // The run's last event, and one frame more for a release to be seen.
            runner.RunFrames(static_cast<int>(replayer.lastFrame()) + 2);
            // What the run asked to play, solve or balance ends before the run does.
            runs->WaitAll();
            // One frame more, so that the screen shows how they ended.
            runner.RunFrames(1);
        } else {
            auto win = Window::Open("Lifelines: stage editor", Screen::Current().width(),
                                    Screen::Current().height());
            if (!win)
                Refuse("edit", "no window (is there a display?)");
            win->SetKeyHandler([&](Window::Key key, char letter) {
                // F2 stops here and is never queued, so the editor does not see it as a key.
                if (key == Window::Key::F2) {
                    debug.shown = !debug.shown;
                    return;
                }
                // Enter reaches the editor through the input too: it sets a typed number, or
                // saves, so that a recorded run does the same.
                const int code = key == Window::Key::Space       ? InputEvent::KEY_SPACE
                                 : key == Window::Key::Escape    ? InputEvent::KEY_ESCAPE
                                 : key == Window::Key::Enter     ? InputEvent::KEY_ENTER
                                 : key == Window::Key::Backspace ? InputEvent::KEY_BACKSPACE
                                                                 : static_cast<int>(letter);
                // Letters travel as their character code, which is what lets EditorRuns ask for
                // keys as 'p' or 'f'. The two zeros fill the position, which a key does not have.
                Input::QueueEvent({InputEvent::Kind::Key, code, 0.0f, 0.0f});
            });
            // The window steps the scene by the same amount of time per frame as a headless run
            // does.
            win->SetFixedDelta(HeadlessRunner::FRAME_DELTA);
            win->RunLoop(scene, view.render, 0, [] {});
        }
        // Comes before the save, so a screenshot that cannot be written refuses the command with
        // the --save file still untouched.
        if (!options.screenshot.empty()) {
            std::string failed =
                WriteOffscreenShot(scene, view.render, options.screenshot,
                                   Screen::Current().width(), Screen::Current().height());
            if (!failed.empty())
                Refuse("edit", failed);
        }
        replayer.Detach();
        // A window session saves through the editor's keys, so nothing is saved here when it
        // closes. Both calls return true on success, hence the negations. By now WaitAll has ended
        // every solve and balance, which the save with rows insists on.
        if (!window && !options.save.empty()) {
            if (options.addRows ? !runs->SaveWithRows(options.save) : !editor->Save(options.save))
                Refuse("edit", editor->message);
        }
        out["stage"] = editor->doc.json().value("name", std::string());
        out["objects"] = editor->Selectable().size();
        out["undoSteps"] = editor->doc.undoSteps();
        out["message"] = editor->message;
        // This key and the ones below are left out when there is nothing to tell, so a script can
        // test for their presence.
        if (!editor->lastSaved.empty())
            out["saved"] = editor->lastSaved;
        if (!runs->finished.empty())
            out["runs"] = runs->finished;
        // The inspector as it stands at the end, for scripted runs to check.
        if (!panel->shown().empty()) {
            Json rows = Json::array();
            // Each row becomes one string such as "label = 1.5". dump writes the value as JSON, so
            // text keeps its quotes and can be told from a number.
            for (const StageEditorPanel::Row& r : panel->shown())
                rows.push_back(r.Label() + " = " + r.value.dump());
            out["inspector"] = rows;
        }
        if (!runs->strokes.empty())
            out["strokesShown"] = runs->strokes.size();
        if (!options.screenshot.empty())
            out["screenshot"] = options.screenshot;
    }
    // The input state is shared by the whole process, so keys and events of this session are
    // cleared once the scene that read them is gone.
    Input::Instance().Reset();
    return PrintJson(out);
}

}  // namespace

// Parsing writes into the options after this function has returned, so they live in a shared_ptr
// held by the callback. The ranges given here are the only check on these numbers before they
// reach the started programs.
void RegisterEditCommand(CLI::App& app, Command& chosen) {
    auto options = std::make_shared<EditOptions>();
    CLI::App* cmd = app.add_subcommand(
        "edit", "The stage editor: place, move, turn and stretch a stage's objects, then save");
    cmd->add_option("--level", options->level, "Edit the stage of this level (from 1)")
        ->check(CLI::Range(1, 100000));
    cmd->add_option("--new", options->newName, "Make a new stage of this name");
    cmd->add_option("--replay", options->replay,
                    "Play a recorded editing run (headless), then stop");
    cmd->add_option("--save", options->save,
                    "Where the stage is saved (default: its own file in the assets folder)");
    cmd->add_option("--screenshot", options->screenshot,
                    "At the end, write the editor's frame as a PNG");
    cmd->add_flag("--headless", options->headless, "No window, even with a display");
    cmd->add_flag("--add-rows", options->addRows,
                  "With --save: add the stage's rows to the tables (and its solution, when the "
                  "run solved it), all or nothing");
    cmd->add_option("--solve-budget", options->solveBudget,
                    "Seconds the editor's solve searches for (f)")
        ->check(CLI::Range(1.0, 3600.0));
    cmd->add_option("--solve-max-plays", options->solveMaxPlays,
                    "Plays the editor's solve stops after, whatever the budget (0: no limit)")
        ->check(CLI::Range(0, 1000000));
    cmd->add_option("--balance-seeds", options->balanceSeeds,
                    "Seeds the editor's balance measures over (b)")
        ->check(CLI::Range(1, 1000));
    cmd->add_option("--balance-attempts", options->balanceAttempts,
                    "Random attempts the editor's balance plays for the difficulty (b)")
        ->check(CLI::Range(0, 10000));
    cmd->add_option("--jobs", options->jobs, "Plays at once for the editor's solve and balance")
        ->check(CLI::Range(1, 64));
    // Two steps: parsing runs the outer lambda, which only stores the inner one, and main runs
    // that later. The inner one holds its own share of the options; chosen is held by reference
    // and must outlive the parsing.
    cmd->callback([options, &chosen] { chosen = [options] { return RunEdit(*options); }; });
}

}  // namespace app
