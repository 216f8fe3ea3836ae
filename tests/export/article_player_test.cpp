// Articles played by the reader for the export: the pages of a list in its frame, the page
// count at the edges of a page, colour codes, TABs and long lines as the reader draws them,
// and the reader's own stop when a list has no frame.
#include <gtest/gtest.h>

#include "export/article_player.h"
#include "issue/writer.h"
#include "support/fixture.h"

namespace export_test {
namespace {

using screen_export::PlayListPages;
using screen_export::PlayTextPage;
using testing_support::RunResult;

// Plays lists and a text record through the reader and inspects the captured frames by row, column
// and attribute. A list goes in with the frame image that is drawn behind it, a text record goes
// in alone, and both come back as pages plus an exit code. This constant is the code of a play
// that ran through; a different one means the reader stopped by itself.
constexpr int PlayedToTheEnd = 124;

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// Row and column count from 1, hence the subtraction for substr, which throws if the column lies
// past the end of the row.
std::string RowText(const pc::Frame& frame, int row, int column, int length) {
  return RunResult::Row(frame, row)
      .substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

TEST(ArticlePlayer, ListPagesAreTheViewersPages) {
  struct Case {
    int Lines;
    std::size_t Pages;
  };
  const auto frame = issue::FilledScreen(0xB0, 0x13);
  // A page takes 21 lines: 21 still fit on one, 22 push a single line onto a second, 42 fill two
  // exactly, and 50 split into 21, 21 and 8. An empty list still shows one page.
  for (const Case c :
       {Case{0, 1}, Case{1, 1}, Case{21, 1}, Case{22, 2}, Case{42, 2}, Case{50, 3}}) {
    SCOPED_TRACE(testing::Message() << c.Lines << " lines");
    const auto played = PlayListPages(frame, issue::ListData(Lines(c.Lines), "MAINMENU"));
    EXPECT_EQ(played.ExitCode, PlayedToTheEnd);
    ASSERT_EQ(played.Pages.size(), c.Pages);
    for (std::size_t k = 0; k < c.Pages; ++k) {
      const pc::Frame& page = played.Pages[k];
      const bool last = k + 1 == c.Pages;
      EXPECT_EQ(RowText(page, 24, 4, 8), last ? "        " : "[ More ]");
      EXPECT_EQ(RowText(page, 22, 10, 1), std::to_string(k + 1));
      const std::string first_line = "line " + std::to_string(21 * k + 1);
      if (c.Lines > 0) {
        EXPECT_EQ(RowText(page, 2, 18, static_cast<int>(first_line.size())), first_line);
      }
      EXPECT_EQ(RunResult::Attr(page, 1, 1), 0x13) << "the frame is behind the text";
      EXPECT_EQ(page.ModeControl, std::optional<pc::Byte>(0x09));
    }
  }
}

TEST(ArticlePlayer, ColourCodesTabsAndLongLines) {
  const std::string long_line(70, 'x');
  // The literals are split after \x03 because a hex escape swallows the hex digits behind it:
  // "\x034" would be the one byte 34h, not a code byte and a digit.
  const auto played =
      PlayListPages(issue::FilledScreen(0xB0, 0x13), issue::ListData("\x03"
                                                                     "4Yellow\x03"
                                                                     "9red\r\n"
                                                                     "\tTab\r\n" +
                                                                         long_line + "\r\n",
                                                                     "MAINMENU"));
  ASSERT_EQ(played.Pages.size(), 1u);
  const pc::Frame& page = played.Pages[0];
  EXPECT_EQ(RowText(page, 2, 18, 9), "Yellowred");
  EXPECT_EQ(RunResult::Attr(page, 18, 2), 0x0E);
  // "Yellow" fills columns 18 to 23, so the next colour starts at 24; the code byte and its digit
  // take no cell.
  EXPECT_EQ(RunResult::Attr(page, 24, 2), 0x0C);
  EXPECT_EQ(RowText(page, 3, 18, 6), "   Tab");
  EXPECT_EQ(RowText(page, 4, 18, 61), std::string(61, 'x'));
  // 61 characters from column 18 end at column 78, which leaves column 79 to the frame.
  EXPECT_EQ(RowText(page, 4, 79, 1), "\xB0") << "61 bytes at most; the frame stays";
}

TEST(ArticlePlayer, AListWithoutAFrameStopsAsTheReaderDoes) {
  const auto played = PlayListPages({}, issue::ListData(Lines(3), "MAINMENU"));
  EXPECT_NE(played.ExitCode, PlayedToTheEnd);
  ASSERT_EQ(played.Pages.size(), 1u);
  EXPECT_EQ(played.Pages[0].Reason, pc::FrameReason::Exit);
}

TEST(ArticlePlayer, ATextRecordIsOnePage) {
  const auto played = PlayTextPage(issue::ToBytes("Hello\r\n\x03world"));
  EXPECT_EQ(played.ExitCode, PlayedToTheEnd);
  ASSERT_EQ(played.Pages.size(), 1u);
  EXPECT_EQ(RowText(played.Pages[0], 1, 1, 5), "Hello");
  // Unlike in a list, byte 03h in a text record is drawn as a character and takes a cell.
  EXPECT_EQ(RowText(played.Pages[0], 2, 1, 6), "\x03world");
}

}  // namespace
}  // namespace export_test
