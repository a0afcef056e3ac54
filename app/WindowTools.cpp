/*
 * Shows notices over the game window and saves a cleared attempt as a stage's solution replay. A
 * save first has to prove itself: StartCheck writes the attempt to a temporary folder and starts a
 * separate headless game on it, Update polls that game, and FinishCheck puts the replay among the
 * assets only if the same stage was cleared there. The candidate text, prefab, level and folder
 * are held in members from start to finish, so one check runs at a time. InstallWindowTools builds
 * the panel and connects the tools to attempts, hot reload and drawing.
 */
#include "app/WindowTools.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/FileWatch.h"
#include "engine/services/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/devtools/HotReload.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using engine::Color;

// How long a message that is not an error stays up, in real seconds.
constexpr double NOTICE_SECONDS = 5.0;

std::string ReloadErrorNotice(const std::string& error) {
    return "reload: " + error + " (the old version keeps running)";
}

}  // namespace

// There is one notice, and a new one replaces it at once. A message said at 12.0 seconds stays
// until 17.0; only a reload error can keep the panel up longer.
void WindowTools::Say(std::string text, bool error) {
    if (error)
        engine::log::Warn("{}", text);
    else
        engine::log::Info("{}", text);
    // Moved only after logging, which still needs the text.
    notice_ = std::move(text);
    noticeError_ = error;
    noticeUntil_ = scene().time.realtimeSinceStartup + NOTICE_SECONDS;
}

void WindowTools::Update() {
    // A template that does not load keeps its error up until a change loads.
    if (reload && (reload->errorLine != shownReloadError_ || reload->reloads != seenReloads_)) {
        // Both values are remembered so that each change is announced once. The counter is needed
        // because a second good reload leaves the error line empty, as it was before.
        shownReloadError_ = reload->errorLine;
        seenReloads_ = reload->reloads;
        if (!shownReloadError_.empty())
            Say(ReloadErrorNotice(shownReloadError_), true);
        else
            Say("reloaded " + reload->lastReloaded, false);
    }
    // Comes after the reload message, so when both arrive in one frame the outcome of the save is
    // the one shown.
    if (std::optional<int> status = check_.Poll()) {
        std::string outcome;
        bool saved = FinishCheck(*status, outcome);
        Say(outcome, !saved);
    }
    const bool persistent = reload && !reload->errorLine.empty();
    // A later message has had its time: the file that does not load is said again.
    if (persistent && scene().time.realtimeSinceStartup >= noticeUntil_ &&
        notice_.find(reload->errorLine) == std::string::npos) {
        // Set directly, not through Say, so the error is not logged a second time. The search
        // above stops this from repeating while the error is already displayed.
        notice_ = ReloadErrorNotice(reload->errorLine);
        noticeError_ = true;
    }
    const bool shown =
        !notice_.empty() && (persistent || scene().time.realtimeSinceStartup < noticeUntil_);
    // Switches the panel only when its state has to change, not on each frame.
    if (noticePanel && noticePanel->activeSelf() != shown)
        noticePanel->SetActive(shown);
    if (noticeText && shown) {
        noticeText->text = notice_;
        noticeText->color = noticeError_ ? Color{1.0f, 0.55f, 0.5f, 1.0f} : Color::White();
    }
}

// The checking game writes its output into the folder, so it must have ended before the folder is
// removed.
void WindowTools::OnDestroy() {
    check_.Wait();
    EndCheck();
}

// Returns without waiting; the outcome is said by a later Update. When StartCheck refuses, it has
// already said why.
void WindowTools::SaveAttempt() {
    if (check_.running()) {
        Say("save: still checking the last attempt", true);
        return;
    }
    if (StartCheck())
        Say(fmt::format("save: checking the attempt at {} in a fresh game...", prefab_), false);
}

// The blocking form. If a check is already running, it waits for that one instead of starting
// another, so the attempt saved is the one that check was started with.
bool WindowTools::SaveAttemptNow(std::string& outcome) {
    if (!check_.running() && !StartCheck()) {
        // StartCheck says a reason on each path that returns false, so the notice now holds it.
        outcome = notice_;
        return false;
    }
    const int status = check_.Wait();
    bool saved = FinishCheck(status, outcome);
    Say(outcome, !saved);
    return saved;
}

bool WindowTools::StartCheck() {
    const AttemptRecorder::Attempt* attempt = attempts ? attempts->last() : nullptr;
    if (!attempt || attempt->prefab.empty()) {
        Say("save: no attempt has been played yet", true);
        return false;
    }
    // An end frame of 0 marks an attempt still in play. This is tested before `cleared`, so an
    // unfinished attempt is not called a failed one.
    if (attempt->endFrame == 0) {
        Say("save: the attempt is still being played; save it once it has cleared", true);
        return false;
    }
    if (!attempt->cleared) {
        Say(fmt::format("save: the attempt at {} failed; only an attempt that cleared is saved",
                        attempt->prefab),
            true);
        return false;
    }
    // The developer's C and F keys end an attempt by decree: a solution must play to its clear.
    for (const engine::RecordedEvent& e : attempt->events)
        if (e.event.kind == engine::InputEvent::Kind::Key &&
            (e.event.fingerId == 'c' || e.event.fingerId == 'f')) {
            Say(fmt::format("save: the attempt at {} was ended with the {} key; only an attempt "
                            "played to its clear is saved",
                            attempt->prefab, e.event.fingerId == 'c' ? 'C' : 'F'),
                true);
            return false;
        }
    engine::ReplayHeader header;
    header.seed = engine::Random::Global().seed();
    header.screenWidth = engine::Screen::Current().width();
    header.screenHeight = engine::Screen::Current().height();
    // The text, prefab and level are fixed here, so an attempt played while the check runs cannot
    // change what is saved.
    candidate_ = AttemptRecorder::ReplayText(*attempt, header, FRESH_START_FRAME);
    prefab_ = attempt->prefab;
    level_ = attempt->level;

    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "lifelines-solution-XXXXXX").string();
    // mkdtemp overwrites the X's in place, which is why the pattern is a writable string, and
    // creates a folder with a unique name, so programs running side by side do not share one.
    char* folder = ec ? nullptr : mkdtemp(pattern.data());
    if (!folder) {
        Say("save: cannot make a folder to check the attempt in", true);
        return false;
    }
    checkFolder_ = folder;
    std::string why;
    const fs::path replay = checkFolder_ / "attempt.jsonl";
    if (!engine::WriteWholeFile(replay, candidate_, why)) {
        Say("save: " + replay.string() + " " + why, true);
        EndCheck();
        return false;
    }
    // The data folder lies inside the check's new folder, so the game starts without the player's
    // save and its own data is removed with the rest.
    const std::vector<std::string> args = {"--assets",   engine::Resources::Root().string(),
                                           "--data-dir", (checkFolder_ / "data").string(),
                                           "play",       "--headless",
                                           "--level",    std::to_string(level_),
                                           "--replay",   replay.string()};
    if (!check_.Start(args, checkFolder_ / "out.json", checkFolder_ / "err.txt")) {
        Say("save: cannot start a game to check the attempt in", true);
        EndCheck();
        return false;
    }
    return true;
}

bool WindowTools::FinishCheck(int status, std::string& outcome) {
    // Only the first line of each file is used, and both are read before EndCheck deletes them.
    std::ifstream in(checkFolder_ / "out.json");
    std::string line;
    std::getline(in, line);
    std::ifstream errIn(checkFolder_ / "err.txt");
    std::string why;
    std::getline(errIn, why);
    EndCheck();
    auto result = nlohmann::json::parse(line, nullptr, false);
    // The exit code means something only after a normal exit, so WIFEXITED comes first. A missing
    // or empty output file parses to a discarded value, which is not an object and ends here too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !result.is_object()) {
        outcome = "save: the check of the attempt stopped" + (why.empty() ? "" : ": " + why);
        return false;
    }
    const std::string played = result.value("template", std::string());
    const std::string ending = result.value("result", std::string());
    // The fresh game is started by level number, so this makes sure that the level led to the
    // stage the attempt was played on.
    if (played != prefab_) {
        outcome = fmt::format("save: a fresh game at level {} played {}, not {}; not saved", level_,
                              played, prefab_);
        return false;
    }
    if (ending != "clear") {
        outcome = fmt::format(
            "save: the attempt cleared here but not in a fresh game (result {} after {} "
            "frames); not saved",
            ending, result.value("frames", 0));
        return false;
    }
    const fs::path target = engine::Resources::Root() / "Replays" / (prefab_ + ".jsonl");
    const fs::path partial = fs::path(target.string() + ".part");
    std::error_code ec;
    // The error is not read here: without the folder, the write below fails and gives the reason.
    fs::create_directories(target.parent_path(), ec);
    std::string failed;
    // Through a file beside it, so a failed write never costs the solution already there.
    if (!engine::WriteWholeFile(partial, candidate_, failed)) {
        outcome = "save: " + partial.string() + " " + failed;
        return false;
    }
    // The partial file is in the target's own folder, so this is a rename within one directory
    // that replaces an existing solution in a single step.
    fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        outcome = "save: cannot replace " + target.string();
        return false;
    }
    outcome = fmt::format("saved the attempt as {}", target.string());
    return true;
}

void WindowTools::EndCheck() {
    // An empty path means there is no folder. Clearing it below lets OnDestroy call this again
    // after a finished check.
    if (checkFolder_.empty())
        return;
    std::error_code ec;
    fs::remove_all(checkFolder_, ec);
    checkFolder_.clear();
}

WindowTools* InstallWindowTools(engine::Scene& scene, engine::RenderSystem& render, bool debugDraw,
                                bool watchAssets) {
    using namespace engine;
    Object* canvasObject = scene.CreateObject("WindowTools");
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>()->sortingOrder = 1001;
    Object* panel = scene.CreateObject("Notice", canvasObject);
    auto* rect = panel->AddComponent<ui::RectTransform>();
    // Both anchors lie on the top edge, so the panel spans the canvas, 20 units narrower and 110
    // high, with its top 370 below the edge. The label fills the panel, less 20 in width and 12 in
    // height.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->anchoredPosition = {0.0f, -370.0f};
    rect->sizeDelta = {-20.0f, 110.0f};
    panel->AddComponent<ui::Image>()->color = Color{0.0f, 0.0f, 0.0f, 0.75f};
    Object* label = scene.CreateObject("Text", panel);
    auto* labelRect = label->AddComponent<ui::RectTransform>();
    labelRect->anchorMin = {0.0f, 0.0f};
    labelRect->anchorMax = {1.0f, 1.0f};
    labelRect->sizeDelta = {-20.0f, -12.0f};
    auto* text = label->AddComponent<ui::Text>();
    text->fontSize = 24.0f;
    text->alignment = ui::TextAnchor::MiddleLeft;
    panel->SetActive(false);

    // Placed on the canvas object and not on the panel, so hiding the notice leaves the object
    // that runs Update active.
    auto* tools = canvasObject->AddComponent<WindowTools>();
    tools->noticePanel = panel;
    tools->noticeText = text;
    tools->debug.shown = debugDraw;
    tools->attempts = scene.CreateObject("AttemptRecorder")->AddComponent<AttemptRecorder>();
    if (watchAssets) {
        auto* reload = scene.CreateObject("HotReload")->AddComponent<HotReload>();
        std::string why;
        reload->watch = FileWatch::Open(Resources::Root(), &why);
        // Without a watch the component is still attached, and the reason is shown as a notice.
        if (!reload->watch)
            tools->Say("hot reload is off: " + why, true);
        tools->reload = reload;
    }
    // The render system outlives the scene's objects; a Ref reads null once the tools are gone.
    render.SetOverlayPass([ref = Ref<WindowTools>(tools)](Scene& s, Renderer& target) {
        if (WindowTools* t = ref.get())
            t->debug.Draw(s, target);
    });
    return tools;
}

}  // namespace app
