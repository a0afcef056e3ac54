/*
 * Measures stages by playing them many times and adding up the results. RunBalance works in three
 * passes: it queues all plays of all chosen stages, runs them through one PlayPool, then sorts
 * each outcome back to its stage and kind through the owner list. The tallies give the rates that
 * are held against the house thresholds, and the random attempts also give each book's difficulty.
 * Results go to standard output as a table or JSON lines; with --strict, misses go to standard
 * error and make the exit code 1.
 */
#include "app/BalanceCommand.h"

#include <fmt/format.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/BookDifficulty.h"
#include "app/HouseThresholds.h"
#include "app/LevelTemplates.h"
#include "app/PlayPool.h"
#include "app/Strokes.h"
#include "engine/core/Paths.h"
#include "engine/input/InputReplay.h"
#include "engine/services/Screen.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
constexpr const char* COMMAND = "balance";

struct BalanceOptions {
    std::string levels;
    int seeds = HOUSE_SEEDS;
    float jitter = HOUSE_JITTER_PIXELS;
    int attempts = 20;
    int firstSeed = 1;
    bool strict = false;
    bool json = false;
    // Stays 0 when --jobs is not given, as the option itself accepts only 1 to 256.
    int jobs = 0;
};

// What each play of a stage is for.
enum class Kind { Solution, Jittered, NoInput, OneStroke, TwoStrokes };

// Counts only plays that ran, so clears and unresolved are each at most plays.
struct Tally {
    int plays = 0;
    int clears = 0;
    int unresolved = 0;
    double reached = 0.0;  // the share of the demand each play brought home (1 for a clear), summed
    Json Figure() const {
        return Json{{"clears", clears}, {"plays", plays}, {"unresolved", unresolved}};
    }
    // Empty without plays, which keeps "not measured" apart from a rate of 0. With 5 clears in 20
    // plays it is 0.25.
    std::optional<double> Rate() const {
        return plays ? std::optional<double>(static_cast<double>(clears) / plays) : std::nullopt;
    }
    // Gives part credit where Rate gives none: one clear and one play that got half way make a
    // reach of 0.75 but a rate of 0.5.
    std::optional<double> Reach() const {
        return plays ? std::optional<double>(reached / plays) : std::nullopt;
    }
};

// The tallies must hold an entry for every Kind, since the readers use at(), which throws on a
// missing key; RunBalance puts them all in first.
struct StageFigures {
    int level = 0;
    std::string stage;
    std::string problem;  // why it could not be measured at all
    std::map<Kind, Tally> tallies;
    std::vector<double> clearSeconds;  // the solution's clears at the plain seeds
    int plays = 0;
    // Over all kinds of play, so a random attempt that does not resolve counts against the stage's
    // threshold too.
    int unresolved = 0;

    std::optional<double> Median() const { return MedianOf(clearSeconds); }
    std::optional<double> Worst() const {
        if (clearSeconds.empty())
            return std::nullopt;
        return *std::max_element(clearSeconds.begin(), clearSeconds.end());
    }
    // Looks a figure up by the name the threshold table uses. An unknown name gives an empty
    // value, so a new threshold needs a branch here as well.
    std::optional<double> Value(std::string_view figure) const {
        if (figure == "solutionRate")
            return tallies.at(Kind::Solution).Rate();
        if (figure == "jitteredRate")
            return tallies.at(Kind::Jittered).Rate();
        if (figure == "noInputRate")
            return tallies.at(Kind::NoInput).Rate();
        if (figure == "unresolved")
            return unresolved;
        if (figure == "worstClearSeconds")
            return Worst();
        return std::nullopt;
    }
    // A stage with a problem misses just "measured"; its thresholds are not looked at, because its
    // tallies may be partial.
    std::vector<std::string> Misses() const {
        std::vector<std::string> out;
        if (!problem.empty())
            return {"measured"};
        for (const HouseThreshold& t : HOUSE_THRESHOLDS)
            if (!t.Met(Value(t.figure)))
                out.emplace_back(t.figure);
        return out;
    }
};

// Rounds to three decimals, 0.66667 to 0.667, and writes a missing value as null rather than 0.
Json Optional(std::optional<double> v) {
    return v ? Json(std::round(*v * 1000.0) / 1000.0) : Json(nullptr);
}

// A stage with a problem gets a short line without figures, so readers of the JSON must not expect
// the other keys. The keys keep the order they are added in.
Json Line(const StageFigures& f, const BalanceOptions& o) {
    Json j;
    j["level"] = f.level;
    j["template"] = f.stage;
    if (!f.problem.empty()) {
        j["problem"] = f.problem;
        j["misses"] = f.Misses();
        return j;
    }
    j["seeds"] = o.seeds;
    j["solution"] = f.tallies.at(Kind::Solution).Figure();
    j["jittered"] = f.tallies.at(Kind::Jittered).Figure();
    j["jittered"]["pixels"] = o.jitter;
    j["noInput"] = f.tallies.at(Kind::NoInput).Figure();
    j["plays"] = f.plays;
    j["unresolved"] = f.unresolved;
    j["clearSeconds"] = Json{{"median", Optional(f.Median())}, {"worst", Optional(f.Worst())}};
    const Tally& one = f.tallies.at(Kind::OneStroke);
    const Tally& two = f.tallies.at(Kind::TwoStrokes);
    // The unresolved count in here covers the random attempts alone, while the one above covers
    // all plays.
    j["difficulty"] = Json{{"oneStroke", Optional(one.Rate())},
                           {"twoStrokes", Optional(two.Rate())},
                           {"oneStrokeReach", Optional(one.Reach())},
                           {"twoStrokesReach", Optional(two.Reach())},
                           {"attempts", o.attempts},
                           {"unresolved", one.unresolved + two.unresolved}};
    // These values are rounded for printing, but Misses compares the exact ones: a rate of 0.9996
    // prints as 1.0 and is still judged as 0.9996.
    for (const HouseThreshold& t : HOUSE_THRESHOLDS)
        j["figures"][std::string(t.figure)] = Optional(f.Value(t.figure));
    j["misses"] = f.Misses();
    return j;
}

std::string Cell(const Tally& t) {
    return t.plays ? fmt::format("{}/{}", t.clears, t.plays) : "-";
}
std::string Seconds(std::optional<double> s) {
    return s ? fmt::format("{:.1f}", *s) : "-";
}
std::string Percent(std::optional<double> r) {
    return r ? fmt::format("{:.0f}%", *r * 100.0) : "-";
}

// The misses come last because their length varies and would push later columns out of line.
void PrintTable(const std::vector<StageFigures>& stages) {
    std::printf("%-5s %-10s %-8s %-8s %-8s %-6s %-7s %-7s %-8s %-8s %s\n", "level", "template",
                "solution", "jittered", "no input", "unres.", "median", "worst", "1-stroke",
                "2-stroke", "misses");
    for (const StageFigures& f : stages) {
        std::string misses;
        for (const std::string& m : f.Misses())
            misses += (misses.empty() ? "" : ", ") + m;
        if (!f.problem.empty()) {
            // The problem text takes the place of all the figures.
            std::printf("%-5d %-10s %s\n", f.level, f.stage.c_str(), f.problem.c_str());
            continue;
        }
        std::printf(
            "%-5d %-10s %-8s %-8s %-8s %-6d %-7s %-7s %-8s %-8s %s\n", f.level, f.stage.c_str(),
            Cell(f.tallies.at(Kind::Solution)).c_str(), Cell(f.tallies.at(Kind::Jittered)).c_str(),
            Cell(f.tallies.at(Kind::NoInput)).c_str(), f.unresolved, Seconds(f.Median()).c_str(),
            Seconds(f.Worst()).c_str(), Percent(f.tallies.at(Kind::OneStroke).Rate()).c_str(),
            Percent(f.tallies.at(Kind::TwoStrokes).Rate()).c_str(), misses.c_str());
    }
}

// Stages with a problem are left out, which leaves their book incomplete, and BookDifficulties
// then gives no entry for it.
std::vector<BookDifficulty> Books(const std::vector<StageFigures>& stages) {
    std::vector<StageDifficulty> measured;
    for (const StageFigures& f : stages) {
        if (!f.problem.empty())
            continue;
        const Tally& one = f.tallies.at(Kind::OneStroke);
        const Tally& two = f.tallies.at(Kind::TwoStrokes);
        measured.push_back({f.level, one.Rate(), two.Rate(), one.Reach(), two.Reach()});
    }
    return BookDifficulties(measured);
}

Json BookLine(const BookDifficulty& b) {
    Json j;
    j["book"] = b.book;
    j["levels"] = Json::array({b.firstLevel, b.lastLevel});
    j["median"] = Json{{"oneStroke", Optional(b.oneStroke)},
                       {"twoStrokes", Optional(b.twoStrokes)},
                       {"oneStrokeReach", Optional(b.oneStrokeReach)},
                       {"twoStrokesReach", Optional(b.twoStrokesReach)}};
    // Null means there was nothing to compare with, which is not the same as false.
    j["harderThanBefore"] = b.harderThanBefore ? Json(*b.harderThanBefore) : Json(nullptr);
    return j;
}

// Three decimals, because books are ranked by reach and close ones would look equal as
// percentages: 0.412 and 0.414 would both be 41%.
std::string Share(std::optional<double> r) {
    return r ? fmt::format("{:.3f}", *r) : "-";
}

void PrintBooks(const std::vector<BookDifficulty>& books) {
    std::printf("\n%-5s %-7s %-8s %-8s %-8s %-8s %s\n", "book", "levels", "1-stroke", "2-stroke",
                "1-reach", "2-reach", "harder than the book before");
    for (const BookDifficulty& b : books)
        std::printf("%-5d %-7s %-8s %-8s %-8s %-8s %s\n", b.book,
                    fmt::format("{}-{}", b.firstLevel, b.lastLevel).c_str(),
                    Percent(b.oneStroke).c_str(), Percent(b.twoStrokes).c_str(),
                    Share(b.oneStrokeReach).c_str(), Share(b.twoStrokesReach).c_str(),
                    b.harderThanBefore ? (*b.harderThanBefore ? "yes" : "NO") : "-");
}

// Returns the exit code: 1 only under --strict. The code after each Refuse counts on it not
// returning, as it reads the first level and the parsed range without another check.
int RunBalance(const BalanceOptions& options) {
    std::map<int, std::string> levels = LevelTemplates(COMMAND);
    if (levels.empty())
        Refuse(COMMAND, "the tables have no levels");
    // The map is sorted by level, so its ends are the lowest and highest level.
    int first = levels.begin()->first, last = levels.rbegin()->first;
    if (!options.levels.empty()) {
        auto range = ParseLevelRange(options.levels);
        if (!range)
            Refuse(COMMAND, "--levels '" + options.levels +
                                "': expected A-B with 1 <= A <= B (--levels 1-20)");
        if (range->second > last)
            Refuse(COMMAND, fmt::format("--levels {}: the tables have levels 1 to {}",
                                        options.levels, last));
        std::tie(first, last) = *range;
    }

    std::vector<StageFigures> stages;
    std::vector<PlayRun> runs;
    // Grows in step with runs, and outcomes are read by the same index, so a play must be added
    // through the add function below and not to one list alone.
    std::vector<std::pair<std::size_t, Kind>> owner;  // run → stage and what it is for
    const std::string giveUp = std::to_string(RESOLVE_SECONDS);
    const int width = engine::Screen::Current().width();
    const int height = engine::Screen::Current().height();
    for (int level = first; level <= last; ++level) {
        StageFigures f;
        f.level = level;
        // A gap in the level numbers gives an empty name, which becomes the problem "no stage row"
        // below. The count check keeps the lookup from adding an entry to the map.
        f.stage = levels.count(level) ? levels[level] : "";
        for (Kind k :
             {Kind::Solution, Kind::Jittered, Kind::NoInput, Kind::OneStroke, Kind::TwoStrokes})
            f.tallies[k] = {};
        // The place this stage will take once it is pushed at the end of the loop. An index stays
        // right when the vector grows, where a pointer would not.
        const std::size_t index = stages.size();
        auto add = [&](Kind kind, std::vector<std::string> args, std::string replay) {
            // The caller's own arguments stay in front of "play", so --seed is read as an option
            // of the program and not of the subcommand.
            args.insert(args.end(), {"play", "--headless", "--level", std::to_string(level),
                                     "--max-stage-seconds", giveUp});
            runs.push_back({std::move(args), std::move(replay)});
            owner.emplace_back(index, kind);
        };
        engine::InputReplayer solution;
        const auto file = engine::Paths::AssetsDir() / "Replays" / (f.stage + ".jsonl");
        if (f.stage.empty())
            f.problem = "no stage row";
        else if (!solution.Load(file))
            f.problem = "no solution replay: " + solution.lastError();
        // The same figures on every run: the seeds, the jitter and the random attempts come
        // from the first seed and the level.
        std::mt19937 random(static_cast<std::uint32_t>(options.firstSeed) * 7919u +
                            static_cast<std::uint32_t>(level));
        // One generator, seeded with 7922 for first seed 1 and level 3 (1 * 7919 + 3), serves the
        // whole stage. The order of the calls that draw from it is therefore part of the result:
        // moving one changes the attempts after it.
        for (int i = 0; i < options.seeds; ++i) {
            const auto seed = static_cast<std::uint32_t>(options.firstSeed + i);
            // Without a loaded solution there is nothing to replay, but the no-input and random
            // plays are still queued.
            if (f.problem.empty()) {
                add(Kind::Solution, {}, Replayed(solution, seed, 0.0f, random));
                add(Kind::Jittered, {}, Replayed(solution, seed, options.jitter, random));
            }
            // No replay goes with this play, so the seed has to come on the command line.
            add(Kind::NoInput, {"--seed", std::to_string(seed)}, "");
        }
        std::uniform_int_distribution<std::uint32_t> anySeed(1, 0x7fffffff);
        // Each round adds one attempt of either kind. With --seeds 5 and --attempts 20 a stage
        // takes 3 * 5 + 2 * 20 = 55 plays.
        for (int i = 0; i < options.attempts; ++i)
            for (int strokes : {1, 2}) {
                engine::ReplayHeader header;
                header.seed = anySeed(random);
                // The strokes are drawn for this screen size, so the header must carry the same
                // one.
                header.screenWidth = width;
                header.screenHeight = height;
                std::vector<Stroke> attempt;
                for (int s = 0; s < strokes; ++s)
                    attempt.push_back(RandomStroke(random, width, height));
                add(strokes == 1 ? Kind::OneStroke : Kind::TwoStrokes, {},
                    StrokesReplay(attempt, header));
            }
        stages.push_back(std::move(f));
    }

    std::vector<PlayOutcome> outcomes;
    {
        // The enclosing block ends the pool and then the bar before any results are printed.
        ProgressBar bar(COMMAND, static_cast<int>(runs.size()));
        PlayPool pool(options.jobs);
        outcomes = pool.Run(runs, [&](int done, int) { bar.Show(done); });
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        StageFigures& f = stages[owner[i].first];
        const PlayOutcome& o = outcomes[i];
        // A play that did not run enters no tally. Only the stage's first problem is kept, as it
        // hides the figures anyway.
        if (!o.ran) {
            if (f.problem.empty())
                f.problem = "the game stopped while playing it: " + o.problem;
            continue;
        }
        // The solution belongs to the stage named in the tables, so figures from a different stage
        // would mean nothing.
        if (!o.stage.empty() && o.stage != f.stage && f.problem.empty())
            f.problem = fmt::format("level {} played {}, not {}", f.level, o.stage, f.stage);
        Tally& t = f.tallies[owner[i].second];
        ++t.plays;
        ++f.plays;
        if (o.result == "none") {
            ++f.unresolved;
            ++t.unresolved;
        }
        t.reached += o.Reached();
        if (o.Cleared()) {
            ++t.clears;
            // Jittered and random clears are left out, so the times describe the shipped solution
            // only.
            if (owner[i].second == Kind::Solution && o.stageSeconds)
                f.clearSeconds.push_back(*o.stageSeconds);
        }
    }

    int missed = 0;
    // Output into a pipe or file is JSON lines even without --json.
    const bool table = !options.json && isatty(STDOUT_FILENO) == 1;
    if (table)
        PrintTable(stages);
    for (const StageFigures& f : stages) {
        if (!table)
            std::printf("%s\n", Line(f, options).dump().c_str());
        // Counts stages, not thresholds: a stage that misses three adds one.
        missed += f.Misses().empty() ? 0 : 1;
    }
    // Without random attempts there is no difficulty to rank books by.
    const std::vector<BookDifficulty> books =
        options.attempts > 0 ? Books(stages) : std::vector<BookDifficulty>{};
    if (table && !books.empty())
        PrintBooks(books);
    // Points into books, which is const and so does not move; the message below finds a book's
    // index from its pointer.
    std::vector<const BookDifficulty*> easier;  // books not harder than the one before
    for (const BookDifficulty& b : books) {
        if (!table)
            std::printf("%s\n", BookLine(b).dump().c_str());
        // An empty optional does not equal false, so a book without a comparison is not listed
        // here.
        if (b.harderThanBefore == false)
            easier.push_back(&b);
    }
    // Flushed first so that the results come before the error lines when both streams go to one
    // place.
    std::fflush(stdout);
    bool failed = false;
    if (options.strict && missed > 0) {
        std::fprintf(stderr,
                     "lifelines: balance: %d stage(s) miss the house thresholds "
                     "(docs/stage-format.md, \"Thresholds\"), and --strict makes that an error\n",
                     missed);
        failed = true;
    }
    // A listed book has the book before it as its neighbour in the vector, and both have a reach;
    // otherwise harderThanBefore would be empty. Equal reaches count as not harder: 0.400 after
    // 0.400 fails.
    if (options.strict)
        for (const BookDifficulty* b : easier) {
            std::fprintf(stderr,
                         "lifelines: balance: book %d is not harder than book %d (median "
                         "one-stroke reach %.3f against %.3f), and --strict makes that an error\n",
                         b->book, b->book - 1, *b->oneStrokeReach,
                         *books[static_cast<std::size_t>(b - books.data()) - 1].oneStrokeReach);
            failed = true;
        }
    return failed ? 1 : 0;
}

}  // namespace

// Parsing only stores the run in chosen; the caller starts it later. The options are shared
// because the parser writes into them and the stored run reads them after this function has
// returned, and chosen must live until parsing is done.
void RegisterBalanceCommand(CLI::App& app, Command& chosen) {
    auto options = std::make_shared<BalanceOptions>();
    CLI::App* cmd = app.add_subcommand(
        "balance", "How robust and how hard each stage is: a JSON line per stage, or a table");
    cmd->add_option("--levels", options->levels, "Only these levels, A-B (default: every level)");
    cmd->add_option("--seeds", options->seeds, "Seeds each figure is measured over")
        ->check(CLI::Range(1, 1000));
    cmd->add_option("--jitter", options->jitter,
                    "Pixels (at 1080 wide) the jittered solution's strokes are drawn off by")
        ->check(CLI::Range(0.0, 200.0));
    cmd->add_option("--attempts", options->attempts,
                    "Random one-stroke and two-stroke attempts per stage, for the difficulty")
        ->check(CLI::Range(0, 10000));
    cmd->add_option("--first-seed", options->firstSeed, "The first of the seeds (then +1, +2, ...)")
        ->check(CLI::Range(0, 1 << 30));
    cmd->add_flag("--strict", options->strict,
                  "Exit 1 when a stage misses the house thresholds (docs/stage-format.md)");
    cmd->add_flag("--json", options->json, "JSON lines even on a terminal");
    cmd->add_option("--jobs", options->jobs, "Plays at once (default: every core)")
        ->check(CLI::Range(1, 256));
    cmd->callback([options, &chosen] { chosen = [options] { return RunBalance(*options); }; });
}

}  // namespace app
