// Start-up: the reader as a process that plays one screen from a folder and ends, against
// the floor of a native program that writes one screen and ends. They run in turn, many
// times; the figure is the CPU time (user and system) the kernel accounts to each child.
// ratio is against that program as a C++ compiler links it by default (against the shared
// C library); ratio_whole against the same program linked whole, as the reader is, which
// leaves only the reader's own work above the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "issue/writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The child's CPU seconds, or a negative number when it could not run or failed.
double RunForCpu(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_StartUpAgainstOneScreenProgram(benchmark::State& state) {
  const fs::path dir =
      fs::temp_directory_path() / ("quendral-bench-start-" + std::to_string(getpid()));
  issue::IssueWriter w;
  w.Record(issue::OpShowScreen, issue::FilledScreen(0xB1, 0x1E, "ONE SCREEN"));
  w.Record(issue::OpQuit);
  w.WriteTo(dir);
  const std::vector<std::string> reader = {QUENDRAL_READER, "--headless",  "--keys",    "X",
                                           "--snapshots",   "/dev/stdout", dir.string()};
  const std::vector<std::string> floor = {QUENDRAL_FLOOR_ONE_SCREEN};
  const std::vector<std::string> floor_whole = {QUENDRAL_FLOOR_ONE_SCREEN_WHOLE};
  // The kernel accounts CPU in ticks of scheduling: sums over all runs, not medians.
  double a = 0;
  double b = 0;
  double c = 0;
  double runs = 0;
  for (auto _ : state) {
    const double reader_s = RunForCpu(reader);
    const double floor_s = RunForCpu(floor);
    const double floor_whole_s = RunForCpu(floor_whole);
    if (reader_s < 0 || floor_s < 0 || floor_whole_s < 0) {
      state.SkipWithError("a command failed");
      break;
    }
    a += reader_s;
    b += floor_s;
    c += floor_whole_s;
    runs += 1;
  }
  state.counters["subject_us"] = runs > 0 ? a / runs * 1e6 : 0;
  state.counters["floor_us"] = runs > 0 ? b / runs * 1e6 : 0;
  state.counters["floor_whole_us"] = runs > 0 ? c / runs * 1e6 : 0;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  state.counters["ratio_whole"] = c > 0 ? a / c : 0;
  fs::remove_all(dir);
}
BENCHMARK(BM_StartUpAgainstOneScreenProgram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
