// The text console: writes bytes at the cursor into text video memory in the current
// attribute, with the control bytes 7 (bell), 8 (left), 10 (down), 13 (column 1),
// wrapping after column 80 and scrolling at row 25; and its settings (Ctrl-Break
// checking, direct video writes, snow check). A noted Ctrl-Break is acted on at the next
// text output or key read.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/types.h"

namespace pc {

struct ConsoleState {
  int CursorColumn = 1;  // 1..80
  int CursorRow = 1;     // 1..25
  Byte TextAttr = 0x07;
  bool CheckBreak = true;
  bool DirectVideo = true;
  bool CheckSnow = false;
  long Bells = 0;
};

void TextColor(int colour);       // 0..15: low nibble; blink bit cleared
void TextBackground(int colour);  // 0..7: bits 4..6
void ClrScr();
void ClrEol();
void GotoXY(int column, int row);  // off-screen: no move
void WriteByte(Byte b);
void WriteBytes(std::span<const Byte> bytes);
void WriteString(std::string_view s);
void WriteNumber(std::int32_t n);
void WriteLineEnd();  // 13, 10

// Acts on a noted Ctrl-Break: drops waiting keys, writes ^C and a line end, ends the
// program with exit code 255. Does nothing when none is noted.
void ActOnBreak();

// Writes without looking at Ctrl-Break: for the runtime error report.
void WriteStringUnchecked(std::string_view s);

}  // namespace pc
