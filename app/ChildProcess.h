#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A program of this executable started in the background (`lifelines ARGS`), its standard
// input from /dev/null and its output and errors into files, for the tools that run a game or
// a search beside the window without stopping it.
class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `lifelines args...`; false when it could not be started.
    bool Start(const std::vector<std::string>& args, const std::filesystem::path& out,
               const std::filesystem::path& err);
    bool running() const { return pid_ > 0; }
    // The exit status once it has ended (at once, without waiting); none while it runs.
    std::optional<int> Poll();
    // Waits for the end; the exit status.
    int Wait();
    // Ends it (SIGTERM, then waits).
    void Stop();

    // The status as an exit code: the code it exited with, or 128 + the signal that ended it.
    static int ExitCode(int status);

  private:
    pid_t pid_ = -1;
};

// Starts `lifelines args...` (this executable again) with its standard input from /dev/null and
// its output and errors into the files; its process id, or -1 when it could not be started. The
// caller waits for it.
pid_t SpawnLifelines(const std::vector<std::string>& args, const std::filesystem::path& out,
                     const std::filesystem::path& err);

// The first line of a file, or empty.
std::string FirstLine(const std::filesystem::path& file);

}  // namespace app
