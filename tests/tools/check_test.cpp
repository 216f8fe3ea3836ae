// `check`: each broken issue gives its message, compiler-style, and errors fail the command;
// a clean issue gives one summary line.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "tools_fixture.h"

namespace issue_tool {
namespace {

using issue::IssueWriter;
using testing_support::TempDir;
using tools_test::RawIssue;
using tools_test::Tool;

// 1 list frame, 2 MAINMENU, 3 its menu (A, Q and ^), then the case's records from 4 (label
// A comes first), then QUIT and its quit record.
issue::IssueFiles Standard(const std::function<void(IssueWriter&)>& middle,
                           std::initializer_list<std::string_view> choices = {"A A", "Q QUIT",
                                                                              "^ QUIT"}) {
  // A case's own first record is number 5, which is what the expected messages count on. Without
  // extra records the issue has 6 records and 3 labels, so its table is 24 bytes and its index 87.
  IssueWriter w;
  // The frame comes first so that a list added by a case does not also bring the error about a
  // list before any frame.
  w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 7));
  w.Label("MAINMENU");
  // A jump goes on at the record after the label's, so each label here sits on an empty record
  // with opcode 0 and the real work follows it.
  w.Record(0);
  w.Record(issue::OpMenu, issue::MenuData("NUL", choices));
  w.Label("A");
  w.Record(0);
  middle(w);
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w.Build();
}

// Files are built while the parameter list is set up, before any test runs, so a case needs no
// setup of its own.
struct CheckCase {
  const char* Name;
  issue::IssueFiles Files;
  std::string_view Expected;  // one line of the report
  bool Fails;                 // the line is an error: status 1
};

// A case prints as its name: the same on every run.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.Name;
}

class CheckReport : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckReport, GivesTheMessage) {
  const CheckCase& c = GetParam();
  TempDir dir;
  // SaveIssue returns the error text, and an empty string when the files were saved.
  ASSERT_EQ(SaveIssue(dir.Path(), c.Files), "");
  const auto run = Tool({"check", dir.Path().string()});
  // The added newline ties the message to the end of its line, so a longer message does not pass.
  // Other lines may stand in the report, since one fault often brings more than one message.
  EXPECT_NE(run.Out.find(std::string(c.Expected) + "\n"), std::string::npos)
      << "expected: " << c.Expected << "\n"
      << run.Out;
  // For a warning this also shows that nothing else in the issue counts as an error.
  EXPECT_EQ(run.Status, c.Fails ? ExitProblems : ExitOk) << run.Out;
}

// Faults in the three files themselves: sizes, offsets and the limits of the reader's buffers.
// Most are one byte or one entry over the line, to pin the limit exactly.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckReport,
    ::testing::Values(
        CheckCase{"DataPastTheEnd",
                  [] {
                    // The header declares 4000 bytes but five follow it: 5 + 4000 = 4005 are
                    // needed and 5 + 5 = 10 are there.
                    RawIssue r;
                    r.Record(issue::OpShowScreen, 4000, "short");
                    return r.Files;
                  }(),
                  "QUENDRAL.DAT: record 1: error: data runs past the end of the file (needs 4005 "
                  "bytes at offset 0, file has 10)",
                  true},
        CheckCase{"OffsetOutsideTheScript",
                  [] {
                    RawIssue r;
                    // Adds two table entries without records, one far past the 5-byte script and
                    // one below zero. The expected line is that of the first.
                    r.Record(issue::OpQuit, "").Entry(99999).Entry(-3);
                    return r.Files;
                  }(),
                  "QUENDRAL.DAT: record 2: error: the record table puts it at offset 99999, "
                  "outside the script file (5 bytes)",
                  true},
        CheckCase{"HeaderPastTheEnd",
                  [] {
                    RawIssue r;
                    // Offset 3 lies inside the file, but a header from there would end at 8 and
                    // the file ends at 5.
                    r.Record(issue::OpQuit, "").Entry(3);
                    return r.Files;
                  }(),
                  "QUENDRAL.DAT: record 2: error: the header runs past the end of the file (needs "
                  "5 bytes at offset 3, file has 5)",
                  true},
        CheckCase{"LengthOverTheRecordBuffer", Standard([](IssueWriter& w) {
                    // One byte over the buffer. The data is really there, so the message is about
                    // the length and not about the end of the file.
                    w.Record(issue::OpShowText, std::string(26301, 'x'));
                  }),
                  "QUENDRAL.DAT: record 5: error: data length 26301 is over the record buffer's "
                  "26,300 bytes: reading it stops with error 201",
                  true},
        CheckCase{"TableLengthNotFours",
                  [] {
                    auto f = Standard([](IssueWriter&) {});
                    // Six records make 24 bytes of table; one more gives the 25 of the message.
                    f.RecordTable.push_back(0);
                    return f;
                  }(),
                  "QUENDRAL.ND1: error: length 25 is not a multiple of 4: loading stops with "
                  "error 100",
                  true},
        CheckCase{"IndexLengthNotTwentyNines",
                  [] {
                    auto f = Standard([](IssueWriter&) {});
                    // Three labels of 29 bytes make 87; the added byte starts an entry that is cut
                    // short.
                    f.LabelIndex.push_back(0);
                    return f;
                  }(),
                  "QUENDRAL.NDX: error: length 88 is not a multiple of 29: a label search that "
                  "reaches the broken last entry stops with error 100",
                  true},
        CheckCase{"TooManyRecords",
                  [] {
                    RawIssue r;
                    // One record over the limit of 1,632, each a bare 5-byte header that is fine
                    // in itself.
                    for (int k = 0; k < 1633; ++k) r.Record(issue::OpQuit, "");
                    return r.Files;
                  }(),
                  "QUENDRAL.ND1: error: 1633 entries, more than 1,632: loading stops with error "
                  "201",
                  true}),
    [](const auto& test) { return std::string(test.param.Name); });

// Faults in the label index. RawLabel writes an entry with the record, offset and name length a
// case gives it, which Label would take from the records.
INSTANTIATE_TEST_SUITE_P(
    Labels, CheckReport,
    ::testing::Values(
        CheckCase{"NameOverTwenty",
                  [] {
                    IssueWriter w;
                    w.Label("MAINMENU");
                    w.Record(issue::OpQuit);
                    // The name field has room for 20 bytes, so the last four letters are lost and
                    // the report shows the name up to T.
                    w.RawLabel(1, 0, 24, "ABCDEFGHIJKLMNOPQRSTUVWX");
                    return w.Build();
                  }(),
                  "QUENDRAL.NDX: label \"ABCDEFGHIJKLMNOPQRST\": warning: entry 2: name length 24 "
                  "is over 20: the name is its 20 bytes",
                  false},
        CheckCase{"RecordWithoutAnEntry",
                  [] {
                    IssueWriter w;
                    w.Label("MAINMENU");
                    w.Record(issue::OpQuit);
                    // The index entry is well formed, but the table has one record and the label
                    // asks for number 50.
                    w.RawLabel(50, 0, 4, "GONE");
                    return w.Build();
                  }(),
                  "QUENDRAL.NDX: label \"GONE\": error: entry 2: record 50 has no entry in the "
                  "record table (1 records)",
                  true},
        CheckCase{"Duplicate",
                  [] {
                    IssueWriter w;
                    w.Label("MAINMENU");
                    // Two labels before one record both point at record 1; the fault is the
                    // repeated name, not the shared record.
                    w.Label("MAINMENU");
                    w.Record(issue::OpQuit);
                    return w.Build();
                  }(),
                  "QUENDRAL.NDX: label \"MAINMENU\": warning: entry 2 repeats entry 1: the first "
                  "wins, this one is never used",
                  false},
        CheckCase{"NoMainMenu",
                  [] {
                    IssueWriter w;
                    // The record is valid and has no label, so the issue lacks a place for the
                    // Home key to go.
                    w.Record(issue::OpQuit);
                    return w.Build();
                  }(),
                  "QUENDRAL.NDX: error: no MAINMENU label: the Home key restarts the issue at "
                  "record 1",
                  true},
        CheckCase{"OffsetNotTheRecords",
                  [] {
                    IssueWriter w;
                    w.Record(issue::OpQuit);
                    // The record number is right and the offset wrong, as record 1 starts at 0.
                    // That is a warning because the reader does not use this offset to jump.
                    w.RawLabel(1, 7, 8, "MAINMENU");
                    return w.Build();
                  }(),
                  "QUENDRAL.NDX: label \"MAINMENU\": warning: entry 1: offset 7 is not record 1's "
                  "offset 0 (the reader goes by the record number)",
                  false},
        CheckCase{"ControlBytesEscaped",
                  [] {
                    IssueWriter w;
                    w.Label("MAINMENU");
                    w.Record(issue::OpQuit);
                    // The name is five bytes, with Esc first and the bell last. The missing record
                    // 9 gets the name into a message, where both must appear as \x escapes and not
                    // reach the terminal.
                    w.RawLabel(9, 0, 5, "\x1b[2J\x07");
                    return w.Build();
                  }(),
                  "QUENDRAL.NDX: label \"\\x1B[2J\\x07\": error: entry 2: record 9 has no entry "
                  "in the record table (1 records)",
                  true}),
    [](const auto& test) { return std::string(test.param.Name); });

// Faults inside single records: labels that do not exist, and the layouts that lists and menus
// need. Record 3 is the standard menu and record 5 the one a case adds.
INSTANTIATE_TEST_SUITE_P(
    Records, CheckReport,
    ::testing::Values(
        CheckCase{"GotoTargetMissing", Standard([](IssueWriter& w) {
                    // A missing label does not stop the reader, which goes on at record 2 instead;
                    // the check still counts it as an error.
                    w.Record(issue::OpGoto, issue::GotoData("NOWHERE"));
                  }),
                  "QUENDRAL.DAT: record 5: error: goto jumps to \"NOWHERE\", which is not in the "
                  "label index (the reader goes on at record 2)",
                  true},
        CheckCase{"MenuChoiceMissing", Standard([](IssueWriter&) {}, {"A A", "B BOGUS", "^ QUIT"}),
                  "QUENDRAL.DAT: record 3: error: menu line 3 (key 'B') jumps to \"BOGUS\", which "
                  "is not in the label index (the reader goes on at record 2)",
                  true},
        CheckCase{"ListReturnMissing", Standard([](IssueWriter& w) {
                    // The two blanks after the label are dropped before the search, so the message
                    // names "LOST" without them.
                    w.Record(issue::OpList, issue::ListData("text\r\n", "LOST  "));
                  }),
                  "QUENDRAL.DAT: record 5: error: the return label jumps to \"LOST\", which is not "
                  "in the label index (the reader goes on at record 2)",
                  true},
        CheckCase{"ListWithoutSeparator",
                  Standard([](IssueWriter& w) { w.Record(issue::OpList, "text only\r\n"); }),
                  "QUENDRAL.DAT: record 5: error: no separator byte 1: the whole data is the text "
                  "and the return label is empty",
                  true},
        CheckCase{"ListBeforeAnyFrame",
                  [] {
                    // The script has a frame record, but it is number 3 and the list is number 2:
                    // being somewhere in the script is not enough.
                    IssueWriter w;
                    w.Label("MAINMENU");
                    w.Record(0);
                    w.Record(issue::OpList, issue::ListData("x", "MAINMENU"));
                    w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 7));
                    return w.Build();
                  }(),
                  "QUENDRAL.DAT: record 2: error: a list before any list-frame record (opcode 16) "
                  "in the script: playing it stops with error 2",
                  true},
        CheckCase{"LongListLines", Standard([](IssueWriter& w) {
                    // The lines are 62, 2 and 70 bytes long. The first is one over the limit of
                    // 61, and the short one between them shows that lines are counted by their
                    // place in the text.
                    w.Record(issue::OpList, issue::ListData(std::string(62, 'x') + "\r\nok\r\n" +
                                                                std::string(70, 'y'),
                                                            "MAINMENU"));
                  }),
                  "QUENDRAL.DAT: record 5: warning: lines 1, 3 are longer than 61 bytes (colour "
                  "codes included); only the first 61 show",
                  false},
        CheckCase{
            "MenuWithoutChoices", Standard([](IssueWriter&) {}, {}),
            "QUENDRAL.DAT: record 3: error: no key can leave this menu: it has no choice line "
            "a key can reach, so the reader waits there for ever",
            true},
        CheckCase{"MenuAsksForPicture",
                  [] {
                    IssueWriter w;
                    w.Label("MAINMENU");
                    // The 18 bytes are "SHOW" and "^ MAINMENU", 14 characters, with a two-byte
                    // line end after each. A first line other than NUL calls for a picture, which
                    // would need 4000 bytes.
                    w.Record(issue::OpMenu, issue::MenuData("SHOW", {"^ MAINMENU"}));
                    return w.Build();
                  }(),
                  "QUENDRAL.DAT: record 1: error: the screen line \"SHOW\" asks for a picture, but "
                  "the menu holds 18 bytes and no picture: showing it stops with error 100 (write "
                  "NUL for a menu without a picture)",
                  true},
        CheckCase{"MenuOfExactlyAPicture",
                  [] {
                    IssueWriter w;
                    w.Label("MAINMENU");
                    issue::Bytes menu = issue::MenuData("SHOW", {"^ QUIT"});
                    // Padding to exactly one screen's size gets past the error of a menu too short
                    // for a picture, and the text itself is then taken as one. That is why this
                    // twin of the case above is a warning.
                    menu.resize(issue::ScreenBytes, 26);  // the text ends at the first 26
                    w.Record(issue::OpMenu, menu);
                    w.Label("QUIT");
                    w.Record(0);
                    w.Record(issue::OpQuit);
                    return w.Build();
                  }(),
                  "QUENDRAL.DAT: record 1: warning: the screen line asks for a picture, but a "
                  "menu of 4000 bytes has none: its own text is shown as the picture",
                  false},
        CheckCase{
            "MenuTrap", Standard([](IssueWriter&) {}, {"a A", "", "\x1b QUIT"}),
            "QUENDRAL.DAT: record 3: error: no key can leave this menu: it has no choice line "
            "a key can reach, so the reader waits there for ever",
            true},
        CheckCase{"MenuLowerCaseKey", Standard([](IssueWriter&) {}, {"a A", "^ QUIT"}),
                  "QUENDRAL.DAT: record 3: warning: menu line 2: key 'a' is never chosen (keys "
                  "arrive upper-cased, Esc as '^', Enter as '<')",
                  false},
        CheckCase{"MenuWithoutEscape", Standard([](IssueWriter&) {}, {"A A", "Q QUIT"}),
                  "QUENDRAL.DAT: record 3: warning: no '^' line: Esc, Home and F10 do nothing in "
                  "this menu",
                  false},
        CheckCase{"HelpScreenLength", Standard([](IssueWriter& w) {
                    // The header says 0 while a full screen follows it. The reader takes a fixed
                    // 4000 bytes for this opcode, so the wrong length does no harm beyond a
                    // warning.
                    w.RecordWithLength(issue::OpSetHelpScreen, 0, issue::FilledScreen(' ', 7));
                  }),
                  "QUENDRAL.DAT: record 5: warning: data length 0, but the reader takes the 4000 "
                  "bytes after the header as the screen",
                  false},
        CheckCase{"NegativeLength",
                  Standard([](IssueWriter& w) { w.RecordWithLength(issue::OpShowText, -2, {}); }),
                  "QUENDRAL.DAT: record 5: warning: negative data length -2: read as 0 bytes",
                  false}),
    [](const auto& test) { return std::string(test.param.Name); });

// Faults seen only by following the script from record to record: runs past its end, and loops in
// which no key is awaited.
INSTANTIATE_TEST_SUITE_P(
    Flow, CheckReport,
    ::testing::Values(
        CheckCase{"RunsPastTheLastRecord",
                  [] {
                    IssueWriter w;
                    w.Label("MAINMENU");
                    w.Record(issue::OpShowText, "x");
                    // Pause waits for a key and then goes on, so unlike quit it cannot be the last
                    // record.
                    w.Record(issue::OpPause);
                    return w.Build();
                  }(),
                  "QUENDRAL.DAT: record 2: error: after it the script runs on to record 3, past "
                  "the last record (2 records): the reader stops with error 201",
                  true},
        CheckCase{
            "JumpToTheLastRecord",
            [] {
              IssueWriter w;
              w.Label("MAINMENU");
              w.Record(issue::OpGoto, issue::GotoData("END"));
              // END is on record 2, the last one. The jump goes on at the record after the
              // label's, so it leads to record 3 and the quit is skipped.
              w.Label("END");
              w.Record(issue::OpQuit);
              return w.Build();
            }(),
            "QUENDRAL.DAT: record 1: error: after it goto \"END\" leads to record 3, past the "
            "last record (2 records): the reader stops with error 201",
            true},
        CheckCase{"LoopWithoutAKey", Standard([](IssueWriter& w) {
                    w.Record(issue::OpShowText, "again");
                    // Label A is on record 4, so the jump goes on at record 5: text and goto,
                    // records 5 and 6, then repeat without a wait.
                    w.Record(issue::OpGoto, issue::GotoData("A"));
                  }),
                  "QUENDRAL.DAT: record 6: error: goto \"A\" closes a loop of records 5, 6 that "
                  "never waits for a key: the reader hangs there",
                  true},
        CheckCase{"MissingLabelLoopsFromRecordTwo",
                  [] {
                    IssueWriter w;
                    w.Label("MAINMENU");
                    w.Record(0);
                    w.Record(issue::OpClearScreen);
                    // No record has this label, so the jump goes on at record 2. Clear screen and
                    // goto, records 2 and 3, then form a loop that no label shows.
                    w.Record(issue::OpGoto, issue::GotoData("NONE"));
                    return w.Build();
                  }(),
                  "QUENDRAL.DAT: record 3: error: goto \"NONE\" closes a loop of records 2, 3 "
                  "that never waits for a key: the reader hangs there",
                  true}),
    [](const auto& test) { return std::string(test.param.Name); });

// The whole output is compared here, so a stray warning would fail the test as well as an error.
TEST(Check, CleanIssueGivesOneLine) {
  TempDir dir;
  // A loop that waits for a key on its way is no hang.
  ASSERT_EQ(SaveIssue(dir.Path(), Standard([](IssueWriter& w) {
                        w.Record(issue::OpShowText, "again");
                        // This record is the only difference from the loop reported above: with a
                        // wait on its way round, the loop is allowed.
                        w.Record(issue::OpPause);
                        w.Record(issue::OpGoto, issue::GotoData("A"));
                      })),
            "");
  const auto run = Tool({"check", dir.Path().string()});
  // The standard issue has 6 records, and the text, pause and goto make 9; they bring no label of
  // their own.
  EXPECT_EQ(run.Out, "issue OK: 9 records, 3 labels\n");
  EXPECT_EQ(run.Status, ExitOk);
}

// A file that is not there is reported on the error output, while problems inside the files go to
// the standard output.
TEST(Check, MissingFileIsAnError) {
  TempDir dir;
  const auto run = Tool({"check", dir.Path().string()});
  EXPECT_EQ(run.Status, ExitProblems);
  EXPECT_NE(run.Err.find("QUENDRAL.DAT: not found"), std::string::npos) << run.Err;
}

// Gives the three files lower, mixed and partly lower-case names. Status 0 needs all three to be
// found, so one missed spelling fails the test.
TEST(Check, FindsFilesOfAnyCase) {
  TempDir dir;
  const auto files = Standard([](IssueWriter&) {});
  issue::WriteFile(dir / "quendral.dat", files.Script);
  issue::WriteFile(dir / "Quendral.Nd1", files.RecordTable);
  issue::WriteFile(dir / "QUENDRAL.ndx", files.LabelIndex);
  EXPECT_EQ(Tool({"check", dir.Path().string()}).Status, ExitOk);
}

}  // namespace
}  // namespace issue_tool
