// The reader held to the flow `quendral-issue check` follows: every record the main loop runs
// after another is one of that record's next steps. Issues generated at random and the demo
// issue, played with key scripts that include keys typed ahead together.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "issue/issue_view.h"
#include "issue/play_flow.h"
#include "issue/writer.h"
#include "pc/key_script.h"
#include "pc/memory_volume.h"
#include "player/run_reader.h"

namespace {

using issue::Bytes;
using issue::IssueWriter;

constexpr std::int64_t Budget = 400;

void NoteRecord(void* context, std::int32_t record) {
  static_cast<std::vector<std::int32_t>*>(context)->push_back(record);
}

// The records the main loop starts, in order, playing files with keys.
std::vector<std::int32_t> RecordsPlayed(const issue::IssueFiles& files, const std::string& keys) {
  auto volume = issue::MemoryIssue(files);
  pc::MachineConfig config;
  config.IssueVolume = volume;
  config.Printer.Path = "/dev/null";
  auto script = pc::ParseKeyScript(keys);
  EXPECT_TRUE(std::holds_alternative<pc::KeyScript>(script)) << keys;
  if (auto* parsed = std::get_if<pc::KeyScript>(&script)) config.Keys = std::move(*parsed);
  std::vector<std::int32_t> records;
  quendral::RunReader(std::move(config), Budget, {NoteRecord, &records});
  return records;
}

// Every step of the run is one the flow allows; returns how many records ran.
std::size_t ExpectStepsAllowed(const issue::IssueFiles& files, const std::string& keys,
                               const std::string& name) {
  const std::vector<std::int32_t> records = RecordsPlayed(files, keys);
  const issue::IssueView view(files);
  if (!records.empty()) {
    EXPECT_EQ(records.front(), 1) << name;
  }
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_TRUE(issue::FlowAllows(view, records[i - 1], records[i]))
        << name << ": the reader went from record " << records[i - 1] << " to record " << records[i]
        << " (step " << i << ", keys " << keys << ")";
  }
  return records.size();
}

TEST(PlayFlow, KeysThatOnlyTheReaderKnewOf) {
  // Home in a menu without a '^' line holds until a line is chosen: then the main menu.
  IssueWriter home;
  home.Label("MAINMENU");
  home.Record(issue::OpWaitKey);
  home.Record(issue::OpMenu, issue::MenuData("NUL", {"A GO"}));
  home.Label("GO");
  home.Record(issue::OpWaitKey);
  home.Record(issue::OpQuit);
  // Two codes typed ahead: the second is the key character as typed, so a lower-case line
  // is chosen.
  IssueWriter lower;
  lower.Record(issue::OpMenu, issue::MenuData("NUL", {"a LOW", "B HIGH"}));
  lower.Label("LOW");
  lower.Record(issue::OpWaitKey);
  lower.Record(issue::OpQuit);
  lower.Label("HIGH");
  lower.Record(issue::OpWaitKey);
  lower.Record(issue::OpQuit);
  // A goto's name is its first 255 bytes with the trailing spaces dropped.
  IssueWriter long_name;
  long_name.Record(issue::OpGoto, "END" + std::string(252, ' ') + "XYZ\r");
  long_name.Record(issue::OpWaitKey);
  long_name.Label("END");
  long_name.Record(issue::OpWaitKey);
  long_name.Record(issue::OpQuit);
  struct Case {
    std::string Name;
    const IssueWriter* Writer;
    std::string Keys;
    std::vector<std::int32_t> Records;  // what the reader runs
  };
  for (const Case& c : {Case{"home-then-a-line", &home, "X Home A X X", {1, 2, 1, 2}},
                        Case{"typed-ahead-lower-case", &lower, "x,a X", {1, 3}},
                        Case{"long-goto-name", &long_name, "X X X", {1, 4}}}) {
    EXPECT_EQ(RecordsPlayed(c.Writer->Build(), c.Keys), c.Records) << c.Name;
    ExpectStepsAllowed(c.Writer->Build(), c.Keys, c.Name);
  }
}

// A random issue of a few records: every kind of record, labels that exist and some that
// do not, menus with keys of every sort, lists with and without a separator.
class IssueMaker {
 public:
  explicit IssueMaker(std::uint32_t seed) : random_(seed) {}

  issue::IssueFiles Make() {
    IssueWriter w;
    if (Chance(80)) w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x07));
    if (Chance(50)) w.Record(issue::OpSetHelpScreen, issue::FilledScreen('?', 0x1F));
    const int records = Pick(3, 14);
    for (int k = 0; k < records; ++k) {
      if (Chance(35)) w.Label(Name());
      Record(w);
    }
    if (Chance(50)) w.Label("MAINMENU");
    w.Record(issue::OpQuit);
    return w.Build();
  }

  std::string Keys() {
    static const std::vector<std::string> keys = {
        "A",      "B",          "C",   "a",   "b",     "Esc",    "Enter",   "PgUp",
        "PgDn",   "Home",       "F1",  "F10", "Space", ";",      "^",       "<",
        "+",      "A,b",        "x,a", "Up",  "F2",    "Ctrl-P", "Scan:94", "Code:0,Scan:71",
        "B,Home", "Enter,Enter"};
    std::string script;
    const int steps = Pick(5, 40);
    for (int i = 0; i < steps; ++i) {
      script += keys[static_cast<std::size_t>(Pick(0, static_cast<int>(keys.size()) - 1))];
      script += ' ';
    }
    return script;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  std::string Name() {
    static const std::vector<std::string> names = {"MAINMENU", "ONE", "TWO", "THREE", "NOWHERE"};
    return names[static_cast<std::size_t>(Pick(0, static_cast<int>(names.size()) - 1))] +
           (Chance(10) ? "  " : "");
  }

  static std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }

  void Record(IssueWriter& w) {
    switch (Pick(0, 11)) {
      case 0:
        w.Record(issue::OpGoto, issue::GotoData(Name()));
        break;
      case 1:
      case 2: {
        static const std::string menu_keys = "ABCab^<-+;H";
        std::string text = Chance(70) ? "NUL\r\n" : "PICTURE\r\n";
        const int count = Pick(0, 4);
        for (int i = 0; i < count; ++i) {
          text += std::string(1, menu_keys[static_cast<std::size_t>(Pick(0, 10))]) + " " + Name() +
                  "\r\n";
        }
        Bytes data;
        if (Chance(50)) data = issue::FilledScreen('M', 0x2E);
        data.insert(data.end(), text.begin(), text.end());
        w.Record(issue::OpMenu, data);
        break;
      }
      case 3:
        w.Record(issue::OpList, Chance(85) ? issue::ListData(Lines(Pick(0, 30)), Name())
                                           : issue::ToBytes(Lines(3)));
        break;
      case 4:
        w.Record(issue::OpWaitKey);
        break;
      case 5:
        w.Record(issue::OpShowScreen, issue::FilledScreen('S', 0x4F));
        break;
      case 6:
        w.Record(issue::OpPause);
        break;
      case 7:
        w.Record(issue::OpShowText, "some text\r\n");
        break;
      case 8:
        w.Record(issue::OpClearScreen);
        break;
      case 9:
        w.Record(13, "unknown");
        break;
      case 10:
        if (Chance(30)) w.Record(issue::OpQuit);
        break;
      default:
        w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x17));
        break;
    }
  }

  std::mt19937 random_;
};

TEST(PlayFlow, EveryStepOfRandomIssuesIsOneTheFlowAllows) {
  std::size_t records = 0;
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    IssueMaker maker(seed);
    const issue::IssueFiles files = maker.Make();
    for (int play = 0; play < 2; ++play) {
      records += ExpectStepsAllowed(files, maker.Keys(), "seed " + std::to_string(seed));
    }
  }
  EXPECT_GT(records, 1000u);  // the runs went somewhere
}

Bytes ReadDemoFile(std::string_view name) {
  std::ifstream in(std::filesystem::path(QUENDRAL_DEMO_DIR) / std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlayFlow, EveryStepOfTheDemoIsOneTheFlowAllows) {
  issue::IssueFiles demo;
  demo.Script = ReadDemoFile(issue::ScriptFileName);
  demo.RecordTable = ReadDemoFile(issue::RecordTableFileName);
  demo.LabelIndex = ReadDemoFile(issue::LabelIndexFileName);
  ASSERT_FALSE(demo.Script.empty());
  IssueMaker maker(7);
  for (const std::string& keys :
       {std::string("Enter A PgDn PgUp Esc F1 Space B Esc Home Esc Enter F10"),
        std::string("Enter Enter Home A,b Esc x,c Ctrl-P Esc F10"), maker.Keys(), maker.Keys(),
        maker.Keys()}) {
    EXPECT_GT(ExpectStepsAllowed(demo, keys, "demo"), 1u) << keys;
  }
}

}  // namespace
