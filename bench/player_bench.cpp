// Benchmarks of the reader's play loop, run in-process through the headless front-end:
// key steps per second on a menu-and-picture script, and a jump to the last label of a
// large index against the floor of reading that file once in 29-byte units.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/labels.h"
#include "issue/writer.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "player/run_reader.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDirectory(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("quendral-bench-" + name + "-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

// A menu with a picture whose choice shows a picture record and comes back: two steps
// per round.
fs::path MenuAndPictureIssue() {
  static const fs::path dir = [] {
    const fs::path d = BenchDirectory("menu");
    issue::IssueWriter w;
    w.Label("MAINMENU");
    w.Record(0);
    w.Record(issue::OpMenu,
             issue::MenuData("", {"A PICTURE", "^ QUIT"}, issue::FilledScreen(0xB1, 0x1E, "MENU")));
    w.Label("PICTURE");
    w.Record(0);
    w.Record(issue::OpShowScreen, issue::FilledScreen(0xDB, 0x4F, "PICTURE"));
    w.Record(issue::OpGoto, issue::GotoData("MAINMENU"));
    w.Label("QUIT");
    w.Record(0);
    w.Record(issue::OpQuit);
    w.WriteTo(d);
    return d;
  }();
  return dir;
}

void BM_KeySteps(benchmark::State& state) {
  const int rounds = static_cast<int>(state.range(0));
  pc::KeyScript script;
  for (int i = 0; i < rounds; ++i) {
    script.push_back({pc::ScriptKey{false, {'A'}}});
    script.push_back({pc::ScriptKey{false, {' '}}});
  }
  script.push_back({pc::ScriptKey{false, {27}}});
  const fs::path dir = MenuAndPictureIssue();
  long steps = 0;
  for (auto _ : state) {
    pc::MachineConfig config;
    config.IssueDirectory = dir.string();
    config.Printer.Path = "/dev/null";
    config.Keys = script;
    const int exit_code = quendral::RunReader(std::move(config));
    if (exit_code != 0) state.SkipWithError("the run failed");
    steps += static_cast<long>(script.size());
  }
  state.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeySteps)->Arg(2000)->Unit(benchmark::kMillisecond);

constexpr int IndexEntries = 1'000'000;

fs::path LargeIndex() {
  static const fs::path dir = [] {
    const fs::path d = BenchDirectory("index");
    issue::IssueWriter w;
    for (int i = 0; i < IndexEntries - 1; ++i) {
      w.RawLabel(1, 0, 8, fmt::format("L{:07d}", i));
    }
    w.RawLabel(1, 0, 4, "LAST");
    w.Record(issue::OpQuit);
    w.WriteTo(d);
    return d;
  }();
  return dir;
}

void BM_JumpToLastLabel(benchmark::State& state) {
  pc::MachineConfig config;
  config.IssueDirectory = LargeIndex().string();
  pc::ResetMachine(std::move(config));
  quendral::ResetGlobals();
  pc::DosReset(quendral::LabelFile, "QUENDRAL.NDX", 29);
  pc::DosReset(quendral::ScriptFile, "QUENDRAL.DAT", 1);
  quendral::LabelString name;
  name.Assign(std::string_view("LAST"));
  for (auto _ : state) {
    quendral::JumpToName(name);
    benchmark::DoNotOptimize(quendral::CurrentRecord);
  }
  quendral::ResetGlobals();
  state.SetItemsProcessed(state.iterations() * IndexEntries);
}
BENCHMARK(BM_JumpToLastLabel)->Unit(benchmark::kMillisecond);

// The floor: the same file read from start to end in 29-byte units by one buffered loop.
void BM_ReadIndexFloor(benchmark::State& state) {
  const std::string path = (LargeIndex() / "QUENDRAL.NDX").string();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::array<unsigned char, 29> entry{};
    long sum = 0;
    while (std::fread(entry.data(), 1, entry.size(), f) == entry.size()) sum += entry[8];
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * IndexEntries);
}
BENCHMARK(BM_ReadIndexFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
