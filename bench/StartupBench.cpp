// Start-up: `lifelines play --headless --frames 1 --screenshot FILE` from process start to its
// end, on a player past the first stages (so that the first frame is the lobby), with the shipped
// tables and the baked art. The screenshot is the lobby's first frame; the time includes writing
// it as a PNG. "peak_rss_MB" is the largest resident size any run reached. The same without the
// screenshot (nothing drawn) is given for comparison. "HeadlessLevel1Frames60" is what the
// solution tests, validate and the workbench pay thousands of times: process start to the end of
// a 60-frame headless play of level 1 by a new player; its "cpu_ms" counter is the process's own
// user + system time per run, which a shared machine does not inflate as it does wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path& DataDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("ll_startup_bench_" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        // A player on stage 6 with a few stars, brought in the way a player's export is.
        const std::string progress =
            R"({"currentStageType":0,"currentStageNo":6,"gold":1500,"star":12,)"
            R"("offlineEarningSave":0,"loginoutTime":0,"drawLengthLv":1,"eraserLengthLv":1,)"
            R"("offlineEarningLv":1,"selectCharacter":0,"selectPen":0,"firstCharacter":true,)"
            R"("firstPen":true,"tutorial":true,"penList":[0,1],"characterList":[0,1],)"
            R"("stageStarList":[3,3,3,2,1]})";
        const std::string exe = LL_LIFELINES_EXE;
        const std::string cmd = "printf %s '" + progress + "' | '" + exe +
                                "' cipher encrypt --pass export 2>/dev/null | '" + exe +
                                "' --data-dir '" + d.string() + "' save import >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "startup_bench: could not store the player's progress\n");
        return d;
    }();
    return dir;
}

// Runs the game once; false when it could not be started or failed. Adds the child's CPU time
// (user + system) to cpuSeconds.
bool RunOnce(const std::vector<std::string>& args, long& maxRssKb, double& cpuSeconds) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    maxRssKb = std::max(maxRssKb, usage.ru_maxrss);
    cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Run(benchmark::State& state, const std::vector<std::string>& args) {
    long maxRssKb = 0;
    double cpuSeconds = 0;
    for (auto _ : state)
        if (!RunOnce(args, maxRssKb, cpuSeconds)) {
            state.SkipWithError("lifelines play failed");
            return;
        }
    state.counters["peak_rss_MB"] = static_cast<double>(maxRssKb) / 1024.0;
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}

void Startup(benchmark::State& state, bool screenshot) {
    const fs::path data = DataDir();
    std::vector<std::string> args{
        LL_LIFELINES_EXE, "--data-dir", data.string(), "play", "--headless", "--frames", "1"};
    if (screenshot) {
        args.push_back("--screenshot");
        args.push_back((data / "lobby.png").string());
    }
    Run(state, args);
}

void BM_StartToLobbyFrame(benchmark::State& state) {
    Startup(state, true);
}
void BM_StartHeadlessNoDrawing(benchmark::State& state) {
    Startup(state, false);
}
// A new player's level 1, each run in a folder of its own that starts empty.
void BM_HeadlessLevel1Frames60(benchmark::State& state) {
    const fs::path data = DataDir() / "new-player";
    fs::remove_all(data);
    fs::create_directories(data);
    Run(state, {LL_LIFELINES_EXE, "--data-dir", data.string(), "--seed", "1", "play", "--headless",
                "--level", "1", "--frames", "60"});
}
BENCHMARK(BM_StartToLobbyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_StartHeadlessNoDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_HeadlessLevel1Frames60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(DataDir());
    return 0;
}
