#include "app/PlayCommand.h"

#include "app/AdView.h"
#include "app/NumberOptions.h"
#include "app/ScratchProfile.h"
#include "app/ScreenOptions.h"
#include "app/ViewScene.h"
#include "app/WindowTools.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/audio/Wav.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputReplay.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Window.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Notifications.h"
#include "engine/services/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdManager.h"
#include "game/characters/AI.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/drawing/Line.h"
#include "game/drawing/LineFactory.h"
#include "game/save/UserDataManager.h"
#include "game/stage/StageManager.h"
#include "game/tables/DataManager.h"
#include "game/ui/UIManager.h"

namespace app {

namespace {

using namespace engine;
using Json = nlohmann::ordered_json;

constexpr const char* SCENE = "Scene/Main";
// Without --frames or --until-result a headless play ends at its result, or after ten minutes.
constexpr int MAX_FRAMES = 60 * 600;

struct PlayOptions {
    bool headless = false;
    std::optional<int> level;
    int frames = 0;
    bool untilResult = false;
    std::string replay;
    std::string record;
    std::string screenshot;
    std::string windowScreenshot;
    bool overlay = false;
    bool debugDraw = false;
    bool saveSolution = false;
    // Headless: the app goes to the background at the start of this frame, and comes back.
    std::optional<int> pauseAt;
    std::optional<int> resumeAt;
    std::vector<std::string> taps;
    bool runners = false;
    // Headless: a stage under way this long in game time without a result ends the play there.
    std::optional<double> maxStageSeconds;
    std::string audioOut;
};

// Without a frame, taps are played one after another: the first at this frame (start-up and the
// lobby have settled), each next one TAP_GAP frames after the one before.
constexpr int FIRST_TAP_FRAME = 20;
// Counted from the tap before, even if that one named its own frame: `--tap 1,2 --tap 200:3,4
// --tap 5,6` presses at frames 20, 200 and 240.
constexpr int TAP_GAP = 40;
constexpr int TAP_HOLD = 2;  // frames between the press and the release

struct Tap {
    int frame = 0;
    Vector2 point;
};

// "X,Y" or "F:X,Y": screen pixels from the top left, optionally at frame F (from 1).
std::optional<Tap> ParseTap(std::string_view text, int defaultFrame) {
    Tap tap;
    tap.frame = defaultFrame;
    if (auto colon = text.find(':'); colon != std::string_view::npos) {
        auto f = ParseNumber(text.substr(0, colon));
        // Whole frames from 1 on: "2.5:10,10" is refused, and so is a NaN, which differs from its
        // own floor. The upper bound keeps the cast to int in range and leaves room to add
        // TAP_HOLD and TAP_GAP.
        if (!f || *f < 1.0f || *f > 100000000.0f || *f != std::floor(*f))
            return std::nullopt;
        tap.frame = static_cast<int>(*f);
        // The point's parser gets what follows the first colon; a text without a colon goes to it
        // whole and keeps defaultFrame.
        text = text.substr(colon + 1);
    }
    auto point = ParseScreenPoint(text);
    if (!point)
        return std::nullopt;
    tap.point = *point;
    return tap;
}

// Plays the --tap presses into the input system: each one goes down at its frame and up
// TAP_HOLD frames later, as a finger on the screen would, so the UI's buttons take them.
class TapScript : public Component {
  public:
    std::vector<Tap> taps;

    void Update() override {
        // Queued now, seen at the start of the next frame.
        const auto next = static_cast<int>(scene().time.frameCount) + 1;
        // The whole list is looked through in each frame, so the taps need not be in frame order.
        // A tap at frame 20 is queued while frameCount is 19, and its release while frameCount is
        // 21, to be seen at 22.
        for (const Tap& tap : taps) {
            if (tap.frame == next)
                Input::QueueEvent({InputEvent::Kind::PointerDown, 0, tap.point.x, tap.point.y});
            if (tap.frame + TAP_HOLD == next)
                Input::QueueEvent({InputEvent::Kind::PointerUp, 0, tap.point.x, tap.point.y});
        }
    }
};

// --level moves the game to that level once start-up is done; a headless play to the result
// with nobody to press the lobby's start button presses it by itself. The window's developer
// keys reach it through the input system (so that recordings keep them), and it acts on them in
// the frame they arrive, in the window and in a replay alike.
// The log of start-up, held back: a game that cannot start ends on its one refusal line, and
// once the level asked for is built the lines held go out as usual.
class HeldLog {
  public:
    HeldLog() { log::SetStderr(false); }
    ~HeldLog() { log::SetStderr(true); }
    HeldLog(const HeldLog&) = delete;
    HeldLog& operator=(const HeldLog&) = delete;
    void Release() {
        log::SetStderr(true);
        for (const log::Capture::Line& line : capture_.lines())
            log::Echo(line.level, line.text);
        capture_.Clear();
    }

  private:
    log::Capture capture_;
};

// A level with no stage row, or a game that cannot start or build its stage, ends the play at
// once: `refusal` says why, and the scene quits.
class AutoPlay : public Component {
  public:
    std::optional<int> level;
    bool pressStart = false;
    std::string refusal;
    std::optional<HeldLog> startLog;
    // With a replay: a level past the tutorial starts in the frame it is loaded, as a new
    // player's does, so that a solution plays alike whatever the save holds.
    bool startLevel = false;

    void Update() override;
    // Start-up is over: the tables and the save are loaded and the level asked for is built.
    bool Ready() const;
};

// The template the tables give the level the controller is on; the stage shown is that level's
// once the UI names it (a level change waits for the lobby's interstitial and a frame).
std::string LevelTemplate(const GameManager& game) {
    DataManager* tables = DataManager::instance();
    UserDataManager* save = UserDataManager::instance();
    const StageData* row =
        tables ? tables->GetStageInfo(save ? save->GetCurrentStageType() : 0, game.CurrentStageNo())
               : nullptr;
    return row ? row->prefab : std::string();
}

// When the stage of the play started and when it was decided (cleared or failed), in game
// seconds, for the summary's stageSeconds; a retry or another level starts the clock again.
class StageClock : public Component {
  public:
    std::optional<double> startedAt;
    std::optional<double> decidedAt;
    // Once the game has settled on its level, the recording's header is written with it.
    InputRecorder* recorder = nullptr;
    AutoPlay* autoPlay = nullptr;

    void Update() override {
        GameManager* game = GameManager::instance();
        UIManager* ui = UIManager::instance();
        if (!game || !ui)
            return;
        if (recorder && !recorder->headerWritten() && game->IsLoaded() &&
            ui->root == UIRoot::inGame && !(autoPlay && autoPlay->level))
            WriteHeader();
        const double now = scene().time.time;
        const bool playing = ui->root == UIRoot::inGame;
        const bool decided = game->m_stageClear || game->m_stageFail;
        if (!playing) {
            startedAt.reset();
            decidedAt.reset();
        } else if (!startedAt) {
            startedAt = now;
        }
        if (playing && decided && !decidedAt)
            decidedAt = now;
        if (playing && !decided)
            decidedAt.reset();
    }

    // The recording's header, naming the level the controller is on (once its first stage
    // starts, or when the run ends before one does).
    void WriteHeader() {
        GameManager* game = GameManager::instance();
        if (!recorder || recorder->headerWritten() || !game)
            return;
        ReplayHeader header;
        header.seed = Random::Global().seed();
        header.screenWidth = Screen::Current().width();
        header.screenHeight = Screen::Current().height();
        if (game->IsLoaded()) {
            header.level = game->CurrentStageNo();
            header.stage = LevelTemplate(*game);
        }
        recorder->SetHeader(header);
    }

    // Seconds of game time the stage has been under way without a result.
    double Undecided() const {
        return startedAt && !decidedAt ? scene().time.time - *startedAt : 0.0;
    }
};

// F1 in the window: what the controller, the books and the UI manager hold, and the frame time.
class DevOverlay : public Component {
  public:
    // MakeOverlay sets both pointers; until then Update just keeps the frame time.
    ui::Text* text = nullptr;
    Object* panel = nullptr;
    double frameMs = 0.0;

    void Update() override {
        frameMs = frameMs * 0.9 + 0.1 * scene().time.unscaledDeltaTime * 1000.0;
        if (!panel || !panel->activeSelf() || !text)
            return;
        GameManager* game = GameManager::instance();
        UIManager* ui = UIManager::instance();
        if (!game || !ui)
            return;
        text->text = fmt::format(
            "level {}  {}  root {}  frame {:.1f} ms\n"
            "created {}  zombies {}  waiting {}  demand {}\n"
            "goal {}  lost {}  killed {}  escaped {}  at step {}\n"
            "progress {:.2f}  countdown {}  retry alarm {}  extra runners {}\n"
            "{}\n"
            "R restart  E eraser/pencil  C clear  F fail  L lobby  V video\n"
            "F1 overlay  F2 debug view  S save the cleared attempt as the solution",
            game->CurrentStageNo(), ui->prefabName, EnumName(ui->root), frameMs,
            game->m_createCount, game->m_createZombieCount, game->m_waitHumanCount,
            game->m_passNeedCount, game->m_goalHumanList.size(), game->m_outHumanList.size(),
            game->m_dieZombieList.size(), game->m_outZombieList.size(),
            game->m_nextStepHumanList.size(), ui->stageProgress,
            ui->countdownShown ? std::to_string(ui->countdownNumber) : std::string("-"),
            ui->retryAlarm ? "on" : "off", ui->doubleButton ? "offered" : "hidden",
            ui->hasResult ? fmt::format("result: {} (reward {}, x{})", EnumName(ui->resultPopup),
                                        ui->resultReward, ui->resultTimes)
                          : std::string(game->m_stageClear  ? "clearing"
                                        : game->m_stageFail ? "failing"
                                                            : "playing"));
    }
};

// Builds a canvas with a dark panel and a label in it, and hands back the component so that the
// window's code can show and hide the panel.
DevOverlay* MakeOverlay(Scene& scene) {
    Object* canvasObject = scene.CreateObject("DevOverlay");
    canvasObject->AddComponent<ui::RectTransform>();
    auto* canvas = canvasObject->AddComponent<ui::Canvas>();
    // High, to lie over the game's own canvases.
    canvas->sortingOrder = 1000;
    Object* panel = scene.CreateObject("Panel", canvasObject);
    auto* rect = panel->AddComponent<ui::RectTransform>();
    // Both anchors lie on the top edge, so sizeDelta makes the panel 20 narrower than the canvas
    // and 300 high, and the offset hangs it 60 below the edge.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->anchoredPosition = {0.0f, -60.0f};
    rect->sizeDelta = {-20.0f, 300.0f};
    panel->AddComponent<ui::Image>()->color = Color{0.0f, 0.0f, 0.0f, 0.65f};
    Object* label = scene.CreateObject("Text", panel);
    auto* labelRect = label->AddComponent<ui::RectTransform>();
    // Stretched over the panel, with sizeDelta taking 20 off the width and 16 off the height as a
    // margin.
    labelRect->anchorMin = {0.0f, 0.0f};
    labelRect->anchorMax = {1.0f, 1.0f};
    labelRect->sizeDelta = {-20.0f, -16.0f};
    auto* text = label->AddComponent<ui::Text>();
    text->fontSize = 24.0f;
    text->alignment = ui::TextAnchor::UpperLeft;
    text->color = Color::White();
    // Placed on the canvas object and not on the panel: F1 switches the panel off, and the frame
    // time should go on being measured meanwhile.
    auto* overlay = canvasObject->AddComponent<DevOverlay>();
    overlay->text = text;
    overlay->panel = panel;
    return overlay;
}

// E in the window: the pencil and eraser buttons' shortcut.
void ToggleEraser() {
    LineFactory* lines = LineFactory::instance();
    if (!lines)
        return;
    if (lines->IsPencil())
        lines->SetEraser();
    else
        lines->SetPencil();
}

// V in the window, until the in-game extra-runners button exists: its rewarded video, and the
// extra runners when it pays out.
void WatchForExtraRunners() {
    if (AdManager* ads = AdManager::instance())
        ads->ShowRewardVideo(AdsType::TripleHuman, [](int result) {
            // The manager is looked up again when the video reports back, not captured, because
            // the scene may have changed in between. A result other than 1 gives no runners.
            if (GameManager* game = GameManager::instance(); game && result == 1)
                game->DoubleHuman();
        });
}

bool AutoPlay::Ready() const {
    GameManager* game = GameManager::IsInstance() ? GameManager::instance() : nullptr;
    return game && game->IsLoaded() && !level && game->m_stage.get();
}

void AutoPlay::Update() {
    GameManager* game = GameManager::instance();
    UIManager* ui = UIManager::instance();
    if (game && !game->StartError().empty() && refusal.empty()) {
        refusal = game->StartError();
        scene().Quit();
        return;
    }
    if (startLog && Ready()) {
        startLog->Release();
        startLog.reset();
    }
    if (!game || !ui || !game->IsLoaded())
        return;
    if (level) {
        int wanted = *std::exchange(level, std::nullopt);
        DataManager* tables = DataManager::instance();
        UserDataManager* save = UserDataManager::instance();
        const int type = save ? save->GetCurrentStageType() : 0;
        if (!tables || !tables->GetStageInfo(type, wanted)) {
            const int last = tables ? tables->MaxStageCount() : 0;
            refusal = last > 0 ? fmt::format(
                                     "--level {}: there is no such level (the levels "
                                     "are 1 to {})",
                                     wanted, last)
                               : fmt::format("--level {}: the stage tables hold no level", wanted);
            scene().Quit();
            return;
        }
        if (startLevel && !game->TutorialStage())
            game->SetStage(wanted, true);
        else if (wanted != game->CurrentStageNo())
            game->SetStage(wanted);
        return;
    }
    const bool lobby = game->m_stage.get() && ui->root == UIRoot::lobby;
    if (pressStart && lobby) {
        game->StageStart();
        return;
    }
    auto key = [](int code) { return Input::GetKeyDown(code); };
    const bool playing = ui->root == UIRoot::inGame && !ui->hasResult;
    game->SetFastForwardHeld(playing && Input::GetKey(InputEvent::KEY_SPACE));
    if (key('c') && playing)
        game->StageClear();
    else if (key('f') && playing)
        game->StageFail();
    else if (key('r'))
        game->StageRestart(false);
    else if (key('e'))
        ToggleEraser();
    else if (key('l'))
        game->SetStage(game->CurrentStageNo());
    else if (key('v'))
        WatchForExtraRunners();
}

// A world coordinate for people to read (0.001 units is a fifth of a pixel).
double Rounded(float v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(static_cast<double>(v) * scale) / scale;
}

// The lines the player drew that are still there: how many, their points, and a checksum of the
// points' bits, so that a replay shows it made the very same lines.
Json DrawingSummary() {
    LineFactory* factory = LineFactory::IsInstance() ? LineFactory::instance() : nullptr;
    std::size_t lines = 0, points = 0;
    std::uint32_t sum = 2166136261u;
    Json strokes = Json::array();
    if (factory)
        for (const auto& ref : factory->lineList)
            if (const Line* line = ref.get()) {
                ++lines;
                points += line->pointList.size();
                Json stroke = Json::array();
                for (Vector2 p : line->pointList) {
                    for (float v : {p.x, p.y})
                        sum = (sum ^ std::bit_cast<std::uint32_t>(v)) * 16777619u;
                    stroke.push_back(Json::array({Rounded(p.x, 4), Rounded(p.y, 4)}));
                }
                strokes.push_back(std::move(stroke));
            }
    return Json{{"lines", lines},
                {"points", points},
                {"checksum", fmt::format("{:08x}", sum)},
                {"tool", factory && !factory->IsPencil() ? "eraser" : "pencil"},
                {"strokes", std::move(strokes)}};
}

// Every runner of the stage (spawned, extra or waiting) and what became of it, in the order of
// the stage's tree, and a count of each ending.
Json RunnersSummary(const GameManager& game) {
    Json runners = Json::array();
    std::map<std::string, int> ends;
    if (const Object* stage = game.m_stage.get())
        for (const AI* ai : stage->GetComponentsInChildren<AI>(true)) {
            const RunnerFate& f = ai->fate;
            const bool launched = f.birthFrame >= 0;
            const std::string end = launched ? RunnerFate::Name(f.end) : "waiting";
            Json r{{"spawner", f.spawner},
                   {"born", launched ? Json(f.birthFrame) : Json()},
                   {"end", end}};
            if (f.end != RunnerFate::End::none) {
                r[f.end == RunnerFate::End::left ? "side" : "by"] = f.cause;
                r["frame"] = f.frame;
                r["at"] = Json::array({Rounded(f.position.x, 3), Rounded(f.position.y, 3)});
            } else if (launched) {
                const Vector3 p = ai->transform().position();
                r["at"] = Json::array({Rounded(p.x, 3), Rounded(p.y, 3)});
            }
            ends[end + (f.end == RunnerFate::End::none || f.cause.empty() ? "" : " " + f.cause)]++;
            runners.push_back(std::move(r));
        }
    Json counts = Json::object();
    for (const auto& [what, n] : ends)
        counts[what] = n;
    return Json{{"ends", counts}, {"list", runners}};
}

// What the audio made heard: each sound by name with how often and the frames of its first and
// last time, and the music loops in the order they started.
Json AudioSummary(const Audio& audio) {
    Json sounds = Json::object();
    Json frames = Json::object();
    for (const auto& [name, tally] : audio.sounds()) {
        sounds[name] = tally.count;
        frames[name] = Json{{"first", tally.firstFrame}, {"last", tally.lastFrame}};
    }
    return Json{{"soundOn", audio.soundOn()},
                {"musicOn", audio.musicOn()},
                {"sounds", sounds},
                {"frames", frames},
                {"music", audio.musicPlayed()}};
}

// Clear is asked first, so it wins if both flags are set.
const char* ResultName(const GameManager& game) {
    if (game.m_stageClear)
        return "clear";
    if (game.m_stageFail)
        return "fail";
    return "none";
}

// A file opened only to check that it can be written: a play that is refused later, or that
// never writes it, leaves no empty file behind. A file that was there before stays as it was.
class CheckedOutput {
  public:
    CheckedOutput() = default;
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;
    ~CheckedOutput() {
        std::error_code ec;
        if (made_)
            std::filesystem::remove(file_, ec);
    }

    bool Open(const std::string& file) {
        std::error_code ec;
        file_ = file;
        made_ = !std::filesystem::exists(file, ec) && !ec;
        return static_cast<bool>(std::ofstream(file, std::ios::binary | std::ios::app));
    }
    void Written() { made_ = false; }

  private:
    std::string file_;
    bool made_ = false;
};

int RunPlay(const PlayOptions& options) {
    if (options.frames > 0 && options.untilResult)
        Refuse("play", "--frames and --until-result exclude each other");
    if (!options.windowScreenshot.empty() &&
        (options.frames <= 0 || options.headless || !options.screenshot.empty()))
        Refuse("play", "--window-screenshot needs --frames, a window and no --screenshot");
    const bool window = !options.headless && options.screenshot.empty() && HasDisplay();
    if ((options.pauseAt || options.resumeAt) && window)
        Refuse("play", "--pause-at and --resume-at are for headless play (add --headless)");
    if (options.resumeAt && (!options.pauseAt || *options.resumeAt <= *options.pauseAt))
        Refuse("play", "--resume-at needs a --pause-at before it");
    for (const auto& [name, at] :
         {std::pair{"--pause-at", options.pauseAt}, std::pair{"--resume-at", options.resumeAt}})
        if (at && options.frames > 0 && *at > options.frames)
            Refuse("play",
                   fmt::format("{} {} is after the last frame ({})", name, *at, options.frames));
    std::vector<Tap> taps;
    for (const std::string& text : options.taps) {
        const int defaultFrame = taps.empty() ? FIRST_TAP_FRAME : taps.back().frame + TAP_GAP;
        auto tap = ParseTap(text, defaultFrame);
        if (!tap)
            Refuse("play", "--tap '" + text +
                               "': expected X,Y or FRAME:X,Y in screen pixels (--tap 540,1900)");
        if (std::string outside = TapOutsideScreen(text, tap->point); !outside.empty())
            Refuse("play", outside);
        if (options.frames > 0 && tap->frame > options.frames)
            Refuse("play", fmt::format("--tap {} is at frame {}, after the last frame ({})", text,
                                       tap->frame, options.frames));
        taps.push_back(*tap);
    }
    CheckedOutput screenshotFile, audioFile;
    if (!options.screenshot.empty() && !screenshotFile.Open(options.screenshot))
        Refuse("play", "cannot write " + options.screenshot);
    if (!options.audioOut.empty() && window)
        Refuse("play", "--audio-out is for headless play (add --headless)");
    if (!options.audioOut.empty() && !audioFile.Open(options.audioOut))
        Refuse("play", "cannot write " + options.audioOut);

    // The window plays through the device; headless play records, and mixes for --audio-out.
    RecordingAudio* recording = nullptr;
    if (std::unique_ptr<SdlAudio> device = window ? SdlAudio::Open() : nullptr) {
        Audio::SetCurrent(std::move(device));
    } else {
        auto audio = std::make_unique<RecordingAudio>();
        recording = audio.get();
        Audio::SetCurrent(std::move(audio));
    }

    if (options.maxStageSeconds && window)
        Refuse("play", "--max-stage-seconds is for headless play (add --headless)");

    RegisterGameComponents(ComponentRegistry::Global());
    InputReplayer replayer;
    std::optional<int> level = options.level;
    if (!options.replay.empty()) {
        ToolLog log("play");
        if (!replayer.Load(options.replay)) {
            log.Take();  // said once, in the refusal
            Refuse("play", replayer.lastError());
        }
        replayer.ApplyHeader();
        if (!level && replayer.header().level > 0)
            level = replayer.header().level;
        if (auto* ads = dynamic_cast<LocalAdMediation*>(&AdMediation::Current()))
            ads->Reseed(Random::Global().seed());
    }
    auto scenery = Resources::TryLoadTemplate(SCENE);
    if (!scenery)
        Refuse("play", "cannot load the scene: " + scenery.error());
    // A replay played without --data-dir must not change the player's own save: it runs on a
    // new player's profile, as the recording of a solution was made on.
    std::optional<ScratchProfile> scratch;
    if (!options.replay.empty() && !DataDirGiven()) {
        scratch.emplace();
        if (!*scratch)
            Refuse("play", "cannot make a scratch profile to play the replay on (give --data-dir)");
    }

    Json out;
    {
        ViewScene view;
        Scene& scene = view.scene;
        RenderSystem& render = view.render;

        InputRecorder recorder;
        if (!options.record.empty()) {
            ReplayHeader header;
            header.seed = Random::Global().seed();
            header.screenWidth = Screen::Current().width();
            header.screenHeight = Screen::Current().height();
            if (!recorder.StartDeferred(options.record, header))
                Refuse("play", "cannot record to " + options.record);
        }
        if (replayer.loaded())
            replayer.Attach();

        Object* root = Instantiate(*scenery.value());
        if (!root)
            Refuse("play", std::string("cannot create the scene ") + SCENE);
        GameManager* game = GameManager::instance();
        UIManager* ui = UIManager::instance();
        if (!game || !ui)
            Refuse("play", std::string("the scene ") + SCENE + " has no GameManager");
        // A replay's world points go through the game's camera as it is at their frame.
        replayer.SetWorldToScreen([game](Vector2 w) {
            const Camera* camera = game->MainCamera();
            return camera ? camera->WorldToScreenPoint({w.x, w.y, 0.0f}) : w;
        });
        AttachAdView(scene);
        auto* autoPlay = scene.CreateObject("AutoPlay")->AddComponent<AutoPlay>();
        autoPlay->startLog.emplace();
        autoPlay->level = level;
        autoPlay->startLevel = replayer.loaded();
        auto* clock = scene.CreateObject("StageClock")->AddComponent<StageClock>();
        clock->autoPlay = autoPlay;
        if (recorder.recording())
            clock->recorder = &recorder;
        autoPlay->pressStart = !window && options.frames <= 0 && taps.empty() && !replayer.loaded();
        if (!taps.empty())
            scene.CreateObject("TapScript")->AddComponent<TapScript>()->taps = taps;
        // Hot reload keeps the window in step with the files; headless runs play what they read.
        WindowTools* tools = InstallWindowTools(scene, render, options.debugDraw, window);

        if (recording && !options.audioOut.empty())
            recording->StartCapture();
        const int limit = options.frames > 0 ? options.frames : MAX_FRAMES;
        const bool stopAtResult = options.frames <= 0;
        int frames = 0;
        if (!window) {
            HeadlessRunner runner(scene);
            while (frames < limit && !scene.quitting()) {
                if (options.pauseAt == frames + 1)
                    Input::QueueEvent({InputEvent::Kind::Pause});
                if (options.resumeAt == frames + 1)
                    Input::QueueEvent({InputEvent::Kind::Resume});
                runner.RunFrames(1);
                ++frames;
                if (stopAtResult && ui->hasResult)
                    break;
                // A paused game runs no game time: a minute of frames more ends it too.
                if (options.maxStageSeconds &&
                    (clock->Undecided() >= *options.maxStageSeconds ||
                     frames >= static_cast<int>((*options.maxStageSeconds + 60.0) * 60.0)))
                    break;
            }
        } else {
            auto win =
                Window::Open("Lifelines", Screen::Current().width(), Screen::Current().height());
            if (!win)
                Refuse("play", "no window (is there a display?)");
            DevOverlay* overlay = MakeOverlay(scene);
            overlay->panel->SetActive(options.overlay);
            // F1 only shows or hides the overlay; the other keys change the game and go through
            // the input system, where a recording keeps them.
            win->SetKeyHandler([&](Window::Key key, char letter) {
                if (key == Window::Key::F1) {
                    overlay->panel->SetActive(!overlay->panel->activeSelf());
                    return;
                }
                // The designer's tools change no game state: they are not recorded either.
                if (key == Window::Key::F2) {
                    tools->debug.shown = !tools->debug.shown;
                    return;
                }
                if (key == Window::Key::Letter && letter == 's') {
                    tools->SaveAttempt();
                    return;
                }
                int code = key == Window::Key::Space    ? InputEvent::KEY_SPACE
                           : key == Window::Key::Enter  ? InputEvent::KEY_ENTER
                           : key == Window::Key::Escape ? InputEvent::KEY_ESCAPE
                                                        : static_cast<int>(letter);
                Input::QueueEvent({InputEvent::Kind::Key, code, 0.0f, 0.0f});
            });
            // Space acts while held (fast-forward), so letting it go is an event too.
            win->SetKeyUpHandler([](Window::Key key, char) {
                if (key == Window::Key::Space)
                    Input::QueueEvent({InputEvent::Kind::KeyUp, InputEvent::KEY_SPACE, 0.0f, 0.0f});
            });
            // The window steps 1/60 s a frame, as a headless replay does, so that a recording
            // and any attempt saved as a solution play back the same.
            win->SetFixedDelta(HeadlessRunner::FRAME_DELTA);
            // Opening the game from one of its reminders on the desktop brings the window back.
            Notifications::Current().SetOpenHandler([&win](const std::string&) { win->Restore(); });
            bool written = false;
            frames = win->RunLoop(scene, render, options.frames, [&] {
                if (!options.windowScreenshot.empty())
                    written = png::Write(options.windowScreenshot, win->renderer().ReadPixels());
            });
            Notifications::Current().SetOpenHandler(nullptr);
            if (!options.windowScreenshot.empty()) {
                if (!written)
                    Refuse("play", "cannot write " + options.windowScreenshot);
            }
        }

        if (!autoPlay->refusal.empty()) {
            autoPlay->startLog.reset();  // said in the refusal
            Refuse("play", autoPlay->refusal);
        }
        if (!options.screenshot.empty()) {
            std::string failed =
                WriteOffscreenShot(scene, render, options.screenshot, Screen::Current().width(),
                                   Screen::Current().height());
            if (!failed.empty())
                Refuse("play", failed);
            screenshotFile.Written();
        }
        replayer.Detach();
        replayer.SetWorldToScreen(nullptr);
        clock->WriteHeader();
        // A recording that lost lines on the way (a full disk) is no recording: say so and fail.
        if (!recorder.Stop())
            Refuse("play", "cannot write the recording " + options.record + ": it is incomplete");
        if (autoPlay->startLog) {
            autoPlay->startLog->Release();
            autoPlay->startLog.reset();
        }
        Json solution;
        if (options.saveSolution) {
            std::string outcome;
            const bool saved = tools->SaveAttemptNow(outcome);
            solution = Json{{"saved", saved}, {"message", outcome}};
        }

        out["level"] = game->CurrentStageNo();
        // The template's file name, as the stage tables name it (the lobby shows its root's name).
        const std::string played = game->m_stage.get() ? LevelTemplate(*game) : std::string();
        out["template"] = played;
        if (const std::string& recorded = replayer.header().stage;
            replayer.loaded() && !recorded.empty() && !played.empty() && recorded != played)
            std::fprintf(stderr,
                         "lifelines: play: warning: the replay was recorded on %s, but level %d "
                         "is %s now\n",
                         recorded.c_str(), game->CurrentStageNo(), played.c_str());
        out["result"] = ResultName(*game);
        out["frames"] = frames;
        out["seed"] = Random::Global().seed();
        out["drawing"] = DrawingSummary();
        if (options.runners)
            out["runners"] = RunnersSummary(*game);
        out["books"] = Json{{"m_createCount", game->m_createCount},
                            {"m_createZombieCount", game->m_createZombieCount},
                            {"m_waitHumanCount", game->m_waitHumanCount},
                            {"m_passNeedCount", game->m_passNeedCount},
                            {"m_goalHumanList", game->m_goalHumanList.size()},
                            {"m_outHumanList", game->m_outHumanList.size()},
                            {"m_dieZombieList", game->m_dieZombieList.size()},
                            {"m_outZombieList", game->m_outZombieList.size()},
                            {"m_nextStepHumanList", game->m_nextStepHumanList.size()}};
        out["stageSeconds"] = clock->startedAt && clock->decidedAt
                                  ? Json(*clock->decidedAt - *clock->startedAt)
                                  : Json(nullptr);
        out["audio"] = AudioSummary(Audio::Current());
        Json popups = Json::array();
        for (int i = 0; i < EnumCount<UIPopup>(); ++i)
            if (ui->IsOpenPopup(static_cast<UIPopup>(i)))
                popups.push_back(EnumName(static_cast<UIPopup>(i)));
        out["ui"] = Json{{"root", EnumName(ui->root)}, {"popups", popups}};
        if (recording && !options.audioOut.empty()) {
            const wav::Samples& mix = recording->FinishCapture(scene.time.realtimeSinceStartup);
            std::string why;
            if (!wav::Write(options.audioOut, mix, 1, why))
                Refuse("play", options.audioOut + " " + why);
            audioFile.Written();
            out["audioOut"] = Json{{"file", options.audioOut},
                                   {"seconds", static_cast<double>(mix.size()) / wav::SAMPLE_RATE}};
        }
        if (!options.screenshot.empty())
            out["screenshot"] = options.screenshot;
        if (!options.windowScreenshot.empty())
            out["windowScreenshot"] = options.windowScreenshot;
        if (!solution.is_null())
            out["solution"] = solution;
    }
    Input::Instance().Reset();
    Audio::SetCurrent(nullptr);
    return PrintJson(out);
}

}  // namespace

void RegisterPlayCommand(CLI::App& app, Command& chosen) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* cmd = app.add_subcommand("play", "Play the saved level (or --level N): the game");
    cmd->add_flag("--headless", options->headless, "No window, even with a display");
    cmd->add_option("--level", options->level, "The level to play (from 1)")
        ->transform(Decimal())
        ->check(CLI::Range(1, 100000));
    cmd->add_option("--frames", options->frames, "Frames to play (1/60 s each headless)")
        ->transform(Decimal())
        ->check(CLI::Range(1, 100000000));
    cmd->add_flag("--until-result", options->untilResult,
                  "Play until the result popup (the default)");
    cmd->add_option("--replay", options->replay, "Play the touches of a recording");
    cmd->add_option("--record", options->record, "Record the touches to a file");
    cmd->add_option("--screenshot", options->screenshot,
                    "Write the last frame as a PNG (plays headless)");
    cmd->add_option("--window-screenshot", options->windowScreenshot,
                    "With --frames and a display: write the window's last frame as a PNG");
    cmd->add_option("--tap", options->taps,
                    "X,Y or FRAME:X,Y: a press and a release at that screen pixel, origin top "
                    "left (repeatable; without a frame, one after another)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cmd->add_flag("--runners", options->runners,
                  "Add each runner's fate to the summary: its spawner, its launch frame, how it "
                  "ended (home, overflow, killed, fell, charmed, left, zombie, tired), when and "
                  "where");
    cmd->add_flag("--overlay", options->overlay,
                  "Open the window with the developer overlay shown");
    cmd->add_flag("--debug-draw", options->debugDraw,
                  "Show the debug view from the start (colliders, triggers, border, spawners, "
                  "runners' headings, goals' counts; F2 in the window), screenshots too");
    cmd->add_flag("--save-solution", options->saveSolution,
                  "At the end, save the attempt played as the stage's solution replay in the "
                  "assets folder, if it cleared (what S does in the window)");
    cmd->add_option("--audio-out", options->audioOut,
                    "Headless: write the play's mixed sound as a WAV (16-bit mono, 44.1 kHz)");
    cmd->add_option("--pause-at", options->pauseAt,
                    "Headless: go to the background at this frame (from 1)")
        ->transform(Decimal())
        ->check(CLI::Range(1, 100000000));
    cmd->add_option("--resume-at", options->resumeAt,
                    "Headless: come back from the background at this frame")
        ->transform(Decimal())
        ->check(CLI::Range(1, 100000000));
    cmd->add_option("--max-stage-seconds", options->maxStageSeconds,
                    "Headless: end the play when the stage has run this long (game seconds) "
                    "without a result")
        ->check(CLI::Range(1.0, 3600.0));
    cmd->callback([options, &chosen] { chosen = [options] { return RunPlay(*options); }; });
}

}  // namespace app
