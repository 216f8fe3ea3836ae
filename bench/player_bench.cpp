// Benchmarks of the reader's play loop, run in-process through the headless front-end:
// key steps per second on a menu-and-picture script; a menu-and-list tour played from a
// folder on the machine's disk against the same tour on tmpfs; the tour writing snapshots
// against the tour without them; and a jump to the last label of a large index against the
// floor of reading that file once in large blocks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "floor_ratio.h"
#include "pc/frames.h"

#include "core/globals.h"
#include "core/labels.h"
#include "issue/writer.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "player/run_reader.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDirectory(const std::string& name) {
  return bench::TemporaryFolder(name);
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

// A menu of a list article of ten pages and a picture; the tour reads the article to its
// end, goes back to the menu, shows the picture and comes back: 14 steps a round, every
// menu and list display rewriting the temporary files.
void WriteTourIssue(const fs::path& d) {
  issue::IssueWriter w;
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  w.Record(issue::OpMenu, issue::MenuData("", {"A ARTICLE", "B PICTURE", "^ QUIT"},
                                          issue::FilledScreen(0xB1, 0x1E, "MENU")));
  w.Label("ARTICLE");
  w.Record(0);
  std::string text;
  for (int i = 1; i <= 21 * 10; ++i)
    text += fmt::format(
        "\x03"
        "4Line {} of the article\r\n",
        i);
  w.Record(issue::OpList, issue::ListData(text, "MAINMENU"));
  w.Label("PICTURE");
  w.Record(0);
  w.Record(issue::OpShowScreen, issue::FilledScreen(0xDB, 0x4F, "PICTURE"));
  w.Record(issue::OpGoto, issue::GotoData("MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  w.WriteTo(d);
}

pc::KeyScript TourScript(int rounds) {
  pc::KeyScript script;
  auto key = [&script](pc::Byte code) { script.push_back({pc::ScriptKey{false, {code}}}); };
  for (int i = 0; i < rounds; ++i) {
    key('A');
    for (int page = 1; page < 10; ++page) key(13);
    key(27);
    key('B');
    key(' ');
  }
  key(27);
  return script;
}

int PlayTour(const fs::path& dir, const pc::KeyScript& script, pc::FrameSink* sink) {
  pc::MachineConfig config;
  config.IssueDirectory = dir.string();
  config.Printer.Path = "/dev/null";
  config.Keys = script;
  if (sink != nullptr) config.Sinks.push_back(sink);
  return quendral::RunReader(std::move(config));
}

// The folder on the machine's disk: QUENDRAL_BENCH_DISK_DIR, else the temporary folder
// (on this project's machines the root file system).
fs::path DiskBase() {
  const char* dir = std::getenv("QUENDRAL_BENCH_DISK_DIR");
  return dir != nullptr ? fs::path(dir) : fs::temp_directory_path();
}

constexpr long TmpfsMagic = 0x01021994;

bool OnTmpfs(const fs::path& dir) {
  struct statfs st {};
  return statfs(dir.c_str(), &st) == 0 && st.f_type == TmpfsMagic;
}

void BM_TourOnDiskAgainstTmpfs(benchmark::State& state) {
  const std::string name = "quendral-bench-tour-" + std::to_string(getpid());
  const fs::path disk = DiskBase() / name;
  const fs::path tmpfs = fs::path("/dev/shm") / name;
  if (OnTmpfs(DiskBase()) || !OnTmpfs("/dev/shm")) {
    state.SkipWithError("needs a disk folder (QUENDRAL_BENCH_DISK_DIR) and a tmpfs /dev/shm");
    return;
  }
  fs::create_directories(disk);
  fs::create_directories(tmpfs);
  WriteTourIssue(disk);
  WriteTourIssue(tmpfs);
  const pc::KeyScript script = TourScript(static_cast<int>(state.range(0)));
  bool failed = false;
  bench::AgainstFloor(
      state, bench::Clock::Wall, [&] { failed |= PlayTour(disk, script, nullptr) != 0; },
      [&] { failed |= PlayTour(tmpfs, script, nullptr) != 0; });
  if (failed) state.SkipWithError("the tour failed");
  fs::remove_all(disk);
  fs::remove_all(tmpfs);
}
BENCHMARK(BM_TourOnDiskAgainstTmpfs)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_TourWithSnapshotsAgainstWithout(benchmark::State& state) {
  const fs::path dir = BenchDirectory("snapshots");
  WriteTourIssue(dir);
  const fs::path frames = dir / "frames.jsonl";
  const pc::KeyScript script = TourScript(static_cast<int>(state.range(0)));
  std::error_code ec;
  bool failed = false;
  bench::AgainstFloor(
      state, bench::Clock::ThreadCpu,
      [&] {
        const int fd = open(frames.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        pc::SnapshotWriter writer(fd);
        failed |= PlayTour(dir, script, &writer) != 0 || writer.Failed();
        failed |= close(fd) != 0;
      },
      [&] { failed |= PlayTour(dir, script, nullptr) != 0; },
      [&] {
        const auto size = fs::file_size(frames, ec);
        if (!ec) state.counters["frames_bytes"] = static_cast<double>(size);
        fs::remove(frames, ec);  // each run creates its frames file anew
      });
  if (failed) state.SkipWithError("the tour failed");
}
BENCHMARK(BM_TourWithSnapshotsAgainstWithout)->Arg(20)->Unit(benchmark::kMillisecond);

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

// The jump reads the index from its start, entry by entry, as the program does; the floor
// reads the same file once with read() in blocks of 1 MiB and touches every entry.
void BM_JumpToLastLabelAgainstOneRead(benchmark::State& state) {
  pc::MachineConfig config;
  config.IssueDirectory = LargeIndex().string();
  pc::ResetMachine(std::move(config));
  quendral::ResetGlobals();
  pc::DosReset(quendral::LabelFile, "QUENDRAL.NDX", 29);
  pc::DosReset(quendral::ScriptFile, "QUENDRAL.DAT", 1);
  quendral::LabelString name;
  name.Assign(std::string_view("LAST"));
  const std::string path = (LargeIndex() / "QUENDRAL.NDX").string();
  std::vector<unsigned char> block(1 << 20);
  bench::AgainstFloor(
      state, bench::Clock::ThreadCpu,
      [&] {
        quendral::JumpToName(name);
        benchmark::DoNotOptimize(quendral::CurrentRecord);
      },
      [&] {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        long sum = 0;
        ssize_t n = 0;
        while ((n = read(fd, block.data(), block.size())) > 0) {
          for (ssize_t i = 8; i < n; i += 29) sum += block[static_cast<std::size_t>(i)];
        }
        close(fd);
        benchmark::DoNotOptimize(sum);
      });
  quendral::ResetGlobals();
  state.SetItemsProcessed(state.iterations() * IndexEntries);
}
BENCHMARK(BM_JumpToLastLabelAgainstOneRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
