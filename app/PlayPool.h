#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One headless play, run as `lifelines [global options] ARGS` in a program of its own.
struct PlayRun {
    // Global options and the subcommand with its options: {"--seed", "3", "play", ...}.
    std::vector<std::string> args;
    // When set, written to a file of the run's own whose path is appended as "--replay FILE".
    std::string replay;
};

struct PlayOutcome {
    bool ran = false;     // the program printed its summary
    std::string problem;  // else what went wrong (its first line on stderr)
    std::string result;   // "clear", "fail" or "none"
    std::string stage;    // the template played
    int level = 0;
    int frames = 0;
    std::optional<double> stageSeconds;  // from the stage's start to its result
    // Runners home as a share of the demand (the books' goal list over m_passNeedCount): how
    // near a play that did not clear came.
    double arrived = 0.0;
    nlohmann::json summary;  // the play's whole summary, when it printed one
    bool Cleared() const { return ran && result == "clear"; }
    // How much of the demand the play brought home: 1 for a clear, else `arrived`.
    double Reached() const { return Cleared() ? 1.0 : arrived; }
};

// The number of plays run at once when the user does not say: every core.
int CoreCount();

// Runs plays in worker processes, `jobs` at a time. The game's managers are singletons of the
// process, so each play gets a program of its own: a fresh game, frames from 1, a new player's
// save in a folder of its own, exactly as `lifelines play` run by hand.
class PlayPool {
  public:
    explicit PlayPool(int jobs);

    // Every run's outcome, in the order given; `done` is told after each run ends.
    std::vector<PlayOutcome> Run(const std::vector<PlayRun>& runs,
                                 const std::function<void(int done, int total)>& done = {});

    int jobs() const { return jobs_; }

  private:
    int jobs_;
};

// A progress bar on stderr while it is a terminal; silent otherwise.
class ProgressBar {
  public:
    ProgressBar(std::string label, int total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(int done, const std::string& note = "");
    void AddToTotal(int more) { total_ += more; }

  private:
    std::string label_;
    int total_;
    bool shown_;
};

}  // namespace app
