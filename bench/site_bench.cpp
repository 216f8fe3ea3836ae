// A whole site: `quendral-issue site` over a collection of generated issues (a title screen,
// a main menu and three articles of several pages each), against a floor measured in the
// same run: the same issues exported one after another in this process (what the site
// cannot do without). Counters: issues per second per core (issues over the CPU time of the
// site and its workers), the same of the bare exports, and the ratio of the two CPU times;
// subject_us and floor_us are the wall times (the site's with its workers in parallel).
// The second benchmark is the peak memory of the site's own process (its workers apart) for
// a small and a ten times larger collection: it stays flat, as the issues are never all
// held at once.
//
// QUENDRAL_BENCH_SMOKE=1 (scripts/bench-smoke) makes the collections tiny.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "export/issue_export.h"
#include "floor_ratio.h"
#include "issue/writer.h"
#include "tools/issue/commands.h"
#include "tools/issue/export_command.h"
#include "tools/issue/issue_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int Workers = 4;

// CPU seconds (user and system) of this process and of its children that have ended.
double CpuSeconds() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  return total;
}

bool Smoke() {
  const char* smoke = std::getenv("QUENDRAL_BENCH_SMOKE");
  return smoke != nullptr && std::string(smoke) == "1";
}

issue::IssueFiles GeneratedIssue(int number) {
  issue::IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB1, 0x13));
  w.Record(issue::OpShowScreen,
           issue::FilledScreen(' ', 0x1F, fmt::format("THE MAGAZINE, ISSUE {}", number)));
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu, issue::MenuData("", {"A FIRST", "B SECOND", "C THIRD", "^ QUIT"},
                                          issue::FilledScreen(0xB1, 0x17, "CONTENTS")));
  for (const char* label : {"FIRST", "SECOND", "THIRD"}) {
    w.Label(label);
    w.Record(0);
    std::string text = fmt::format("{} ARTICLE OF ISSUE {}\r\n", label, number);
    for (int line = 0; line < 60; ++line) {
      text += fmt::format("Line {} of issue {}: words about screens, menus and lists.\r\n", line,
                          number);
    }
    w.Record(issue::OpList, issue::ListData(text, "MAINMENU"));
  }
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w.Build();
}

struct Collection {
  fs::path Root;
  fs::path Source;
  explicit Collection(int issues) {
    Root = fs::temp_directory_path() / fmt::format("quendral-site-bench-{}-{}", getpid(), issues);
    Source = Root / "src";
    for (int i = 1; i <= issues; ++i) {
      if (!issue_tool::SaveIssue(Source / fmt::format("issue-{:03}", i), GeneratedIssue(i)).empty())
        std::abort();
    }
  }
  ~Collection() {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;
};

int MakeSite(const Collection& c, const fs::path& out) {
  std::ostringstream text;
  return issue_tool::RunTool(
      {"site", c.Source.string(), out.string(), "--jobs", std::to_string(Workers)}, text, text);
}

void BM_SiteAgainstExportsAlone(benchmark::State& state) {
  const int issues = Smoke() ? 2 : static_cast<int>(state.range(0));
  const Collection c(issues);
  const fs::path out = c.Root / "site";
  const fs::path exports = c.Root / "exports";
  bool failed = false;
  double site_cpu_s = 0;
  double floor_cpu_s = 0;
  bench::AgainstFloor(
      state, bench::Clock::Wall,
      [&] {
        const double start = CpuSeconds();
        if (MakeSite(c, out) != issue_tool::ExitOk) failed = true;
        site_cpu_s = CpuSeconds() - start;
      },
      [&] {
        const double start = CpuSeconds();
        for (int i = 1; i <= issues; ++i) {
          const auto loaded = issue_tool::LoadIssue(c.Source / fmt::format("issue-{:03}", i));
          std::string error;
          const issue_tool::IssueView view(loaded.Files);
          const auto plan = issue_tool::PlanExport(view, "Issue", std::nullopt, error);
          const auto result = screen_export::ExportIssue(plan, exports / std::to_string(i), {});
          if (!result.Error.empty()) failed = true;
        }
        floor_cpu_s = CpuSeconds() - start;
      },
      [&] {
        std::error_code ec;
        fs::remove_all(out, ec);
        fs::remove_all(exports, ec);
      });
  if (failed) state.SkipWithError("the site or an export failed");
  // Per core: issues over the CPU time the site and its workers used (the wall time on a
  // busy machine says more about the other processes than about the site).
  state.counters["issues"] = issues;
  state.counters["issues_per_s_per_core"] = site_cpu_s > 0 ? issues / site_cpu_s : 0;
  state.counters["floor_issues_per_s"] = floor_cpu_s > 0 ? issues / floor_cpu_s : 0;
  state.counters["cpu_ratio"] = floor_cpu_s > 0 ? site_cpu_s / floor_cpu_s : 0;
}
BENCHMARK(BM_SiteAgainstExportsAlone)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak resident size of a process that makes the site (its workers are not counted).
long SiteProcessPeakKib(const Collection& c) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    MakeSite(c, c.Root / "site");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long kib = usage.ru_maxrss;
    if (write(fds[1], &kib, sizeof kib) != sizeof kib) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  long kib = -1;
  if (read(fds[0], &kib, sizeof kib) != sizeof kib) kib = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return kib;
}

void BM_SitePeakMemorySmallAndLarge(benchmark::State& state) {
  const int small = Smoke() ? 2 : 20;
  const int large = Smoke() ? 4 : 200;
  long small_kib = 0;
  long large_kib = 0;
  for (auto _ : state) {
    const Collection a(small);
    small_kib = SiteProcessPeakKib(a);
    const Collection b(large);
    large_kib = SiteProcessPeakKib(b);
  }
  if (small_kib <= 0 || large_kib <= 0) state.SkipWithError("the site's process failed");
  state.counters["issues_small"] = small;
  state.counters["issues_large"] = large;
  state.counters["peak_kib_small"] = static_cast<double>(small_kib);
  state.counters["peak_kib_large"] = static_cast<double>(large_kib);
  state.counters["ratio"] =
      small_kib > 0 ? static_cast<double>(large_kib) / static_cast<double>(small_kib) : 0;
}
BENCHMARK(BM_SitePeakMemorySmallAndLarge)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
