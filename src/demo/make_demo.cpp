// Writes the bundled demo issue: a title picture, a main menu, an article, a text page
// and a help screen, so that every kind of record plays.
//
//   quendral-make-demo OUTPUT-DIR
#include <cstdio>
#include <string>

#include "issue/writer.h"

namespace {

using issue::Byte;
using issue::Bytes;

// Writes text into a screen at a column and row (from 1) in one attribute.
void Put(Bytes& screen, int column, int row, std::string_view text, Byte attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A row is 80 cells of two bytes, 160 in all: column 22, row 9 gives 8 * 160 + 21 * 2 = 1322,
    // with the glyph there and its attribute at 1323.
    const std::size_t offset = static_cast<std::size_t>((row - 1) * 160 + (column - 1 + static_cast<int>(i)) * 2);
    // Text past column 80 runs on into the next row; only the end of the screen stops it.
    if (offset + 1 >= screen.size()) return;
    screen[offset] = static_cast<Byte>(text[i]);
    screen[offset + 1] = attribute;
  }
}

void Box(Bytes& screen, int left, int top, int right, int bottom, Byte attribute) {
  for (int column = left; column <= right; ++column) {
    Put(screen, column, top, "\xCD", attribute);
    Put(screen, column, bottom, "\xCD", attribute);
  }
  for (int row = top; row <= bottom; ++row) {
    Put(screen, left, row, "\xBA", attribute);
    Put(screen, right, row, "\xBA", attribute);
  }
  // The corners come last because both loops above have already put plain edge pieces there.
  Put(screen, left, top, "\xC9", attribute);
  Put(screen, right, top, "\xBB", attribute);
  Put(screen, left, bottom, "\xC8", attribute);
  Put(screen, right, bottom, "\xBC", attribute);
}

Bytes TitleScreen() {
  Bytes s = issue::FilledScreen(0xB0, 0x19);
  Box(s, 10, 6, 70, 18, 0x1F);
  for (int row = 7; row <= 17; ++row) Put(s, 11, row, std::string(59, ' '), 0x1F);
  Put(s, 22, 9, "T H E   Q U E N D R A L   D E M O", 0x1E);
  Put(s, 30, 11, "An issue in eighty columns", 0x1B);
  Put(s, 26, 14, "\x10 Strike any key to begin \x11", 0x9F);
  Put(s, 28, 16, "F1 help   Home menu   F10 quit", 0x17);
  return s;
}

// The picture only names the choices; the keys that work are the entries of the menu record in
// main, so change the two together.
Bytes MenuPicture() {
  Bytes s = issue::FilledScreen(' ', 0x07);
  Box(s, 20, 4, 60, 20, 0x0B);
  Put(s, 33, 6, "M A I N   M E N U", 0x0E);
  Put(s, 26, 9, "A  An article", 0x0F);
  Put(s, 26, 11, "T  A text page", 0x0F);
  Put(s, 26, 13, "P  The title picture again", 0x0F);
  Put(s, 26, 15, "Esc  Quit", 0x0F);
  Put(s, 26, 18, "F1 shows the help screen", 0x08);
  return s;
}

Bytes HelpPicture() {
  Bytes s = issue::FilledScreen(' ', 0x4F);
  Box(s, 15, 5, 65, 19, 0x4E);
  Put(s, 35, 7, "H E L P", 0x4E);
  Put(s, 20, 10, "F1     this help (any key closes it)", 0x4F);
  Put(s, 20, 11, "Home   the main menu", 0x4F);
  Put(s, 20, 12, "F10    quit", 0x4F);
  Put(s, 20, 14, "In articles: Enter/PgDn next page,", 0x4F);
  Put(s, 20, 15, "PgUp previous page, Ctrl-P print, Esc back", 0x4F);
  return s;
}

Bytes ListFrame() {
  Bytes s = issue::FilledScreen(' ', 0x07);
  Box(s, 16, 1, 79, 23, 0x03);
  Put(s, 2, 2, "QUENDRAL", 0x0E);
  Put(s, 2, 4, "Articles", 0x07);
  Put(s, 4, 22, "Page", 0x07);
  Put(s, 20, 25, "Enter next  PgUp back  Ctrl-P print  Esc menu", 0x08);
  return s;
}

std::string ArticleText() {
  std::string text;
  // The literal is split because a hex escape takes every hex digit after it: "\x034" would be the
  // one byte 34h, not byte 3 and the digit 4.
  text += "\x03" "4Welcome to the demo article\r\n";
  text += "\r\n";
  text += "Lines may carry colour codes: \x03" "1cyan\x03" "0, \x03" "5green\x03" "0, \x03" "9red\x03" "0.\r\n";
  text += "\tA TAB becomes three spaces.\r\n";
  text += "\r\n";
  // With these thirty the article has 36 lines, more than the 25 rows of a screen, so it needs a
  // second page.
  for (int i = 1; i <= 30; ++i) {
    text += "Line " + std::to_string(i) + " of the article's body text.\r\n";
  }
  text += "\x03" "8The end.\r\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quendral-make-demo OUTPUT-DIR\n");
    // 64 is the usual exit status for wrong usage (EX_USAGE in sysexits.h).
    return 64;
  }
  using namespace issue;
  IssueWriter w;
  w.Record(OpHideCursor);
  w.Record(OpSetHelpScreen, HelpPicture());
  // Must come before the list record, which is shown in the last list frame recorded ahead of it.
  w.Record(OpSetListFrame, ListFrame());
  w.Label("TITLE");
  w.Record(OpShowScreen, TitleScreen());
  w.Label("MAINMENU");
  // An entry is a key, a space and the label it goes to; some of these labels are only given
  // further down.
  w.Record(OpMenu, MenuData("", {"A ARTICLE", "T TEXTPAGE", "P TITLE", "^ QUIT"}, MenuPicture()));
  w.Label("ARTICLE");
  w.Record(0);
  w.Record(OpList, ListData(ArticleText(), "MAINMENU"));
  w.Label("TEXTPAGE");
  w.Record(0);
  // Byte 3 starts a colour code in the article but is a plain glyph here.
  w.Record(OpShowText, "A text record shows its bytes as they are.\r\n\r\n"
                       "\x01 \x02 \x03 \x04 \x05 \x06 are glyphs here.\r\n\r\n");
  w.Record(OpPause);
  // Without the jump the run would go on from the pause into the records under QUIT.
  w.Record(OpGoto, GotoData("MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(OpQuit);
  w.WriteTo(argv[1]);
  return 0;
}
