// The list viewer: page layout, paging keys, printing and leaving.
#include <gtest/gtest.h>

#include <filesystem>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using issue::Bytes;
using issue::IssueWriter;
using testing_support::RunIssue;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// The list's text is checked for 07h, 0Eh and 0Fh, so a cell that still holds this pair was not
// drawn over.
constexpr pc::Byte FrameChar = 0xB1;
constexpr pc::Byte FrameAttr = 0x13;

// A frame of one character everywhere, then the list (record 3), returning to BACK,
// which shows "BACK" and waits; MAINMENU shows "MAIN".
IssueWriter ListIssue(const Bytes& list_data, bool with_frame = true) {
  IssueWriter w;
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen('H', 0x4F));  // 1
  if (with_frame) {
    w.Record(issue::OpSetListFrame, issue::FilledScreen(FrameChar, FrameAttr));  // 2
  } else {
    // The filler keeps the list at record 3 while no frame is set, which the Failures test needs.
    w.Record(0);
  }
  w.Record(issue::OpList, list_data);  // 3
  w.Record(issue::OpQuit);             // 4
  for (const char* target : {"BACK", "MAINMENU"}) {
    w.Label(target);
    // A jump goes on after the label's own record, so a filler stands here and the marker text
    // comes next.
    w.Record(0);
    w.Record(issue::OpShowText, std::string_view(target));
    w.Record(issue::OpWaitKey);
    // Once a key has answered the wait, the run ends here with exit code 0, which tells a marker
    // reached and left from a run that ran out of keys.
    w.Record(issue::OpQuit);
  }
  return w;
}

// The last line gets its line end too, so Lines(1, 21) is exactly 21 lines and not an unfinished
// one after them.
std::string Lines(int first, int last, const std::string& end = "\r\n") {
  std::string text;
  for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + end;
  return text;
}

// The text of one page row: columns 18 to 78.
std::string PageRow(const pc::Frame& f, int row) {
  // substr counts from 0, so 17 is column 18, and 61 characters reach column 78. On a blank row
  // find_last_not_of gives npos, npos + 1 wraps to 0, and the result is an empty string.
  std::string text = RunResult::Row(f, row).substr(17, 61);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
std::string Status(const pc::Frame& f) {
  // Columns 4 to 11, the eight characters of "[ More ]".
  return RunResult::Row(f, 24).substr(3, 8);
}
std::string PageNumber(const pc::Frame& f) {
  // Columns 10 to 12. The number stands at the left of the field, so page 1 reads as "1" and two
  // blanks.
  return RunResult::Row(f, 22).substr(9, 3);
}

TEST(ListViewer, PageLayoutKeepsTheFrameElsewhere) {
  // A page holds 21 lines, in rows 2 to 22, so a 22nd line is the least that brings up the More
  // status. Esc leaves the list, and X answers the wait at the BACK marker.
  const RunResult run =
      RunIssue(ListIssue(issue::ListData(Lines(1, 22), "BACK")), testing_support::Keys("Esc X"));
  ASSERT_GE(run.Frames.size(), 2u);
  const pc::Frame& f = run.Frames[0];
  EXPECT_EQ(PageRow(f, 2), "line 1");
  EXPECT_EQ(PageRow(f, 22), "line 21");
  EXPECT_EQ(Status(f), "[ More ]");
  EXPECT_EQ(PageNumber(f), "1  ");
  // The page number and the status are bright white, while the text area is light grey up to both
  // its edges, columns 18 and 78.
  EXPECT_EQ(RunResult::Attr(f, 10, 22), 0x0F);
  EXPECT_EQ(RunResult::Attr(f, 12, 22), 0x0F);
  EXPECT_EQ(RunResult::Attr(f, 4, 24), 0x0F);
  EXPECT_EQ(RunResult::Attr(f, 17, 5), 0x07);
  EXPECT_EQ(RunResult::Attr(f, 78, 5), 0x07);
  EXPECT_EQ(f.CursorColumn, 12);
  EXPECT_EQ(f.CursorRow, 24);
  // The frame's cells: rows 1, 23, 25, columns 1-16 and 79-80, row 24 beside the status.
  for (auto [column, row] : {std::pair{1, 1},
                             {80, 1},
                             {16, 2},
                             {79, 2},
                             {80, 22},
                             {9, 22},
                             {13, 22},
                             {1, 23},
                             {3, 24},
                             {12, 24},
                             {40, 25}}) {
    // CellOffset takes a column and row counted from 1 and gives the place of the character byte;
    // the attribute is the byte after it.
    const auto offset = static_cast<std::size_t>(pc::CellOffset(column, row));
    EXPECT_EQ(f.Video[offset], FrameChar) << column << "," << row;
    EXPECT_EQ(f.Video[offset + 1], FrameAttr) << column << "," << row;
  }
  EXPECT_EQ(RunResult::Row(run.Frames[1], 1).substr(0, 4), "BACK");
}

TEST(ListViewer, PagingKeys) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* Keys;  // ends with the key that shows the page under test
    std::string Row2;
    std::string Row3;
    std::string Page;
    std::string Status;
  };
  const std::string more = "[ More ]";
  // Blanks as wide as the status field, expected when no further page follows.
  const std::string none(8, ' ');
  const Case cases[] = {
      {"21 lines: one page", Lines(1, 21), "", "line 1", "line 2", "1  ", none},
      {"21 lines: Enter does nothing", Lines(1, 21), "Enter", "line 1", "line 2", "1  ", none},
      {"21 lines: PgDn shows it again", Lines(1, 21), "PgDn", "line 1", "line 2", "1  ", none},
      {"22 lines: page 2", Lines(1, 22), "Enter", "line 22", "", "2  ", none},
      {"an empty line 22", Lines(1, 21) + "\r\n", "PgDn", "", "", "2  ", none},
      {"PgUp on page 1", Lines(1, 50), "PgUp", "line 1", "line 2", "1  ", more},
      {"PgUp on page 3", Lines(1, 50), "PgDn Enter PgUp", "line 22", "line 23", "2  ", more},
      {"an arrow redraws", Lines(1, 50), "Enter Up", "line 22", "line 23", "2  ", more},
      {"F1 shows help, then the page", Lines(1, 50), "F1 X", "line 1", "line 2", "1  ", more},
      {"page 2 of 3", Lines(1, 50), "Enter", "line 22", "line 23", "2  ", more},
      {"byte 26 ends the text", Lines(1, 30) + "\x1A" + Lines(31, 40), "Enter", "line 22",
       "line 23", "2  ", none},
      {"an empty text", "", "", "", "", "1  ", none},
      {"70 characters show 61", std::string(70, 'x'), "", std::string(61, 'x'), "", "1  ", none},
      {"colour codes take no column",
       "\x03"
       "4yellow\x03"
       "0grey\r\n",
       "", "yellowgrey", "", "1  ", none},
  };
  for (const auto& c : cases) {
    const RunResult run =
        RunIssue(ListIssue(issue::ListData(c.Text, "BACK")), testing_support::Keys(c.Keys));
    // The keys run out while the list still waits for one, which ends the run with 124; the last
    // frame is then the page under test.
    EXPECT_EQ(run.ExitCode, 124) << c.Name;
    const pc::Frame& f = run.Last();
    EXPECT_EQ(PageRow(f, 2), c.Row2) << c.Name;
    EXPECT_EQ(PageRow(f, 3), c.Row3) << c.Name;
    EXPECT_EQ(PageNumber(f), c.Page) << c.Name;
    EXPECT_EQ(Status(f), c.Status) << c.Name;
  }
}

TEST(ListViewer, LettersDoNothingButArrowsRedraw) {
  const RunResult run = RunIssue(ListIssue(issue::ListData(Lines(1, 5), "BACK")),
                                 testing_support::Keys("A Space 7 Down"));
  // Frames: the page, then one per key; nothing is drawn over the frame by the letters.
  ASSERT_EQ(run.Frames.size(), 5u);
  // Down draws page 1 again with the same bytes, so one comparison of the whole video memory,
  // attributes included, serves for all four keys.
  for (std::size_t i = 1; i < run.Frames.size(); ++i) {
    EXPECT_EQ(run.Frames[i].Video, run.Frames[0].Video) << i;
  }
}

TEST(ListViewer, CodesColourTheLine) {
  // Code 4 turns the text yellow from b on. The code with X uses up its two bytes but changes no
  // colour, so c stays yellow. The literals are split because a hex escape would take a following
  // hex digit, such as the 4, into its value.
  const RunResult run = RunIssue(ListIssue(issue::ListData("a\x03"
                                                           "4b\x03"
                                                           "Xc",
                                                           "BACK")),
                                 testing_support::Keys(""));
  const pc::Frame& f = run.Last();
  EXPECT_EQ(PageRow(f, 2), "abc");
  EXPECT_EQ(RunResult::Attr(f, 18, 2), 0x07);
  EXPECT_EQ(RunResult::Attr(f, 19, 2), 0x0E);
  EXPECT_EQ(RunResult::Attr(f, 20, 2), 0x0E);
}

TEST(ListViewer, TabsPastColumn80WrapOverTheFrame) {
  // At 59 bytes the line is under the 61 that a row shows, so it is not cut, yet each tab widens
  // to three columns. 17 + 67 is 84, four past column 80, and these four blanks land at the start
  // of row 3.
  const std::string line = std::string(55, 'x') + "\t\t\t\t";  // 55 + 12 columns from column 18
  const RunResult run =
      RunIssue(ListIssue(issue::ListData(line, "BACK")), testing_support::Keys(""));
  const pc::Frame& f = run.Last();
  EXPECT_EQ(RunResult::Row(f, 3).substr(0, 4), "    ");  // over the frame, columns 1 to 4
  // Column 5 is the first cell beyond the overflow and must still hold the frame.
  EXPECT_EQ(f.Video[static_cast<std::size_t>(pc::CellOffset(5, 3))], FrameChar);
}

TEST(ListViewer, LeavingJumpsToTheReturnLabel) {
  struct Case {
    const char* Name;
    Bytes Data;
    const char* Keys;
    std::string Shown;  // the marker reached
    int ExitCode;
  };
  // Raw data for the cases where the place or number of the separators, byte 1, is itself under
  // test.
  auto data = [](std::string_view s) { return issue::ToBytes(s); };
  // In the last cases "BACK" and 26 blanks make up the 30 bytes kept, so the digits are lost and
  // the label still matches. Where 124 is expected no marker is reached: the unmatched jump goes
  // on at record 2, the list comes up again and waits until the keys run out.
  const Case cases[] = {
      {"Esc", issue::ListData("t", "BACK"), "Esc X", "BACK", 0},
      {"Home: back, then the main menu", issue::ListData("t", "BACK"), "Home X", "MAINMENU", 0},
      {"F10: back, then the end", issue::ListData("t", "BACK"), "F10", "", 0},
      {"two separators",
       data("t\x01"
            "BA\x01"
            "CK"),
       "Esc X", "", 124},
      {"label up to a 13",
       data("t\x01"
            "BACK\r\nxx"),
       "Esc X", "BACK", 0},
      {"40-byte label cut to 30",
       data("t\x01"
            "BACK" +
            std::string(26, ' ') + "0123456789"),
       "Esc X", "BACK", 0},
      {"a final separator: an empty label", data("t\x01"), "Esc", "", 124},
      {"no separator: the whole data is text", data("BACK"), "Esc", "", 124},
  };
  for (const auto& c : cases) {
    const RunResult run = RunIssue(ListIssue(c.Data), testing_support::Keys(c.Keys));
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name;
    // An empty marker leaves just the exit code to check, as for F10, which ends the run without a
    // stop at BACK.
    if (!c.Shown.empty()) {
      ASSERT_GE(run.Frames.size(), 2u);
      EXPECT_EQ(RunResult::Row(run.Frames[1], 1).substr(0, c.Shown.size()), c.Shown) << c.Name;
    }
  }
}

TEST(ListViewer, UnknownLabelGoesOnAtRecord2) {
  // Record 2 sets the frame, record 3 is the list again: the list shows once more.
  const RunResult run =
      RunIssue(ListIssue(issue::ListData("t", "NOWHERE")), testing_support::Keys("Esc"));
  EXPECT_EQ(run.ExitCode, 124);
  // Esc answers the first wait, and the second frame is the list waiting again.
  ASSERT_EQ(run.Frames.size(), 2u);
  EXPECT_EQ(PageRow(run.Frames[1], 2), "t");
}

TEST(ListViewer, PrintingSendsEveryLineThenShowsPage1) {
  const std::string text = Lines(1, 50, "\r\n") +
                           "\x03"
                           "4coded\tline\r\n" +
                           std::string(255, 'w');
  // The two Enters lead to page 3, so finding page 1 afterwards shows that printing itself goes
  // back to the start.
  const RunResult run = RunIssue(ListIssue(issue::ListData(text, "BACK")),
                                 testing_support::Keys("Enter Enter Ctrl-P"));
  // The text goes out byte for byte, with the colour code and the tab as they stand and the
  // 255-character line uncut. Only the last line had no line end, and it gets one.
  EXPECT_EQ(run.Printed, text + "\r\n");
  EXPECT_EQ(PageNumber(run.Last()), "1  ");
  EXPECT_EQ(PageRow(run.Last(), 2), "line 1");
}

TEST(ListViewer, PrintingAnEmptyTextSendsOneEmptyLine) {
  const RunResult run =
      RunIssue(ListIssue(issue::ListData("", "BACK")), testing_support::Keys("Ctrl-P"));
  EXPECT_EQ(run.Printed, "\r\n");
  EXPECT_EQ(run.ExitCode, 124);
}

TEST(ListViewer, APrinterThatFailsIsAFatalError) {
  // Linux offers /dev/full, where opening works and every write fails for lack of space. Where it
  // does not exist the test is skipped.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
  RunOptions options = testing_support::Keys("Ctrl-P");
  options.Printer = "/dev/full";
  const RunResult run = RunIssue(ListIssue(issue::ListData("t", "BACK")), options);
  // A failed write gives 159; a printer file that cannot be opened, as in the missing directory
  // below, gives 160.
  EXPECT_EQ(run.ExitCode, 159);
  options.Printer = "/no/such/dir/printer";
  EXPECT_EQ(RunIssue(ListIssue(issue::ListData("t", "BACK")), options).ExitCode, 160);
}

TEST(ListViewer, TheDefaultPrinterFileIsNeverALink) {
  // A hard link looks like a regular file and shows itself just by its link count, so it needs a
  // pass of its own beside the symbolic link.
  for (const bool hard : {false, true}) {
    // Each pass needs a fresh directory, since making the second link would fail on a name already
    // there.
    TempDir dir;
    issue::WriteFile(dir / "victim", issue::ToBytes("keep"));
    if (hard) {
      std::filesystem::create_hard_link(dir / "victim", dir / "QUENDRAL.PRN");
    } else {
      std::filesystem::create_symlink(dir / "victim", dir / "QUENDRAL.PRN");
    }
    RunOptions options = testing_support::Keys("Ctrl-P");
    options.Printer = (dir / "QUENDRAL.PRN").string();  // refused as the default file is
    EXPECT_EQ(RunIssue(ListIssue(issue::ListData("t", "BACK")), options).ExitCode, 160)
        << (hard ? "hard link" : "symbolic link");
    // The exit code alone would not show whether the file was emptied before the refusal.
    EXPECT_EQ(dir.Read("victim"), "keep");
  }
}

TEST(ListViewer, Failures) {
  // Without a frame set by an earlier record the list cannot be shown, and the run ends with 2.
  EXPECT_EQ(RunIssue(ListIssue(issue::ListData("t", "BACK"), false), {}).ExitCode, 2);
  // This text is longer than the viewer takes, which ends the run with 201.
  IssueWriter too_long = ListIssue(issue::ListData(std::string(26300, 'x'), "BACK"));
  EXPECT_EQ(RunIssue(too_long, {}).ExitCode, 201);
}

TEST(ListViewer, ListFileThatIsALinkIsRefused) {
  TempDir dir;
  TempDir elsewhere;
  issue::WriteFile(elsewhere / "victim", issue::ToBytes("keep"));
  // The link stands in the directory handed to the run, under the name of its temporary file, and
  // points out of it. The run must end with 5 and leave the target's content alone.
  std::filesystem::create_symlink(elsewhere / "victim", dir / "quendral.$$$");
  EXPECT_EQ(RunIssue(ListIssue(issue::ListData("t", "BACK")), {}, &dir).ExitCode, 5);
  EXPECT_EQ(elsewhere.Read("victim"), "keep");
}

}  // namespace
