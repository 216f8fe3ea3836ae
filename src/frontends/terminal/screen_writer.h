// The screen writer: turns frames into the bytes that make a terminal show them. It keeps
// the picture it last drew, the terminal's cursor and attributes as it left them, and sends
// only the cells that changed. It writes into a string; sending it is the caller's job.
//
// Every byte of video memory goes out as its code page 437 glyph, in UTF-8 or as the
// capabilities' glyph table says, so nothing an issue holds can reach the terminal as a
// control character.
#pragma once

#include <array>
#include <string>

#include "frontends/terminal/cell_style.h"
#include "frontends/terminal/terminal_caps.h"
#include "pc/frames.h"

namespace terminal {

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalCaps caps);

  // The terminal's size; the picture sits at its top left. Pre: at least 80x25 for Draw.
  void SetTerminalSize(int rows, int columns);
  // What the terminal shows is unknown (start, resize, a notice): the next Draw clears the
  // terminal's screen and draws every cell.
  void Forget();
  // Appends the bytes that bring the terminal from what it shows to the frame.
  void Draw(const pc::Frame& frame, std::string& out);
  // Appends a notice that the terminal is too small, in place of the picture.
  void DrawTooSmall(std::string& out);
  // The bytes that leave the terminal usable from any state: attributes reset, cursor
  // visible in its usual shape, on the line below the picture.
  std::string LeaveBytes() const;

  bool ColourAllowed() const { return caps_.Colours != ColourDepth::None; }

 private:
  // A cell as it can be seen: the byte whose glyph is shown (blanks are all 32) and its
  // style as this terminal shows it, with the colours nobody can see left open (the
  // foreground, boldness and blink of a blank, the background of a full block).
  struct Cell {
    pc::Byte Shown = ' ';
    CellStyle Style;
    bool InkFree = false;  // a blank that shows its background only
    bool operator==(const Cell&) const = default;
  };

  Cell Seen(pc::Byte shown, const CellStyle& style) const;
  // The cell's style with what is left open taken from the terminal's present attributes.
  CellStyle Resolved(const Cell& cell) const;
  void MoveTo(int row, int column, std::string& out);
  void SetStyle(const Cell& cell, std::string& out);
  // Erases the run of blanks like wanted[column] from column on (ech or el) where that
  // is shorter than writing spaces; returns the column after the run, or column.
  int EraseBlanks(int row, int column, const std::array<Cell, pc::ScreenColumns>& wanted,
                  std::string& out);
  void ShowCursor(const pc::Frame& frame, std::string& out);
  // The style as this terminal can show it (bright text as bold on 8 colours).
  CellStyle Effective(const CellStyle& style) const;

  TerminalCaps caps_;
  int rows_ = pc::ScreenRows;
  int columns_ = pc::ScreenColumns;
  std::array<Cell, pc::ScreenColumns * pc::ScreenRows> drawn_{};
  pc::ScreenImage drawn_video_{};  // the video memory drawn_ was made from
  bool drawn_known_ = false;
  DisplayLook look_;
  StyleTable styles_{};
  bool styles_made_ = false;
  // The terminal's state as the last bytes left it; -1 and false where unknown.
  int cursor_row_ = -1;
  int cursor_column_ = -1;
  CellStyle attributes_;
  bool attributes_known_ = false;
  int cursor_visible_ = -1;  // 0 hidden, 1 shown
};

}  // namespace terminal
