/*
 * Plays, solves and measures the stage being edited by starting the program again as a child
 * process, while the editor goes on. Each run gets its own folder with a copy of the assets and
 * the stage as it stands, so later edits do not reach it. A key press goes through Request to
 * Start, Pump polls the children every frame, and Finish turns a child's output into a message, a
 * record and perhaps a solution. Play has one slot; solve and balance share another and wait in a
 * queue. The last solution found feeds later runs and the save with rows.
 */
#include "app/EditorRuns.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/Strokes.h"
#include "engine/assets/Resources.h"
#include "engine/core/FileIO.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputReplay.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugPainter.h"
#include "engine/services/Screen.h"
#include "game/devtools/StageEditor.h"
#include "game/devtools/StageTableRows.h"

namespace app {

namespace fs = std::filesystem;
using engine::Vector2;

// The name serves as the folder's suffix, the start of each message and the "run" entry of the
// summary, so changing one changes all three.
const char* RunName(EditorRuns::Kind kind) {
    switch (kind) {
        case EditorRuns::Kind::Play:
            return "play";
        case EditorRuns::Kind::Solve:
            return "solve";
        case EditorRuns::Kind::Balance:
            return "balance";
    }
    return "?";
}

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which the rest of the code takes as no solution.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The last line of a program's output that is a JSON object: its summary.
nlohmann::ordered_json SummaryOf(const fs::path& out) {
    // A missing file or one without any JSON object leaves found null, and Finish takes null as a
    // failed run.
    std::ifstream in(out);
    nlohmann::ordered_json found;
    // With exceptions turned off, a line that is not JSON parses to a discarded value, which is
    // not an object, so ordinary output between the results is skipped.
    for (std::string line; std::getline(in, line);)
        if (auto j = nlohmann::ordered_json::parse(line, nullptr, false); j.is_object())
            found = std::move(j);
    return found;
}

// Why a run ended without its summary: the program's own refusal ("lifelines: ..."), not what
// libraries print on the way (a sound card that is missing); else how it ended.
std::string WhyItEnded(const fs::path& err, int code) {
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("lifelines:"))
            return line;
    // Codes above 128 follow the shell's convention of 128 plus the signal: 139 is reported as
    // signal 11.
    if (code > 128)
        return fmt::format("it was ended by signal {}", code - 128);
    const std::string first = FirstLine(err);
    return first.empty() ? fmt::format("it ended with exit code {}", code) : first;
}

// "10/10" from balance's {"clears": 10, "plays": 10}.
std::string Share(const nlohmann::ordered_json& figure) {
    // A figure missing from the summary arrives here as null and shows as "-", which differs from
    // a measured "0/0".
    if (!figure.is_object())
        return "-";
    return fmt::format("{}/{}", figure.value("clears", 0), figure.value("plays", 0));
}

}  // namespace

// Text and error flag are set together, so a good message also clears the error state of the one
// before it.
void EditorRuns::Say(const std::string& text, bool error) {
    if (!editor)
        return;
    editor->message = text;
    editor->messageIsError = error;
}

// True when the run was started or queued, false when it was turned down or could not start; the
// message says which. A play may go on beside a search, but two searches never run at once. With a
// solve running, b queues a balance, while a second b or another f is turned down.
bool EditorRuns::Request(Kind kind) {
    if (kind == Kind::Play) {
        if (play_) {
            Say("play: the last play is still going", true);
            return false;
        }
        return Start(kind);
    }
    const bool asked = (search_ && search_->kind == kind) ||
                       std::find(waiting_.begin(), waiting_.end(), kind) != waiting_.end();
    if (asked) {
        Say(fmt::format("{}: already asked for; it runs once", RunName(kind)), true);
        return false;
    }
    // The queue counts as well as the running search, so a new request cannot overtake one that
    // was asked for earlier.
    if (search_ || !waiting_.empty()) {
        waiting_.push_back(kind);
        // With no search running, the queue held an earlier entry before this one was added, so
        // its front is not the request itself.
        Say(fmt::format("{}: waits for the {} before it", RunName(kind),
                        RunName(search_ ? search_->kind : waiting_.front())),
            false);
        return true;
    }
    return Start(kind);
}

// Prepares a folder and launches the child. All of it hangs on a local Run that moves into its
// slot at the very end, so an early return drops the work and leaves the slot free. The caller
// must have checked that the slot is empty, or a running child would be replaced; the editor must
// be set too.
bool EditorRuns::Start(Kind kind) {
    auto run = std::make_unique<Run>();
    run->kind = kind;
    run->folder = std::make_unique<TempFolder>(std::string("edit-") + RunName(kind));
    const char* name = RunName(kind);
    if (!*run->folder) {
        Say(fmt::format("{}: cannot make a folder to run in", name), true);
        return false;
    }
    // The assets as they are, with the stage as the editor has it.
    const fs::path assets = run->folder->path() / "assets";
    // With an error code the copy reports failure instead of throwing, so a full disk becomes a
    // message and the editing session goes on.
    std::error_code ec;
    fs::copy(engine::Resources::Root(), assets, fs::copy_options::recursive, ec);
    if (ec) {
        Say(fmt::format("{}: cannot copy the assets folder: {}", name, ec.message()), true);
        return false;
    }
    // Kept as text besides being written out: Finish compares it with the document then to tell
    // whether the stage has changed meanwhile.
    run->stage = editor->doc.Format();
    std::vector<FileWrite> writes = {
        {assets / "Prefabs" / "Stage" / (prefab + ".json"), run->stage}};
    run->level = level;
    // A new stage is in no table, so the child could not find it by level. The rows are planned
    // against the copied assets and give it a number there. The member level stays 0, so the next
    // run plans again.
    if (level == 0) {
        StageRows rows;
        std::string why;
        if (!PlanStageRows(assets, prefab, rows, why)) {
            Say(fmt::format("{}: {}", name, why), true);
            return false;
        }
        run->level = rows.level;
        writes.push_back({rows.stageFile, rows.stageTable});
        writes.push_back({rows.orderFile, rows.orderTable});
    }
    // Puts the last solution beside the copied stage, replacing any the assets had, so that a
    // balance started after a solve measures the new one.
    if (!solution.empty())
        writes.push_back({assets / "Replays" / (prefab + ".jsonl"), solution});
    std::string why;
    if (!WriteAllOrNone(writes, why)) {
        Say(fmt::format("{}: {}", name, why), true);
        return false;
    }
    const engine::Screen& screen = engine::Screen::Current();
    // These options belong to the whole program and so precede the subcommand. Screen, dpi and
    // seed repeat the editor's own, and the data folder is the run's, apart from the editor's.
    std::vector<std::string> args = {
        "--assets",   assets.string(),
        "--data-dir", (run->folder->path() / "data").string(),
        "--screen",   fmt::format("{}x{}", screen.width(), screen.height()),
        "--dpi",      fmt::format("{}", screen.dpi()),
        "--seed",     std::to_string(engine::Random::Global().seed())};
    const std::string levelText = std::to_string(run->level);
    switch (kind) {
        case Kind::Play:
            args.insert(args.end(), {"play", "--level", levelText});
            if (!window) {
                args.push_back("--headless");
                // Without a window nobody can draw, so the solution is played back when there is
                // one; otherwise the stage runs with no input at all. In a window the person
                // plays.
                if (!solution.empty()) {
                    args.push_back("--replay");
                    args.push_back((assets / "Replays" / (prefab + ".jsonl")).string());
                }
            }
            break;
        // Finish reads the result back under this same file name, solution.jsonl.
        case Kind::Solve:
            args.insert(args.end(),
                        {"solve", "--level", levelText, "--out",
                         (run->folder->path() / "solution.jsonl").string(), "--jobs",
                         std::to_string(jobs), "--budget", fmt::format("{}", solveBudget)});
            // 0 means no limit, and that is said by leaving the option out.
            if (solveMaxPlays > 0)
                args.insert(args.end(), {"--max-plays", std::to_string(solveMaxPlays)});
            break;
        case Kind::Balance:
            args.insert(args.end(), {"balance", "--levels", levelText, "--json", "--jobs",
                                     std::to_string(jobs), "--seeds", std::to_string(balanceSeeds),
                                     "--attempts", std::to_string(balanceAttempts)});
            break;
    }
    run->started = std::chrono::steady_clock::now();
    run->child = std::make_unique<ChildProcess>();
    // The two streams go to separate files because the summary is looked for in the output and the
    // reason for a failure in the errors.
    if (!run->child->Start(args, run->folder->path() / "out.txt",
                           run->folder->path() / "err.txt")) {
        Say(fmt::format("{}: cannot start it", name), true);
        return false;
    }
    switch (kind) {
        case Kind::Play:
            Say(window ? "play: the stage opens in a window of its own; close it to come back"
                       : "play: playing the stage headless",
                false);
            break;
        case Kind::Solve:
            Say(fmt::format("solve: searching for strokes (up to {:.0f} s)...", solveBudget),
                false);
            break;
        case Kind::Balance:
            // The hint is limited to new stages: one opened by level may have a solution among the
            // copied assets even when none was found in this session.
            Say(solution.empty() && level == 0
                    ? "balance: measuring (the stage has no solution yet: solve it first)..."
                    : "balance: measuring...",
                false);
            break;
    }
    (kind == Kind::Play ? play_ : search_) = std::move(run);
    return true;
}

// Reads the results from the run's folder, so it has to be called while the Run still exists.
// Whatever happened, one record is added to finished, with either an error or the fields of the
// summary.
void EditorRuns::Finish(Run& run, int status) {
    const char* name = RunName(run.kind);
    const fs::path folder = run.folder->path();
    Json summary = SummaryOf(folder / "out.txt");
    Json record = Json::object();
    record["run"] = name;
    const int code = ChildProcess::ExitCode(status);
    // Balance exits 1 when a figure misses a threshold but still prints its row.
    if (summary.is_null() || (code != 0 && run.kind != Kind::Balance)) {
        const std::string why = WhyItEnded(folder / "err.txt", code);
        record["error"] = why;
        finished.push_back(record);
        Say(fmt::format("{}: {}", name, why), true);
        return;
    }
    for (auto& [key, value] : summary.items())
        record[key] = value;
    finished.push_back(record);
    // The edit may have gone on meanwhile: the outcome is the stage's as it was.
    const std::string since =
        run.stage == editor->doc.Format() ? "" : " (for the stage as it was when asked)";
    switch (run.kind) {
        case Kind::Play:
            // A play that was not cleared counts as an error only in a headless session; in a
            // window the person has seen the outcome.
            Say(fmt::format("play: {} after {} frames{}", summary.value("result", std::string("?")),
                            summary.value("frames", 0), since),
                summary.value("result", std::string()) != "clear" && !window);
            break;
        case Kind::Solve: {
            // The whole text is kept, not just the strokes, because later runs and SaveWithRows
            // write it out again as a replay file.
            solution = ReadText(folder / "solution.jsonl");
            ShowStrokes(folder / "solution.jsonl");
            Say(fmt::format("solve: {} stroke(s) on the field, clearing {}/{} new seeds{}",
                            summary.value("strokes", 0), summary.value("checkClears", 0),
                            summary.value("checkPlays", 0), since),
                false);
            break;
        }
        case Kind::Balance: {
            // Balance could not measure, so there are no figures to show. The advice to solve
            // first is added only when no solution is held.
            if (summary.contains("problem")) {
                Say("balance: " + summary.value("problem", std::string()) +
                        (solution.empty() ? " (solve it first: f)" : ""),
                    true);
                break;
            }
            const Json clear = summary.value("clearSeconds", Json::object());
            // Two misses a and b read "a, b". An empty string means that no threshold was missed:
            // it shows as "none" and the message is not an error.
            std::string misses;
            for (const Json& m : summary.value("misses", Json::array()))
                misses += (misses.empty() ? "" : ", ") + m.get<std::string>();
            Say(fmt::format("balance: solution {}, jittered {}, no input {}, worst clear {} s, "
                            "misses: {}{}",
                            Share(summary.value("solution", Json())),
                            Share(summary.value("jittered", Json())),
                            Share(summary.value("noInput", Json())),
                            clear.value("worst", Json()).dump(), misses.empty() ? "none" : misses,
                            since),
                !misses.empty());
            break;
        }
    }
}

// Replaces the strokes on the field and tells whether there are any. They are cleared first, so a
// missing or unreadable file leaves none rather than old ones. The member solution is not touched:
// strokes shown from the assets are not written out by SaveWithRows.
bool EditorRuns::ShowStrokes(const fs::path& replayFile) {
    strokes.clear();
    engine::InputReplayer replay;
    std::error_code ec;
    if (!fs::is_regular_file(replayFile, ec) || !replay.Load(replayFile))
        return false;
    // Solutions are recorded on the screen the searches play on; the game's view of it is the
    // camera fitted to this screen, so points are scaled across first.
    const engine::Screen& screen = engine::Screen::Current();
    // For a run recorded 720 wide and a screen 1080 wide this is 1.5, so x = 200 becomes 300. A
    // header without a width leaves the points unscaled.
    const float sx =
        replay.header().screenWidth > 0
            ? static_cast<float>(screen.width()) / static_cast<float>(replay.header().screenWidth)
            : 1.0f;
    const float sy =
        replay.header().screenHeight > 0
            ? static_cast<float>(screen.height()) / static_cast<float>(replay.header().screenHeight)
            : 1.0f;
    for (const Stroke& stroke : StrokesOf(replay)) {
        std::vector<Vector2> world;
        for (Vector2 p : stroke.points) {
            const engine::Vector3 w = gameCamera
                                          ? gameCamera->ScreenToWorldPoint({p.x * sx, p.y * sy})
                                          : engine::Vector3{};
            world.push_back({w.x, w.y});
        }
        strokes.push_back(std::move(world));
    }
    return !strokes.empty();
}

// One round of upkeep, which never waits: it collects children that have ended, starts the next
// search, refreshes the activity line, and returns whether anything is still running or queued.
bool EditorRuns::Pump() {
    for (std::unique_ptr<Run>* slot : {&play_, &search_}) {
        if (!*slot)
            continue;
        if (std::optional<int> status = (*slot)->child->Poll()) {
            // Finish comes before the reset, since the Run owns the folder being read. The reset
            // then frees the slot for the loop below.
            Finish(**slot, *status);
            slot->reset();
        }
    }
    // A start that fails leaves the slot empty, so the loop goes on to the next entry; one that
    // succeeds fills it and ends the loop. The entry is removed first, so a failing run is not
    // tried forever.
    while (!search_ && !waiting_.empty()) {
        const Kind next = waiting_.front();
        waiting_.pop_front();
        Start(next);
    }
    // What runs, and for how long, on the tool line.
    std::string activity;
    // With both slots busy and one request queued the line reads like "play 3 s, solve 12 s (+1
    // waiting)".
    for (const std::unique_ptr<Run>* slot : {&play_, &search_})
        if (*slot)
            activity += fmt::format(
                "{}{} {:.0f} s", activity.empty() ? "" : ", ", RunName((*slot)->kind),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - (*slot)->started)
                    .count());
    if (!waiting_.empty())
        activity += fmt::format(" (+{} waiting)", waiting_.size());
    if (editor)
        editor->activity = activity;
    return play_ || search_ || !waiting_.empty();
}

// Blocks until the slots and the queue are empty, looking every 20 ms. No scene frames pass
// meanwhile, so no key press can add another run.
void EditorRuns::WaitAll() {
    while (Pump())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool EditorRuns::SaveWithRows(const std::string& file) {
    // A search still going could bring a new solution, and the file would then be saved without
    // it. A play changes nothing that is saved, so it does not stand in the way.
    if (search_ || !waiting_.empty()) {
        Say("not saved: a solve or balance is still running; save once it has ended", true);
        return false;
    }
    std::vector<FileWrite> extra;
    if (!solution.empty()) {
        const fs::path replay =
            engine::Resources::Root() / "Replays" / (fs::path(file).stem().string() + ".jsonl");
        std::error_code ec;
        // A solution already there is never overwritten; the whole save is turned down before
        // anything is written.
        if (fs::exists(replay, ec)) {
            Say("not saved: " + replay.string() + " is there already", true);
            return false;
        }
        extra.push_back({replay, solution});
    }
    // The solution goes along with the stage and its rows in one call, so that they are saved
    // together or not at all.
    return editor->SaveWithRows(file, extra);
}

void EditorRuns::DrawStrokes(engine::Renderer& target, const engine::Camera& view) const {
    engine::DebugPainter paint(target, view);
    const engine::Color found{0.2f, 0.85f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // A stroke of one point has no line to draw. The label uses the stroke's index, so the
        // others keep their numbers when one is skipped.
        if (strokes[i].size() < 2)
            continue;
        paint.Polyline(strokes[i], false, found, 5.0f);
        paint.Label(strokes[i].front() + Vector2{0.0f, 0.2f}, fmt::format("solution {}", i + 1),
                    found, 22);
    }
}

// Pump comes before the early return, so children are collected and queued runs started even while
// the editor holds the keys.
void EditorRuns::Update() {
    Pump();
    if (!editor || editor->keysTaken)
        return;
    using engine::Input;
    // At most one of these acts in a frame, the first in this order. t does nothing when there is
    // no path to save to.
    if (Input::GetKeyDown('p'))
        Request(Kind::Play);
    else if (Input::GetKeyDown('f'))
        Request(Kind::Solve);
    else if (Input::GetKeyDown('b'))
        Request(Kind::Balance);
    else if (Input::GetKeyDown('t') && !editor->saveTo.empty())
        SaveWithRows(editor->saveTo);
}

}  // namespace app
