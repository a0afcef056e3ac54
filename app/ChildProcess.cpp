/*
 * Runs this executable again as a child process and collects its end. SpawnLifelines does the
 * starting; ChildProcess holds the process id, which is positive from a good Start until Poll or
 * Wait has collected the child.
 */
#include "app/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

extern char** environ;

namespace app {

// Blocks until a running child has ended.
ChildProcess::~ChildProcess() {
    Stop();
}

pid_t SpawnLifelines(const std::vector<std::string>& args, const std::filesystem::path& out,
                     const std::filesystem::path& err) {
    std::vector<std::string> owned = {"lifelines"};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into owned, which must not change or go before the spawn.
    for (std::string& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // Failure comes back as a nonzero error number, not as -1.
    const int spawned =
        posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

bool ChildProcess::Start(const std::vector<std::string>& args, const std::filesystem::path& out,
                         const std::filesystem::path& err) {
    if (running())
        return false;
    const pid_t pid = SpawnLifelines(args, out, err);
    if (pid < 0)
        return false;
    pid_ = pid;
    return true;
}

std::optional<int> ChildProcess::Poll() {
    if (!running())
        return std::nullopt;
    int status = 0;
    // With WNOHANG this is 0 while the child runs. A collected child is forgotten, so its status
    // is reported once, in raw form for ExitCode.
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return std::nullopt;
    pid_ = -1;
    return status;
}

// Gives 0 when no child is running.
int ChildProcess::Wait() {
    int status = 0;
    if (running())
        waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

void ChildProcess::Stop() {
    if (!running())
        return;
    kill(pid_, SIGTERM);
    Wait();
}

int ChildProcess::ExitCode(int status) {
    // Exit code 3 stays 3; an end by SIGTERM (15) gives 143.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace app
