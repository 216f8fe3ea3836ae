/*
 * Writes text, moves the cursor and sets colours on a freshly reset machine, then checks what
 * ended up in video memory and in the cursor and attribute fields of pc::PC.Console. The fixture's
 * RowText and AttrAt read the cells back. Columns and rows count from 1, but an index into a
 * RowText string counts from 0.
 */
#include "pc/console.h"

#include "pc/program.h"
#include "pc_fixture.h"

namespace {

using ConsoleTest = PcTest;

TEST_F(ConsoleTest, ControlBytesMoveTheCursor) {
  pc::WriteString("AB\r\nC");
  EXPECT_EQ(RowText(1).substr(0, 2), "AB");
  EXPECT_EQ(RowText(2)[0], 'C');
  pc::GotoXY(1, 5);
  pc::WriteString("AB\nC");  // a lone line feed keeps the column
  EXPECT_EQ(RowText(6)[2], 'C');
  // The cursor stands at column 4 after C, so three of the six backspaces reach column 1 and the
  // other three must leave it there.
  pc::WriteString("\b\b\b\b\b\bX");  // backspace stops at column 1
  EXPECT_EQ(RowText(6)[0], 'X');
  pc::WriteString("\a\a");
  EXPECT_EQ(pc::PC.Console.Bells, 2);
  EXPECT_EQ(pc::PC.Console.CursorColumn, 2);
}

TEST_F(ConsoleTest, WrapsAfterColumn80AndScrollsAtRow25) {
  pc::TextColor(14);
  pc::TextBackground(1);
  pc::GotoXY(80, 24);
  pc::WriteString("Z");
  EXPECT_EQ(pc::PC.Console.CursorColumn, 1);
  EXPECT_EQ(pc::PC.Console.CursorRow, 25);
  pc::GotoXY(80, 25);
  pc::WriteString("Y");  // the 80th column of the last row scrolls at once
  EXPECT_EQ(pc::PC.Console.CursorRow, 25);
  // Z was written on row 24 and Y on row 25; the scroll caused by Y moved both up one row.
  EXPECT_EQ(RowText(23)[79], 'Z');
  EXPECT_EQ(RowText(24)[79], 'Y');
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  EXPECT_EQ(AttrAt(1, 25), 0x1E);  // the new row is blank in the current attribute
}

TEST_F(ConsoleTest, ColoursAndClearing) {
  pc::PC.Console.TextAttr = 0x8F;  // blinking
  pc::TextBackground(4);
  // 0x80 for blink, 0x40 for background 4 and the old foreground 0x0F make 0xCF.
  EXPECT_EQ(pc::PC.Console.TextAttr, 0xCF);  // background keeps blink
  pc::TextColor(2);
  EXPECT_EQ(pc::PC.Console.TextAttr, 0x42);  // foreground clears blink
  pc::GotoXY(70, 3);
  pc::ClrEol();
  EXPECT_EQ(AttrAt(69, 3), 0x07);
  EXPECT_EQ(AttrAt(70, 3), 0x42);
  EXPECT_EQ(AttrAt(80, 3), 0x42);
  EXPECT_EQ(pc::PC.Console.CursorColumn, 70);
  pc::ClrScr();
  EXPECT_EQ(AttrAt(1, 1), 0x42);
  EXPECT_EQ(AttrAt(80, 25), 0x42);
  EXPECT_EQ(pc::PC.Console.CursorColumn, 1);
  EXPECT_EQ(pc::PC.Console.CursorRow, 1);
}

TEST_F(ConsoleTest, GotoOffTheScreenDoesNotMove) {
  pc::GotoXY(5, 6);
  for (auto [c, r] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
    pc::GotoXY(c, r);
    EXPECT_EQ(pc::PC.Console.CursorColumn, 5);
    EXPECT_EQ(pc::PC.Console.CursorRow, 6);
  }
}

TEST_F(ConsoleTest, WritesNumbers) {
  pc::WriteNumber(-42);
  pc::WriteNumber(1000);
  EXPECT_EQ(RowText(1).substr(0, 7), "-421000");
}

TEST_F(ConsoleTest, BreakActsAtTheNextTextOutput) {
  // The three keys form one step, so a single KeyPressed call types them together and the break is
  // pending before any text is written.
  Reset("A,B,Break");
  EXPECT_TRUE(pc::KeyPressed());
  int exit_code = -1;
  try {
    pc::WriteString("x");
  } catch (const pc::ProgramHalt& halt) {
    exit_code = halt.ExitCode;
  }
  EXPECT_EQ(exit_code, 255);
  EXPECT_EQ(RowText(1).substr(0, 3), "^C ");  // nothing else was written
  EXPECT_EQ(pc::PC.Keyboard.Count, 0u);       // the waiting keys are gone
  EXPECT_EQ(pc::PC.Console.CursorRow, 2);
}

}  // namespace
