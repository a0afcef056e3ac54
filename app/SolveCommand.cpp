#include "app/SolveCommand.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/HouseThresholds.h"
#include "app/LevelTemplates.h"
#include "app/PlayPool.h"
#include "app/Strokes.h"
#include "engine/core/FileIO.h"
#include "engine/core/Random.h"
#include "engine/services/Screen.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector2;

struct SolveOptions {
    int level = 0;
    int strokes = 2;
    int seeds = 8;
    double budget = 180.0;
    float jitter = 12.0f;
    std::string out;
    int jobs = 0;
    int maxPlays = 0;  // 0: only the budget stops it
    std::string from;  // a replay whose strokes start the search beside the random ones
};

// Each stroke is searched as three points, start, middle and end, so refinement can bend it.
constexpr int STROKE_POINTS = 3;
// Candidates kept between rounds of refinement.
constexpr std::size_t ELITE = 4;
// A candidate that clears at every seed is played at --seeds more, up to this many times over.
constexpr std::size_t SEED_ROUNDS = 3;
// Rounds of refinement without a better candidate before random starts are tried again.
constexpr int STALE_ROUNDS = 12;

struct Candidate {
    std::vector<Stroke> strokes;
    int plays = 0;
    int clears = 0;
    double clearSeconds = 0.0;  // summed over the clears
    double arrived = 0.0;       // summed over the plays
    std::uint32_t clearSeed = 0;

    double Rate() const { return plays ? static_cast<double>(clears) / plays : 0.0; }
    double MeanClear() const { return clears ? clearSeconds / clears : 0.0; }
    double MeanArrived() const { return plays ? arrived / plays : 0.0; }
    // Clear rate first; then, among equals, the faster clear, or for those that never clear,
    // the one that brought more runners home.
    bool Beats(const Candidate& other) const {
        if (Rate() != other.Rate())
            return Rate() > other.Rate();
        if (clears && other.clears)
            return MeanClear() < other.MeanClear();
        return MeanArrived() > other.MeanArrived();
    }
};

class Solver {
  public:
    Solver(const SolveOptions& options)
        : options_(options),
          pool_(options.jobs),
          random_(engine::Random::Global().seed()),
          width_(engine::Screen::Current().width()),
          height_(engine::Screen::Current().height()) {
        seeds_ = NewSeeds(options.seeds);
    }

    int Run();

  private:
    engine::ReplayHeader Header(std::uint32_t seed) const {
        engine::ReplayHeader h;
        h.seed = seed;
        h.screenWidth = width_;
        h.screenHeight = height_;
        h.level = options_.level;
        h.stage = stage_;
        return h;
    }

    PlayRun Run(const Candidate& c, std::uint32_t seed, bool jittered) {
        PlayRun run;
        run.args = {"play", "--headless", "--max-stage-seconds", std::to_string(RESOLVE_SECONDS)};
        std::string text = StrokesReplay(c.strokes, Header(seed));
        if (jittered) {
            engine::InputReplayer replay;
            replay.Parse(text, "candidate");
            text = Replayed(replay, seed, options_.jitter, random_);
        }
        run.replay = std::move(text);
        return run;
    }

    // Plays every candidate at the given seeds (and jittered at the same seeds when --jitter
    // is set), adding to its figures.
    void Score(std::vector<Candidate>& cs, const std::vector<std::uint32_t>& seeds) {
        std::vector<PlayRun> runs;
        const bool jitter = options_.jitter > 0.0f;
        for (const Candidate& c : cs)
            for (std::uint32_t s : seeds) {
                runs.push_back(Run(c, s, false));
                if (jitter)
                    runs.push_back(Run(c, s, true));
            }
        auto outcomes = pool_.Run(runs);
        plays_ += static_cast<int>(runs.size());
        std::size_t k = 0;
        for (Candidate& c : cs)
            for (std::uint32_t s : seeds)
                for (int j = 0; j < (jitter ? 2 : 1); ++j) {
                    const PlayOutcome& o = outcomes[k++];
                    if (!o.ran && problem_.empty())
                        problem_ = o.problem;
                    ran_ += o.ran ? 1 : 0;
                    ++c.plays;
                    c.arrived += o.Reached();
                    if (o.Cleared()) {
                        ++c.clears;
                        c.clearSeconds += o.stageSeconds.value_or(0.0);
                        if (!c.clearSeed && j == 0)
                            c.clearSeed = s;
                    }
                }
    }

    Candidate RandomCandidate(int strokes) {
        Candidate c;
        for (int i = 0; i < strokes; ++i)
            c.strokes.push_back(RandomStroke(random_, width_, height_, STROKE_POINTS));
        return c;
    }

    Candidate Mutant(const Candidate& parent, float sigma) {
        Candidate c;
        c.strokes = parent.strokes;
        std::normal_distribution<float> step(0.0f, sigma * static_cast<float>(width_));
        std::uniform_int_distribution<int> pick(0, 2);
        for (Stroke& s : c.strokes)
            for (Vector2& p : s.points)
                // Move some of the points: a third of the time one alone, else all of them.
                if (pick(random_) != 0)
                    p = ClampToArea({p.x + step(random_), p.y + step(random_)}, width_, height_);
        return c;
    }

    std::vector<std::uint32_t> NewSeeds(int count) {
        std::uniform_int_distribution<std::uint32_t> seed(1, 0x7fffffff);
        std::vector<std::uint32_t> out;
        for (int i = 0; i < count; ++i)
            out.push_back(seed(random_));
        return out;
    }

    bool Perfect(const Candidate& c) const { return c.plays > 0 && c.clears == c.plays; }
    bool OutOfTime() const {
        return (options_.maxPlays > 0 && plays_ >= options_.maxPlays) ||
               std::chrono::duration<double>(Clock::now() - started_).count() >= options_.budget;
    }
    double Elapsed() const {
        return std::chrono::duration<double>(Clock::now() - started_).count();
    }

    void Say(const std::string& line) const { std::fprintf(stderr, "solve: %s\n", line.c_str()); }
    std::string Figures(const Candidate& c) const {
        return fmt::format("{} stroke(s), clears {}/{}{}", c.strokes.size(), c.clears, c.plays,
                           c.clears ? fmt::format(", mean clear {:.1f} s", c.MeanClear()) : "");
    }

    const SolveOptions& options_;
    PlayPool pool_;
    std::mt19937 random_;
    int width_, height_;
    std::vector<std::uint32_t> seeds_;
    Clock::time_point started_ = Clock::now();
    int plays_ = 0;
    int ran_ = 0;
    std::string stage_;
    std::string problem_;
};

int Solver::Run() {
    const std::map<int, std::string> levels = LevelTemplates("solve");
    if (!levels.count(options_.level))
        Refuse("solve", fmt::format("--level {}: the tables have levels 1 to {}", options_.level,
                                    levels.empty() ? 0 : levels.rbegin()->first));
    stage_ = levels.at(options_.level);
    // Said before minutes of search, not after; a file made only to check is removed again.
    const std::string out = options_.out.empty() ? stage_ + ".jsonl" : options_.out;
    std::error_code ec;
    const bool existed = std::filesystem::exists(out, ec);
    if (!std::ofstream(out, std::ios::binary | std::ios::app))
        Refuse("solve", "cannot write " + out);
    struct RemoveUnwritten {
        std::string file;
        bool keep;
        ~RemoveUnwritten() {
            std::error_code e;
            if (!keep)
                std::filesystem::remove(file, e);
        }
    } unwritten{out, existed};
    const int batch = std::max(8, pool_.jobs() * 2);
    std::vector<Candidate> elite;
    auto keep = [&](std::vector<Candidate>& found) {
        elite.insert(elite.end(), found.begin(), found.end());
        std::stable_sort(elite.begin(), elite.end(),
                         [](const Candidate& a, const Candidate& b) { return a.Beats(b); });
        if (elite.size() > ELITE)
            elite.resize(ELITE);
    };

    // Random starts: one seed each to screen them, fewer strokes first; the ones that clear (or
    // come nearest) are played at every seed.
    int round = 0;
    auto randomRound = [&] {
        std::vector<Candidate> starts;
        for (int i = 0; i < batch; ++i)
            starts.push_back(RandomCandidate(1 + (round * batch + i) % options_.strokes));
        Score(starts, {seeds_.front()});
        if (ran_ == 0)
            Refuse("solve", "the game stopped while playing a candidate: " + problem_);
        std::stable_sort(starts.begin(), starts.end(),
                         [](const Candidate& a, const Candidate& b) { return a.Beats(b); });
        std::vector<Candidate> promising;
        for (Candidate& c : starts)
            if (c.clears || promising.size() < 2)
                promising.push_back(Candidate{c.strokes});
        if (promising.size() > ELITE)
            promising.resize(ELITE);
        Score(promising, seeds_);
        keep(promising);
    };
    if (!options_.from.empty()) {
        engine::InputReplayer replay;
        if (!replay.Load(options_.from))
            Refuse("solve", "--from: " + replay.lastError());
        Candidate start;
        for (Stroke stroke : StrokesOf(replay)) {
            // A straight stroke gets a middle point, so refinement may bend it.
            if (stroke.points.size() == 2)
                stroke.points.insert(stroke.points.begin() + 1,
                                     {(stroke.points[0].x + stroke.points[1].x) / 2,
                                      (stroke.points[0].y + stroke.points[1].y) / 2});
            start.strokes.push_back(std::move(stroke));
        }
        if (start.strokes.empty())
            Refuse("solve", "--from " + options_.from + ": the replay draws no stroke");
        std::vector<Candidate> from{start};
        Score(from, seeds_);
        keep(from);
        Say(fmt::format("--from {}: {}", options_.from, Figures(elite.front())));
    }
    while (!OutOfTime()) {
        randomRound();
        ++round;
        // Two rounds at least, so that the refinement starts from the better of a few basins.
        if (round >= 2 && !elite.empty() && elite.front().clears)
            break;
        if (round >= 3 && !elite.empty() && elite.front().MeanArrived() > 0.0)
            break;  // near misses to refine
    }
    if (elite.empty())
        Refuse("solve", "no candidate was played within the budget");
    Say(fmt::format("level {} is {}; best of {} random start(s): {}", options_.level, stage_,
                    round * batch, Figures(elite.front())));

    // Refinement: each round, mutants of the best few, played at every seed; the spread of the
    // moves narrows while nothing better turns up.
    float sigma = 0.05f;
    int stale = 0;
    const std::size_t mostSeeds = static_cast<std::size_t>(options_.seeds) * SEED_ROUNDS;
    while (!OutOfTime()) {
        if (Perfect(elite.front())) {
            // Clearing at every seed so far may be luck: play the best at as many seeds again.
            if (seeds_.size() >= mostSeeds)
                break;
            std::vector<std::uint32_t> more = NewSeeds(options_.seeds);
            seeds_.insert(seeds_.end(), more.begin(), more.end());
            Score(elite, more);
            std::vector<Candidate> none;
            keep(none);
            Say(fmt::format("{:.0f} s: at {} seeds: {}", Elapsed(), seeds_.size(),
                            Figures(elite.front())));
            continue;
        }
        std::vector<Candidate> mutants;
        for (int i = 0; i < std::max(2, batch / static_cast<int>(seeds_.size())); ++i)
            mutants.push_back(Mutant(elite[static_cast<std::size_t>(i) % elite.size()], sigma));
        const Candidate before = elite.front();
        Score(mutants, seeds_);
        keep(mutants);
        if (elite.front().Beats(before)) {
            stale = 0;
            Say(fmt::format("{:.0f} s: {}", Elapsed(), Figures(elite.front())));
        } else if (++stale < STALE_ROUNDS) {
            sigma = std::max(0.008f, sigma * 0.8f);
        } else {
            // Stuck near one answer: look elsewhere again, with wide moves.
            ++round;
            randomRound();
            sigma = 0.05f;
            stale = 0;
        }
    }

    Candidate best = elite.front();
    if (!best.clears)
        Refuse("solve",
               fmt::format("nothing that clears level {} was found in {:.0f} s ({} plays); "
                           "best brought {:.0f}% of the demand home",
                           options_.level, Elapsed(), plays_, best.MeanArrived() * 100));

    // How robust it is, at seeds the search never saw.
    const std::vector<std::uint32_t> fresh = NewSeeds(std::max(options_.seeds, 10));
    std::vector<Candidate> check{Candidate{best.strokes}};
    Score(check, fresh);
    const Candidate& robust = check.front();

    {
        // Through a file beside it, so a failed write never costs a solution already there;
        // a device or pipe given as --out is written straight.
        const bool regular = std::filesystem::is_regular_file(out, ec);
        const std::string target = regular ? out + ".part" : out;
        std::string why;
        if (!engine::WriteWholeFile(target, StrokesReplay(best.strokes, Header(best.clearSeed)),
                                    why))
            Refuse("solve", target + " " + why);
        if (regular) {
            std::filesystem::rename(target, out, ec);
            if (ec) {
                std::filesystem::remove(target, ec);
                Refuse("solve", "cannot replace " + out);
            }
        }
        unwritten.keep = true;
    }
    Say(
        fmt::format("found {} in {:.0f} s ({} plays): {}; at {} new seeds{}: clears {}/{}, mean "
                    "clear {:.1f} s; written to {}",
                    stage_, Elapsed(), plays_, Figures(best), fresh.size(),
                    options_.jitter > 0 ? fmt::format(" (with {} px jitter)", options_.jitter) : "",
                    robust.clears, robust.plays, robust.MeanClear(), out));
    nlohmann::ordered_json j;
    j["level"] = options_.level;
    j["template"] = stage_;
    j["strokes"] = best.strokes.size();
    j["searchSeeds"] = best.plays;
    j["searchClears"] = best.clears;
    j["checkPlays"] = robust.plays;
    j["checkClears"] = robust.clears;
    j["jitter"] = options_.jitter;
    j["meanClearSeconds"] = robust.MeanClear();
    j["seconds"] = Elapsed();
    j["plays"] = plays_;
    j["replay"] = out;
    return PrintJson(j);
}

}  // namespace

void RegisterSolveCommand(CLI::App& app, Command& chosen) {
    auto options = std::make_shared<SolveOptions>();
    CLI::App* cmd = app.add_subcommand(
        "solve", "Search for strokes that clear a level's stage; write them as a solution replay");
    cmd->add_option("--level", options->level, "The level to solve (from 1)")
        ->required()
        ->check(CLI::Range(1, 100000));
    cmd->add_option("--strokes", options->strokes, "Strokes to search with, at most (1 to 3)")
        ->check(CLI::Range(1, 3));
    cmd->add_option("--seeds", options->seeds, "Seeds every candidate is played at")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--budget", options->budget, "Seconds of wall time to search for")
        ->check(CLI::Range(1.0, 86400.0));
    cmd->add_option("--jitter", options->jitter,
                    "Also play every candidate drawn off by up to this many pixels (at 1080 wide)")
        ->check(CLI::Range(0.0, 200.0));
    cmd->add_option("--out", options->out, "The replay to write (default: TEMPLATE.jsonl here)");
    cmd->add_option("--jobs", options->jobs, "Plays at once (default: every core)")
        ->check(CLI::Range(1, 256));
    cmd->add_option("--from", options->from,
                    "Also start from the strokes of this replay (the shipped solution, say)");
    cmd->add_option("--max-plays", options->maxPlays,
                    "Stop searching after about this many plays, whatever the budget left")
        ->check(CLI::Range(1, 100000000));
    cmd->callback([options, &chosen] { chosen = [options] { return Solver(*options).Run(); }; });
}

}  // namespace app
