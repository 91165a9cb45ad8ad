// Process start to the first frame, headless: the game binary is started with --frames 1 on a
// fresh data directory (a new game is created and saved on the way) and waited for, without the
// store platform so that its login screen does not hold the run. Also reports the largest
// resident memory the process reached.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    const std::string game = std::string(SEAL_BINARY_DIR) + "/seal-museum";
    const fs::path dir = fs::path(SEAL_BINARY_DIR) / "bench-tmp" / "startup";
    long maxRssKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<std::string> args = {
            game,         "--headless", "--no-taptap", "--frames", std::to_string(state.range(0)),
            "--data-dir", dir.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        state.ResumeTiming();

        pid_t pid = 0;
        if (posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game binary");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);

        state.PauseTiming();
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
        maxRssKb = std::max(maxRssKb, usage.ru_maxrss);
        state.ResumeTiming();
    }
    state.counters["maxRSS_MB"] = static_cast<double>(maxRssKb) / 1024.0;
}
// One frame: start-up to the first frame. 300 frames: the login, the load and the museum shown.
BENCHMARK(BM_StartToFirstFrameHeadless)->Arg(1)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
