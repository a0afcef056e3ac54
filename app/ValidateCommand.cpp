/*
 * Checks the assets folder and prints what is wrong with it. The tables are loaded first, because
 * they give the map from stage prefab to level that decides which solution replays are required.
 * Then the files are walked in sorted order, each going to a check picked by its top folder and
 * extension. Solutions are played last, in processes of their own. Each check adds to one list,
 * which is printed at the end and decides the exit code. The checks also share one log capture: a
 * check notes how many lines it holds before working and reads from there.
 */
#include "app/ValidateCommand.h"

#include "app/PlayPool.h"

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/FileIO.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/input/InputReplay.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/services/RawFileSource.h"
#include "game/flow/GameComponents.h"
#include "game/stage/StageCheck.h"
#include "game/stage/StageRanges.h"
#include "game/tables/DataManager.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A resource name, without an extension, so it can be passed to TryLoadTemplate and compared with
// what ResourceName returns.
constexpr const char* SCENE = "Scene/Main";

struct ValidateOptions {
    bool skipReplays = false;
    int jobs = 0;  // solutions played at once; 0: every core
};

// Progress on stderr while it is a terminal; nothing otherwise, so that the output stays the
// problem lines alone.
class Progress {
  public:
    explicit Progress(int total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
    ~Progress() {
        if (shown_)
            std::fprintf(stderr, "\r\033[K");
    }
    // Counts even when nothing is shown, and counts before printing, so the first call shows 1.
    void Show(const std::string& what) {
        ++done_;
        if (shown_)
            std::fprintf(stderr, "\r\033[Kvalidate: %d/%d %s", done_, total_, what.c_str());
    }

  private:
    int total_;
    int done_ = 0;
    bool shown_;
};

// The '/' matters: the checks compare with prefixes such as "Prefabs/Stage/" and cut names at the
// first '/'.
std::string Generic(const fs::path& p) {
    return p.generic_string();
}

// "Prefabs/Stage/Stage_004.json" → "Prefabs/Stage/Stage_004".
std::string ResourceName(const std::string& rel) {
    // Only the last extension goes: "a.b.json" gives "a.b", and a name without one comes back
    // whole.
    return rel.substr(0, rel.size() - fs::path(rel).extension().string().size());
}

// Holds one run: file names are relative to the assets folder throughout, and the order of
// `problems` is the order of the output.
class Validator {
  public:
    explicit Validator(fs::path assets) : assets_(std::move(assets)) {}

    std::vector<AssetProblem> problems;

    void Problem(std::string file, std::string object, std::string field, std::string message) {
        problems.push_back(
            {std::move(file), std::move(object), std::move(field), std::move(message)});
    }
    // A message that may hold several problems, a line each, and may name the file itself
    // ("Prefabs/Stage/Stage_021.json: Stage_021/Goal: ..."), which the problem line already does.
    void Problems(const std::string& file, std::string_view message) {
        const std::string prefix = file + ": ";
        while (!message.empty()) {
            auto end = message.find('\n');
            std::string_view line = message.substr(0, end);
            if (line.starts_with(prefix))
                line.remove_prefix(prefix.size());
            if (!line.empty())
                Problem(file, "", "", std::string(line));
            // Steps past the newline, or to an empty view after the last line, which ends the
            // loop. Blank lines are dropped, so "a\n\nb" makes two problems and an empty message
            // none.
            message = end == std::string_view::npos ? std::string_view() : message.substr(end + 1);
        }
    }
    // The warnings and errors the engine logged while a file was checked, as its problems.
    void Logged(const std::string& file, engine::log::Capture& capture, std::size_t from) {
        // `from` is the number of lines held before the check began, which is also the index of
        // the first line the check logged. Passing 0 would charge the file with everything logged
        // since the run started.
        const auto& lines = capture.lines();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].level >= engine::log::Level::Warn)
                Problems(file, lines[i].text);
    }

    // Every file below the assets folder, sorted, relative and with '/'.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        // Errors come back in `ec` instead of as exceptions; one from opening the folder or from
        // stepping ends the walk with the files found so far.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(assets_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec))
                out.push_back(Generic(fs::relative(it->path(), assets_, ec)));
        // A directory iterator promises no order; sorting gives the same output for the same
        // folder on each run.
        std::sort(out.begin(), out.end());
        return out;
    }

    // The tables load without a word, and every level of every order has a stage template.
    std::map<std::string, int> Tables(engine::log::Capture& capture) {
        // Keyed by prefab. Levels are visited upwards and a prefab already present is left alone,
        // so a stage used at levels 4 and 30 keeps 4, the level its solution is played at.
        std::map<std::string, int> firstLevelOfA;
        engine::Scene scene;
        engine::HeadlessRunner runner(scene);
        // Declared before `use`, which refers to it: locals are destroyed in reverse, so the
        // source is still there when `use` ends.
        engine::LocalRawFileSource files(assets_);
        engine::ScopedRawFileSource use(files);
        const std::size_t from = capture.lines().size();
        DataManager* dm = DataManager::instance();
        bool finished = false;
        std::optional<std::string> failure;
        if (dm) {
            // Either callback may fire during the call itself. If neither has, the runner is
            // driven until one does, with 600 as the bound, so a load that never answers still
            // ends.
            dm->LoadAllTable([&] { finished = true; }, [&](const std::string& m) { failure = m; });
            if (!finished && !failure)
                runner.RunUntil([&] { return finished || failure.has_value(); }, 600);
        }
        Logged("Table", capture, from);
        if (!dm || !finished) {
            // A load that reported its failure gets no extra line here, since the log was already
            // read above; this line is for a missing manager or a load that never answered. The
            // map is returned empty in both cases, so Run asks for no solutions.
            if (!failure)
                Problem("Table", "", "", "the tables did not load");
            return firstLevelOfA;
        }
        for (const std::string& note : dm->CheckTables())
            Problem("Table", "", "", note);
        for (const auto& [no, row] : dm->stageDictionary) {
            const std::string file = "Prefabs/Stage/" + row.prefab + ".json";
            std::error_code ec;
            if (!fs::is_regular_file(assets_ / file, ec))
                Problem("Table/Table_Stage.csv", "", fmt::format("No {}: Prefab", no),
                        fmt::format("no stage template {}", file));
        }
        // Levels count from 1: an order of three entries is asked for levels 1, 2 and 3. Type 0
        // prints as 'A', type 1 as 'B', and only type 0 feeds the returned map.
        for (const auto& [type, levels] : dm->stageOrderDictionary)
            for (int lv = 1; lv <= static_cast<int>(levels.size()); ++lv) {
                const StageData* row = dm->GetStageInfo(type, lv);
                if (!row)
                    Problem("Table/Table_StageOrder.csv", "", "",
                            fmt::format("order {}, level {}: no stage row",
                                        static_cast<char>('A' + type), lv));
                else if (type == 0 && !firstLevelOfA.contains(row->prefab))
                    firstLevelOfA[row->prefab] = lv;
            }
        return firstLevelOfA;
    }

    // A template: it loads, it can be made, what it names exists; a stage is checked whole.
    void Template(const std::string& file, engine::log::Capture& capture) {
        const std::string name = ResourceName(file);
        // Taken before loading, so that the main scene can also be charged with what its loading
        // logged.
        const std::size_t from = capture.lines().size();
        auto loaded = engine::Resources::TryLoadTemplate(name);
        if (!loaded) {
            Problems(file, loaded.error());
            return;
        }
        // A stage beyond the stage limits (runners, colliders) is not made at all.
        if (file.starts_with("Prefabs/Stage/"))
            if (auto limits = CheckStageLimits(*loaded.value(), file); !limits.empty()) {
                problems.insert(problems.end(), limits.begin(), limits.end());
                return;
            }
        // A new scene for each template, gone when the call returns, so the objects made for one
        // file are not carried over to the next.
        engine::Scene scene;
        // The game's managers are there (not started) for the templates that look them up.
        if (name != SCENE)
            if (auto main = engine::Resources::TryLoadTemplate(SCENE))
                engine::Instantiate(*main.value());
        // A stage is made as in play, with the tables loaded: its look (an eraser map's lines
        // wear the selected pen) comes from them. Their own problems are the tables' check's.
        engine::LocalRawFileSource files(assets_);
        engine::ScopedRawFileSource use(files);
        if (file.starts_with("Prefabs/Stage/"))
            if (DataManager* dm = DataManager::instance())
                dm->LoadAllTable({}, {});
        // Marks the log after the main scene and the tables are set up, so that their warnings are
        // not charged to this template. The main scene itself has no such setup before it and is
        // read from `from`.
        const std::size_t made = capture.lines().size();
        engine::Object* root = engine::Instantiate(*loaded.value());
        Logged(file, capture, name == SCENE ? from : made);
        if (!root) {
            // The general message is only for a failure that logged nothing at all while the
            // template was being made.
            if (capture.lines().size() == made)
                Problem(file, "", "", "the template could not be made");
            return;
        }
        std::vector<AssetProblem> found;
        if (file.starts_with("Prefabs/Stage/"))
            found = CheckStage(*root, file);
        else
            CheckArt(*root, file, found);
        problems.insert(problems.end(), found.begin(), found.end());
    }

    // The file's bytes; empty when it cannot be read, which its own check then reports.
    std::string Bytes(const std::string& file) const {
        // An unreadable file becomes empty text, which is not valid JSON: JsonFile then reports a
        // parse error, while Clip sees no object and leaves the file to AnimationClip::Load.
        std::string bytes, why;
        if (!engine::ReadWholeFile(assets_ / file, bytes, why))
            bytes.clear();
        return bytes;
    }

    // The file is parsed here only to choose a loader: an object with a "clips" key is a library,
    // anything else is tried as a single clip. Parsing does not throw, so broken JSON also reaches
    // the second loader, whose error becomes the problem.
    void Clip(const std::string& file) {
        Json j = Json::parse(Bytes(file), nullptr, false);
        const std::string name = ResourceName(file);
        if (j.is_object() && j.contains("clips")) {
            if (auto library = engine::ClipLibrary::Load(name); !library)
                Problem(file, "", "", library.error());
        } else if (auto clip = engine::AnimationClip::Load(name); !clip) {
            Problem(file, "", "", clip.error());
        }
    }

    void Atlas(const std::string& file, engine::log::Capture& capture) {
        const std::size_t from = capture.lines().size();
        // The comparison keeps a failure from being told twice: if Load logged anything, Logged
        // below handles it. Warnings from an atlas that did load are reported as well.
        if (!engine::SpriteAtlas::Load(assets_ / file) && capture.lines().size() == from)
            Problem(file, "", "", "the atlas could not be read");
        Logged(file, capture, from);
    }

    void JsonFile(const std::string& file) {
        try {
            // The last argument lets comments in the JSON pass. Exceptions are on, unlike in Clip,
            // because the exception's text is what the problem line shows.
            Json parsed = Json::parse(Bytes(file), nullptr, true, true);
            (void)parsed;
        } catch (const Json::parse_error& e) {
            Problem(file, "", "", std::string("not JSON: ") + e.what());
        }
    }

    // True when the replay loads; Run plays only those, so a broken replay is reported once, here,
    // and not again as a failed play.
    bool Replay(const std::string& file) {
        engine::InputReplayer replayer;
        if (replayer.Load(assets_ / file))
            return true;
        Problem(file, "", "", replayer.lastError());
        return false;
    }

    // A solution is played in a program of its own (a fresh game, frames from 1, a new
    // player's save in a folder of its own), all of them at once on every core.
    struct Solution {
        std::string file;
        std::string prefab;
        int level = 0;
        std::size_t at = 0;  // where its problem goes among the others, in level order
    };

    void Solutions(const std::vector<Solution>& solutions, int jobs, Progress& progress) {
        std::vector<PlayRun> runs;
        // One run for each solution, in the same order, so that outcomes[i] below belongs to
        // solutions[i].
        for (const Solution& s : solutions)
            runs.push_back({{"play", "--headless", "--level", std::to_string(s.level), "--replay",
                             (assets_ / s.file).string(), "--runners"},
                            ""});
        PlayPool pool(jobs);
        const auto outcomes = pool.Run(runs, [&](int done, int) {
            // `done` is used as a count starting at 1, so the name shown is the one at that place
            // in the list, whichever run has just ended.
            progress.Show("playing " + solutions[static_cast<std::size_t>(done - 1)].file);
        });
        // Last first, so that the places of the ones before stay as they were.
        for (std::size_t i = solutions.size(); i-- > 0;) {
            // With places 5 and 7, inserting at 7 first leaves 5 valid; the other way round, the
            // entry meant for 7 would land one too early. Two solutions with the same place also
            // keep their order, as the later one goes in first and is pushed down.
            const Solution& s = solutions[i];
            const PlayOutcome& o = outcomes[i];
            std::string why;
            // The first test that fails gives the only reason. The result is compared last,
            // because it says nothing about this solution if the game did not run or played
            // another stage.
            if (!o.ran)
                why = "the game stopped while playing it" +
                      (o.problem.empty() ? "" : ": " + o.problem);
            else if (o.stage != s.prefab)
                why = fmt::format("level {} played {}, not {}", s.level, o.stage, s.prefab);
            else if (o.result != "clear")
                why = fmt::format("does not clear {}: the result is {} after {} frames{}",
                                  s.prefab, o.result, o.frames, WhatHappened(o.summary));
            if (!why.empty())
                problems.insert(problems.begin() + static_cast<std::ptrdiff_t>(s.at),
                                AssetProblem{s.file, "", "", why});
        }
    }

    // "; 7 arrivals of 9 needed; lost: 3 killed Objects/Thorn, 2 left bottom; 1 still running"
    // from a play's summary with its runners.
    static std::string WhatHappened(const Json& result) {
        std::string out;
        // Without "books" this is an empty object, so the lookups below find nothing or fall back
        // to 0, and the text leaves those parts out.
        const Json books = result.value("books", Json::object());
        if (books.contains("m_goalHumanList") && books.contains("m_passNeedCount"))
            out += fmt::format("; {} arrivals against a demand of {}",
                               books["m_goalHumanList"].get<int>(),
                               books["m_passNeedCount"].get<int>());
        // On a zombie stage the demand is of zombies destroyed.
        if (books.value("m_createZombieCount", 0) > 0)
            out += fmt::format(
                " ({} of {} zombies destroyed, {} escaped)", books.value("m_dieZombieList", 0),
                books.value("m_createZombieCount", 0), books.value("m_outZombieList", 0));
        // The key is tested first because operator[] on a const JSON object must not be used with
        // a key that is absent.
        const Json ends =
            result.contains("runners") ? result["runners"].value("ends", Json()) : Json();
        if (!ends.is_object())
            return out;
        std::string lost, other;
        for (auto it = ends.begin(); it != ends.end(); ++it) {
            if (!it->is_number_integer() || it.key().starts_with("home"))
                continue;
            // Keys starting with "home" were skipped above. Of the rest, "running" and "waiting"
            // are still in play and everything else counts as lost: {"home": 7, "killed X": 3,
            // "running": 1} gives "; lost: 3 killed X; in play: 1 running".
            const bool inPlay = it.key() == "running" || it.key() == "waiting";
            std::string& list = inPlay ? other : lost;
            list += fmt::format("{}{} {}", list.empty() ? "" : ", ", it->get<int>(), it.key());
        }
        if (!lost.empty())
            out += "; lost: " + lost;
        if (!other.empty())
            out += "; in play: " + other;
        return out;
    }

    int Run(const ValidateOptions& options) {
        // Has to exist before the first check, since Tables and the checks after it measure their
        // positions in it.
        engine::log::Capture capture;
        std::vector<std::string> files = Files();
        std::map<std::string, int> levels = Tables(capture);
        std::set<std::string> replays;
        // One step for each file and, unless replays are skipped, one for each stage of the first
        // order: 200 files and 50 stages make 250.
        Progress progress(static_cast<int>(files.size()) +
                          (options.skipReplays ? 0 : static_cast<int>(levels.size())));
        for (const std::string& file : files) {
            progress.Show(file);
            const std::string ext = fs::path(file).extension().string();
            // A file directly in the assets folder has no '/', so its whole name becomes `top`; it
            // matches no folder below and is reported as an unknown kind.
            const std::string top = file.substr(0, file.find('/'));
            if (top == "Table" && ext == ".csv")
                continue;  // checked above, as the game builds them
            if ((top == "Prefabs" || top == "Scene" || top == "Layout") && ext == ".json")
                Template(file, capture);
            else if (top == "Animation" && ext == ".json")
                Clip(file);
            else if (top == "Image" && ext == ".json")
                Atlas(file, capture);
            else if (top == "Image" && ext == ".png")
                continue;  // read with its atlas
            else if (top == "Settings" && ext == ".json")
                JsonFile(file);
            else if (top == "Replays" && ext == ".jsonl") {
                // "Replays/Stage_004.jsonl" is kept as "Stage_004", the form in which the tables
                // name the prefab.
                if (Replay(file))
                    replays.insert(ResourceName(file).substr(std::string("Replays/").size()));
            } else
                Problem(file, "", "", "not a kind of file the game reads here");
        }
        std::vector<Solution> solutions;
        for (const auto& [prefab, level] : levels) {
            const std::string file = "Replays/" + prefab + ".jsonl";
            std::error_code ec;
            if (!fs::is_regular_file(assets_ / "Prefabs/Stage" / (prefab + ".json"), ec))
                continue;  // said with the tables
            if (!fs::is_regular_file(assets_ / file, ec)) {
                // Reported even with --skip-replays, which only leaves out the playing.
                Problem(file, "", "",
                        fmt::format("level {} ({}) has no solution replay", level, prefab));
                continue;
            }
            if (options.skipReplays || !replays.contains(prefab))
                continue;
            // The present length of `problems` is the place for this solution's result. Later
            // stages in this loop may still add missing replays after it, which is why the place
            // is stored now.
            solutions.push_back({file, prefab, level, problems.size()});
        }
        Solutions(solutions, options.jobs, progress);
        for (const AssetProblem& p : problems)
            std::printf("%s\n", p.Line().c_str());
        std::fflush(stdout);
        return problems.empty() ? 0 : 1;
    }

  private:
    fs::path assets_;
};

int RunValidate(const ValidateOptions& options) {
    const fs::path assets = engine::Paths::AssetsDir();
    std::error_code ec;
    if (!fs::is_directory(assets, ec))
        Refuse("validate", "no assets folder " + assets.string());
    // Done before any template is made, so that the game's component types are known by then.
    RegisterGameComponents(engine::ComponentRegistry::Global());
    return Validator(assets).Run(options);
}

}  // namespace

void RegisterValidateCommand(CLI::App& app, Command& chosen) {
    // Shared, because the parser writes into it after this function has returned and the chosen
    // command reads it later still.
    auto options = std::make_shared<ValidateOptions>();
    CLI::App* cmd = app.add_subcommand(
        "validate", "Check every packaged asset; one line per problem, exit 1 if there is any");
    cmd->add_flag("--skip-replays", options->skipReplays,
                  "Check that every stage has a solution replay, but do not play them");
    cmd->add_option("--jobs", options->jobs, "Solutions played at once (default: every core)")
        ->check(CLI::Range(1, 256));
    // Lets options that the subcommand does not know go up to the program, so --assets may also
    // stand after `validate`.
    cmd->fallthrough();
    // Parsing only stores the work in `chosen`, which must outlive the parse; the checks start
    // when the caller runs it.
    cmd->callback([options, &chosen] { chosen = [options] { return RunValidate(*options); }; });
}

}  // namespace app
