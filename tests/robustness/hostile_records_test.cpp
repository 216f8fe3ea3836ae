// Hostile record contents: data lengths at and past the record buffer for every kind of
// record that reads data, label entries of every name length, escape sequences and
// control bytes in every kind of text, and a script that jumps in a circle.
#include <gtest/gtest.h>

#include <climits>
#include <variant>

#include "core/globals.h"
#include "issue/writer.h"
#include "player/run_reader.h"
#include "sandbox.h"

namespace {

using issue::Bytes;
using issue::IssueWriter;
using robustness::ExpectEnd;
using robustness::Sandbox;
using testing_support::RunResult;

constexpr std::size_t BufferBytes = 26300;

Bytes Padded(Bytes data, issue::Byte pad, std::size_t size = BufferBytes) {
  data.resize(size, pad);
  return data;
}

// The data of each kind of record, 26,300 bytes long, so that any declared length up to
// the buffer's size finds its bytes.
Bytes BufferFullOf(issue::Byte opcode) {
  switch (opcode) {
    case issue::OpShowText:
      return Padded(issue::ToBytes("TEXT"), 'x');
    case issue::OpShowScreen:
      return Padded(issue::FilledScreen('S', 0x1F), 'p');
    case issue::OpMenu: {
      Bytes data = issue::MenuData("NUL", {"A BACK"}, issue::FilledScreen('P', 0x1F));
      return Padded(std::move(data), 'z');
    }
    case issue::OpList: {
      Bytes data = Padded(issue::ToBytes("list line\r\n"), 'y', BufferBytes - 5);
      for (char c : std::string_view("\x01"
                                     "BACK"))
        data.push_back(static_cast<issue::Byte>(c));
      return data;
    }
    case issue::OpSetHelpScreen:
      return Padded(issue::FilledScreen('H', 0x4F), 'h');
    default:
      return Padded(issue::FilledScreen(0xB1, 0x13), 'f');
  }
}

// Record 1 sets the list frame, record 2 is the record under test, record 3 waits, record
// 4 quits; BACK (and the empty name) lead to a marker that shows "BACK" and waits.
IssueWriter LengthIssue(issue::Byte opcode, std::int32_t length) {
  IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB1, 0x13));
  w.RecordWithLength(opcode, length, BufferFullOf(opcode));
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  w.Label("BACK");
  const int mark = w.Record(0);
  w.RawLabel(mark, w.OffsetOf(mark), 0, "");
  w.Record(issue::OpShowText, std::string_view("BACK"));
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  return w;
}

TEST(HostileRecords, DataLengthsAtAndPastTheBuffer) {
  constexpr std::int32_t Lengths[] = {-1, 0, 26300, 26301, INT32_MAX};
  struct Case {
    issue::Byte Opcode;
    const char* Keys;
    int ExitCodes[5];  // for each of Lengths
  };
  const Case cases[] = {
      // Text: nothing below 1, all of it up to the buffer's size.
      {issue::OpShowText, "A", {0, 0, 0, 201, 201}},
      // Screen: its data goes through the buffer first; the picture is at most 4000 bytes.
      {issue::OpShowScreen, "A B", {0, 0, 0, 201, 201}},
      // Menu: no data leaves an empty menu file, whose picture cannot be read (100).
      {issue::OpMenu, "A X", {100, 100, 0, 201, 201}},
      // List: no data is an empty list whose return label is the empty name.
      {issue::OpList, "Esc X", {0, 0, 0, 201, 201}},
      // Help screen and list frame read 4000 bytes whatever the length says.
      {issue::OpSetHelpScreen, "F1 A B", {0, 0, 0, 0, 0}},
      {issue::OpSetListFrame, "A", {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (std::size_t k = 0; k < std::size(Lengths); ++k) {
      const std::string what =
          "opcode " + std::to_string(c.Opcode) + ", length " + std::to_string(Lengths[k]);
      Sandbox box;
      const IssueWriter w = LengthIssue(c.Opcode, Lengths[k]);
      const RunResult run = box.Run(&w, testing_support::Keys(c.Keys));
      ExpectEnd(run, c.ExitCodes[k], what);
      box.ExpectNothingOutside(what);
    }
  }
}

TEST(HostileRecords, WhatTheLongestRecordsShow) {
  {
    Sandbox box;
    const IssueWriter w = LengthIssue(issue::OpShowScreen, 26300);
    const RunResult run = box.Run(&w, testing_support::Keys("A B"));
    ASSERT_GE(run.Frames.size(), 1u);
    EXPECT_EQ(RunResult::Row(run.Frames[0], 25), std::string(80, 'S'));  // the first 4000 bytes
  }
  {
    Sandbox box;
    const IssueWriter w = LengthIssue(issue::OpSetHelpScreen, INT32_MAX);
    const RunResult run = box.Run(&w, testing_support::Keys("F1 A B"));
    ExpectEnd(run, 0, "help screen of length 2^31-1");
    ASSERT_GE(run.Frames.size(), 2u);
    EXPECT_EQ(RunResult::Row(run.Frames[1], 1), std::string(80, 'H'));
  }
}

TEST(HostileRecords, LabelEntriesOfEveryNameLength) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int length = 0; length <= 255; ++length) {
    // The entry declares length bytes; its name is that many of its 20, at most.
    const std::string name = letters.substr(0, std::min(length, 20));
    IssueWriter w;
    w.Record(issue::OpGoto, issue::GotoData(name));         // 1
    w.Record(issue::OpShowText, std::string_view("MISS"));  // 2: where a failed jump goes on
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
    const int mark = w.Record(0);  // 5
    w.Record(issue::OpShowText, std::string_view("HIT"));
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
    w.RawLabel(mark, w.OffsetOf(mark), static_cast<issue::Byte>(length), letters);
    Sandbox box;
    const RunResult run = box.Run(&w, testing_support::Keys("A"));
    ExpectEnd(run, 0, "name length " + std::to_string(length));
    ASSERT_GE(run.Frames.size(), 2u);
    EXPECT_EQ(RunResult::Row(run.Frames[0], 1).substr(0, 4), "HIT ") << length;
  }
}

TEST(HostileRecords, EscapeSequencesAndControlBytesAreShownNotObeyed) {
  const std::string escapes =
      "\x1b[2J\x1b]0;owned\x07\x9b"
      "31m\x1b"
      "c";
  const std::string shown =
      "\x1b[2J\x1b]0;owned\x9b"
      "31m\x1b"
      "c";  // the bell sounds
  struct Case {
    const char* Kind;
    IssueWriter Writer;
    const char* Keys;
    int Row;
    int Column;
    std::string Shown;
  };
  auto marker = [](IssueWriter& w, std::string_view label_name) {
    const int mark = w.Record(0);
    w.RawLabel(mark, w.OffsetOf(mark), static_cast<issue::Byte>(label_name.size()), label_name);
    w.Record(issue::OpShowText, std::string_view("HIT"));
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
  };
  std::vector<Case> cases;
  {
    IssueWriter w;
    w.Record(issue::OpShowText, escapes);
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
    cases.push_back({"text record", std::move(w), "A", 1, 1, shown});
  }
  {
    IssueWriter w;
    w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x07));
    w.Record(issue::OpList, issue::ListData(escapes + "\r\n", "BACK"));
    w.Record(issue::OpQuit);
    marker(w, "BACK");
    cases.push_back({"list line", std::move(w), "Esc X", 2, 18, shown});
  }
  // A menu line's label and a goto's label reach the label index as they are.
  const std::string label = "\x1b]0;x\x07\x1b[";
  {
    IssueWriter w;
    w.Record(issue::OpMenu, issue::MenuData("NUL", {"A " + label}));
    w.Record(issue::OpQuit);
    marker(w, label);
    cases.push_back({"menu line", std::move(w), "A X", 1, 1, "HIT"});
  }
  {
    IssueWriter w;
    w.Record(issue::OpGoto, issue::GotoData(label));
    w.Record(issue::OpQuit);
    marker(w, label);
    cases.push_back({"goto label", std::move(w), "X", 1, 1, "HIT"});
  }
  {
    Bytes all;
    for (int b = 0; b < 256; ++b) {
      if (b != 7 && b != 8 && b != 10 && b != 13) all.push_back(static_cast<issue::Byte>(b));
    }
    IssueWriter w;
    w.Record(issue::OpShowText, all);
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
    cases.push_back(
        {"every other byte", std::move(w), "A", 1, 1, std::string(all.begin(), all.begin() + 80)});
  }
  for (const Case& c : cases) {
    Sandbox box;
    const RunResult run = box.Run(&c.Writer, testing_support::Keys(c.Keys));
    ASSERT_GE(run.Frames.size(), 2u) << c.Kind;
    ExpectEnd(run, 0, c.Kind);
    // The screen the text is on: a jump's marker shows it at the last wait.
    const pc::Frame& frame = c.Shown == "HIT" ? run.Frames[run.Frames.size() - 2] : run.Frames[0];
    const std::string row = RunResult::Row(frame, c.Row);
    EXPECT_EQ(row.substr(static_cast<std::size_t>(c.Column - 1), c.Shown.size()), c.Shown)
        << c.Kind;
    box.ExpectNothingOutside(c.Kind);
  }
}

TEST(HostileRecords, RecordBudgetEndsACirclingScript) {
  // Three records that jump back to the first for ever, never waiting for a key.
  IssueWriter circle;
  circle.Label("TOP");
  circle.Record(0);
  circle.Record(issue::OpShowText, std::string_view("round"));
  circle.Record(issue::OpGoto, issue::GotoData("TOP"));
  IssueWriter three;
  three.Record(issue::OpClearScreen);
  three.Record(issue::OpHideCursor);
  three.Record(issue::OpQuit);
  struct Case {
    const char* Name;
    const IssueWriter* Writer;
    std::int64_t Budget;
    int ExitCode;
  };
  const Case cases[] = {
      {"a circle ends when the budget is used up", &circle, 1000, quendral::ExitRecordBudgetUsed},
      {"a budget of exactly the records played", &three, 3, 0},
      {"one record short", &three, 2, quendral::ExitRecordBudgetUsed},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    testing_support::TempDir printer;
    c.Writer->WriteTo(dir.Path());
    pc::MachineConfig config;
    config.IssueDirectory = dir.Path().string();
    config.Printer.Path = (printer / "PRINTER.OUT").string();
    EXPECT_EQ(quendral::RunReader(std::move(config), c.Budget), c.ExitCode) << c.Name;
    EXPECT_EQ(quendral::RecordSeam.BeforeRecord, nullptr)
        << c.Name << ": the next run has no limit";
  }
}

}  // namespace
