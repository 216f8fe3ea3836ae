// Key paths of a generated magazine (a title screen and a pause, a main menu of submenus,
// each with its articles), found by playing the issue, against a floor measured in the same
// run: each screen's script played once, the least a search that confirms its scripts by
// playing them can do. Counters: the plays the search made, the screens it found, and the
// ratio of its CPU time to the floor's.
//
// QUENDRAL_BENCH_SMOKE=1 (scripts/bench-smoke) makes the issue tiny.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "floor_ratio.h"
#include "issue/writer.h"
#include "pc/key_script.h"
#include "pc/machine.h"
#include "pc/memory_volume.h"
#include "player/run_reader.h"
#include "tools/issue/key_paths.h"

namespace {

// Names built by appending (g++ 12 at -O3 misjudges a literal joined to a temporary).
std::string Name(std::string_view prefix, int n, std::string_view middle = "", int m = -1) {
  std::string name(prefix);
  name += std::to_string(n);
  name += middle;
  if (m >= 0) name += std::to_string(m);
  return name;
}

std::string Line(char key, const std::string& label) {
  std::string line(1, key);
  line += ' ';
  line += label;
  line += "\r\n";
  return line;
}

bool Smoke() {
  const char* smoke = std::getenv("QUENDRAL_BENCH_SMOKE");
  return smoke != nullptr && std::string(smoke) == "1";
}

issue::IssueFiles Magazine(int submenus, int articles) {
  issue::IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x1F, "TITLE"));
  w.Record(issue::OpPause);
  std::string main = "NUL\r\n";
  for (int s = 0; s < submenus; ++s) main += Line(static_cast<char>('A' + s), Name("S", s));
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu, main);
  for (int s = 0; s < submenus; ++s) {
    std::string menu = "NUL\r\n^ MAINMENU\r\n";
    for (int a = 0; a < articles; ++a) {
      menu += Line(static_cast<char>('A' + a), Name("S", s, "A", a));
    }
    w.Label(Name("S", s));
    w.Record(0);
    w.Record(issue::OpMenu, menu);
    for (int a = 0; a < articles; ++a) {
      w.Label(Name("S", s, "A", a));
      w.Record(0);
      std::string text;
      for (int line = 1; line <= 40; ++line) text += Line('>', Name("Article line ", line));
      w.Record(issue::OpList, issue::ListData(text, Name("S", s)));
    }
  }
  return w.Build();
}

void PlayOnce(const issue::IssueFiles& files, const pc::KeyScript& keys) {
  auto volume = issue::MemoryIssue(files);
  pc::MachineConfig config;
  config.IssueVolume = volume;
  config.Keys = keys;
  config.Printer.Path = "/dev/null";
  config.TellWaitPlace = true;
  quendral::RunReader(std::move(config));
}

void BM_KeyPaths(benchmark::State& state) {
  const issue::IssueFiles files = Smoke() ? Magazine(2, 2) : Magazine(8, 10);
  const issue_tool::KeyPaths found = issue_tool::FindKeyPaths(files);
  std::vector<pc::KeyScript> scripts;
  for (const auto& [record, text] : found.Scripts)
    scripts.push_back(std::get<pc::KeyScript>(pc::ParseKeyScript(text)));
  bench::AgainstFloor(
      state, bench::Clock::ThreadCpu,
      [&] { benchmark::DoNotOptimize(issue_tool::FindKeyPaths(files).Runs); },
      [&] {
        for (const pc::KeyScript& keys : scripts) PlayOnce(files, keys);
      });
  state.counters["plays"] = found.Runs;
  state.counters["screens"] = static_cast<double>(found.Scripts.size());
  if (found.LimitReached) state.SkipWithError("the search met its bounds");
}
BENCHMARK(BM_KeyPaths)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
