/*
 * Keeps the text screen as character and attribute byte pairs in video memory, with the cursor and
 * the current attribute in the shared console state. The checked writers act on a noted Ctrl-Break
 * first, then send each byte through PutByte, which obeys a control byte or stores a cell and
 * moves the cursor on. ActOnBreak writes its own text through PutString, which does no check, so
 * it cannot call itself.
 */
#include "pc/console.h"

#include "pc/decimal.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace pc {
namespace {

ConsoleState& Con() {
  return PC.Console;
}

void ScrollUp() {
  auto& mem = PC.Video.Memory;
  constexpr std::size_t RowBytes = ScreenColumns * 2;
  // The ranges overlap; a front-to-back copy is right because each row moves to a lower address.
  std::copy(mem.begin() + RowBytes, mem.end(), mem.begin());
  for (std::size_t i = ScreenBytes - RowBytes; i < ScreenBytes; i += 2) {
    mem[i] = ' ';
    mem[i + 1] = Con().TextAttr;
  }
}

void LineFeed() {
  if (Con().CursorRow < ScreenRows) {
    ++Con().CursorRow;
  } else {
    ScrollUp();
  }
}

void StoreCell(Byte ch) {
  if (Con().CheckSnow && PC.Video.Mode != MonochromeTextMode) {
    // Colour-adapter-safe direct write: wait for a horizontal retrace per cell.
    while ((PortIn(StatusPort) & StatusHorizontalRetrace) == 0) {
    }
  }
  const auto offset = static_cast<std::size_t>(CellOffset(Con().CursorColumn, Con().CursorRow));
  PC.Video.Memory[offset] = ch;
  PC.Video.Memory[offset + 1] = Con().TextAttr;
}

void PutByte(Byte b) {
  switch (b) {
    case 7:
      ++Con().Bells;
      return;
    case 8:
      if (Con().CursorColumn > 1) --Con().CursorColumn;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      Con().CursorColumn = 1;
      return;
    default:
      StoreCell(b);
      // The wrap comes as soon as column 80 is filled, so a character in column 80 of row 25
      // scrolls the screen at once and leaves the cursor at column 1 of row 25.
      if (++Con().CursorColumn > ScreenColumns) {
        Con().CursorColumn = 1;
        LineFeed();
      }
  }
}

void PutString(std::string_view s) {
  for (char c : s) PutByte(static_cast<Byte>(c));
}

}  // namespace

void TextColor(int colour) {
  Con().TextAttr = static_cast<Byte>((Con().TextAttr & 0x70) | (colour & 0x0F));
}

void TextBackground(int colour) {
  // Mask 8Fh keeps the foreground and the blink bit: 0Fh with colour 1 becomes 1Fh.
  Con().TextAttr = static_cast<Byte>((Con().TextAttr & 0x8F) | ((colour & 0x07) << 4));
}

void ClrScr() {
  for (std::size_t i = 0; i < ScreenBytes; i += 2) {
    PC.Video.Memory[i] = ' ';
    PC.Video.Memory[i + 1] = Con().TextAttr;
  }
  Con().CursorColumn = 1;
  Con().CursorRow = 1;
}

void ClrEol() {
  for (int column = Con().CursorColumn; column <= ScreenColumns; ++column) {
    const auto offset = static_cast<std::size_t>(CellOffset(column, Con().CursorRow));
    PC.Video.Memory[offset] = ' ';
    PC.Video.Memory[offset + 1] = Con().TextAttr;
  }
}

void GotoXY(int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  Con().CursorColumn = column;
  Con().CursorRow = row;
}

void ActOnBreak() {
  FoldSignalledBreak();
  // With CheckBreak off the note is left set, so it can still take effect at a later output once
  // checking is on again.
  if (!PC.Keyboard.BreakNoted || !Con().CheckBreak) return;
  // Cleared before Halt, so output written while the program ends does not act on the same break
  // twice.
  PC.Keyboard.BreakNoted = false;
  DropWaitingKeys();
  PutString("^C\r\n");
  Halt(255);
}

void WriteByte(Byte b) {
  ActOnBreak();
  PutByte(b);
}

void WriteBytes(std::span<const Byte> bytes) {
  // Checked once per call: a break noted while the bytes are being written waits for the next
  // checked call.
  ActOnBreak();
  for (Byte b : bytes) PutByte(b);
}

void WriteString(std::string_view s) {
  ActOnBreak();
  PutString(s);
}

void WriteNumber(std::int32_t n) {
  ActOnBreak();
  PutString(DecimalText(n).View());
}

void WriteLineEnd() {
  WriteString("\r\n");
}

void WriteStringUnchecked(std::string_view s) {
  PutString(s);
}

}  // namespace pc
