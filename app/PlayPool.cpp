/*
 * Plays a batch of runs in child processes and gathers what each one left behind. Run gives every
 * play a folder under one temporary pool, keeps up to jobs_ children alive, and waits for
 * whichever ends first. The child's pid leads back to its run, and Collect turns the files in its
 * folder into a PlayOutcome before the folder is deleted. One thread does all of this, so the
 * shared map needs no lock and `done` is called between waits.
 */
#include "app/PlayPool.h"

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#include "app/ChildProcess.h"
#include "app/ScratchProfile.h"
#include "engine/core/Paths.h"

namespace app {

namespace fs = std::filesystem;

int CoreCount() {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Zero or a negative number means every core, so jobs_ is at least 1 and the loop in Run can start
// something.
PlayPool::PlayPool(int jobs) : jobs_(jobs > 0 ? jobs : CoreCount()) {}

namespace {

struct Running {
    std::size_t index = 0;
    fs::path folder;
};

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Reads what a finished play left in its folder.
PlayOutcome Collect(const fs::path& folder, int status) {
    PlayOutcome outcome;
    // The summary counts, whatever the exit status says about the result.
    auto summary = nlohmann::json::parse(FirstLine(folder / "out.json"), nullptr, false);
    // With exceptions off, a failed parse gives a discarded value, which is not an object, so an
    // empty or cut-off out.json ends up here too.
    if (!summary.is_object() || !summary.contains("result")) {
        std::string why = FirstLine(folder / "err.txt");
        if (why.empty())
            why = WIFSIGNALED(status) ? fmt::format("stopped by signal {}", WTERMSIG(status))
                                      : fmt::format("exit status {}", WEXITSTATUS(status));
        outcome.problem = why;
        return outcome;
    }
    outcome.ran = true;
    outcome.result = summary.value("result", std::string());
    outcome.stage = summary.value("template", std::string());
    outcome.level = summary.value("level", 0);
    outcome.frames = summary.value("frames", 0);
    // Stays unset when the summary has no number here, so a missing time is not mistaken for zero
    // seconds.
    if (auto s = summary.find("stageSeconds"); s != summary.end() && s->is_number())
        outcome.stageSeconds = s->get<double>();
    if (auto books = summary.find("books"); books != summary.end() && books->is_object()) {
        const double need = books->value("m_passNeedCount", 0);
        // Both lists count towards the demand: 25 and 5 against a need of 40 give 0.75, and 50 in
        // all is capped at 1. Without a positive need, arrived stays 0 and nothing is divided by
        // zero.
        const double home = books->value("m_goalHumanList", 0) + books->value("m_dieZombieList", 0);
        if (need > 0)
            outcome.arrived = std::min(1.0, home / need);
    }
    outcome.summary = std::move(summary);
    return outcome;
}

}  // namespace

std::vector<PlayOutcome> PlayPool::Run(const std::vector<PlayRun>& runs,
                                       const std::function<void(int, int)>& done) {
    std::vector<PlayOutcome> outcomes(runs.size());
    TempFolder pool("plays");
    if (!pool) {
        for (PlayOutcome& o : outcomes)
            o.problem = "cannot make a folder to play in";
        return outcomes;
    }
    const std::string assets = engine::Paths::AssetsDir().string();
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    int finished = 0;

    auto start = [&](std::size_t i) {
        const fs::path folder = pool.path() / std::to_string(i);
        std::error_code ec;
        fs::create_directories(folder, ec);
        // Global options come first, then the run's own arguments with the subcommand, so the
        // --replay appended last belongs to that subcommand.
        std::vector<std::string> args = {"--assets", assets, "--data-dir",
                                         (folder / "data").string()};
        args.insert(args.end(), runs[i].args.begin(), runs[i].args.end());
        if (!runs[i].replay.empty()) {
            const fs::path file = folder / "replay.jsonl";
            // The temporary stream closes at the end of this statement, so the whole replay is on
            // disk before the child starts.
            std::ofstream(file, std::ios::binary) << runs[i].replay;
            args.push_back("--replay");
            args.push_back(file.string());
        }
        const pid_t pid = SpawnLifelines(args, folder / "out.json", folder / "err.txt");
        // A failed start still counts as finished, so the progress reaches the total.
        if (pid < 0) {
            outcomes[i].problem = "cannot start the game to play it";
            ++finished;
            if (done)
                done(finished, static_cast<int>(runs.size()));
            return;
        }
        running[pid] = {i, folder};
    };

    while (next < runs.size() || !running.empty()) {
        // Fills the free places: with 4 jobs and 10 runs, 0 to 3 start at once and one more
        // follows each exit.
        while (next < runs.size() && static_cast<int>(running.size()) < jobs_)
            start(next++);
        // Empty here means the last starts failed and no runs are left, so the loop condition ends
        // the loop.
        if (running.empty())
            continue;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0)
            break;  // no child left to wait for
        auto it = running.find(pid);
        if (it == running.end())
            continue;
        // Children end in any order; the stored index puts each outcome in its run's place.
        outcomes[it->second.index] = Collect(it->second.folder, status);
        std::error_code ec;
        fs::remove_all(it->second.folder, ec);
        running.erase(it);
        ++finished;
        if (done)
            done(finished, static_cast<int>(runs.size()));
    }
    return outcomes;
}

ProgressBar::ProgressBar(std::string label, int total)
    : label_(std::move(label)), total_(total), shown_(isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
    if (shown_)
        std::fprintf(stderr, "\r\033[K");
}

void ProgressBar::Show(int done, const std::string& note) {
    if (!shown_)
        return;
    constexpr int WIDTH = 30;
    // Whole cells, rounded down: 7 of 20 fills 10 of the 30. The cap keeps the dot count below
    // from going negative if done passes the total.
    const int filled = total_ > 0 ? std::min(WIDTH, done * WIDTH / total_) : 0;
    std::fprintf(stderr, "\r\033[K%s [%s%s] %d/%d %s", label_.c_str(),
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(WIDTH - filled), '.').c_str(), done, total_,
                 note.c_str());
    std::fflush(stderr);
}

}  // namespace app
