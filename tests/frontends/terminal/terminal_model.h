// A tiny model of a terminal for tests: it understands exactly the sequences the screen
// writer may send with xterm's strings (and the SGR that tmux's capture-pane -e writes), and
// records anything else as an error, so a test can tell "every ESC began a sequence we
// meant" from "the issue's bytes leaked to the terminal".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

inline constexpr int DefaultColour = -1;
inline constexpr int Rgb = 0x1000000;  // Rgb | 0xRRGGBB: a 24-bit colour

struct ModelCell {
  char32_t Glyph = U' ';
  int Foreground = DefaultColour;  // palette index 0..255, Rgb|value, or default
  int Background = DefaultColour;
  bool Bold = false, Underline = false, Blink = false, Reverse = false;
  bool Written = false;
};

class TerminalModel {
 public:
  TerminalModel(int rows, int columns);
  // Bytes sent to the terminal. With lines_are_rows (capture-pane output), a line feed
  // starts the next row at its first column and SGR state carries on.
  void Feed(std::string_view bytes, bool lines_are_rows = false);

  const ModelCell& At(int row, int column) const;  // from 0
  // The row's glyphs as UTF-8.
  std::string RowText(int row) const;
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursor_visible_; }
  int CursorStyle() const { return cursor_style_; }
  // Sequences or bytes the model does not know, each described.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  void Csi(std::string_view parameters, char final_byte);
  void Sgr(std::string_view parameters);
  void Put(char32_t glyph);

  int rows_;
  int columns_;
  std::vector<ModelCell> cells_;
  ModelCell pen_;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  bool cursor_visible_ = true;
  int cursor_style_ = 0;
  std::vector<std::string> errors_;
};

}  // namespace terminal_test
