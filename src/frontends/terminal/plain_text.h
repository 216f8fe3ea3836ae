// Plain text output of frames, for screen readers, braille lines and logs: at each frame
// the screen's text that is new since the last one written, then a menu's choices, one
// per line ("R  READING"). No cursor addressing, no colour, never a control byte: glyphs go
// out through a glyph table (UTF-8 or the locale's character set).
//
// What is new: rows that were blank and now hold text; the rows that came in at the
// bottom when the screen scrolled up; the whole screen (its rows from the first to the
// last that holds text) after any other change, such as a new picture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frontends/terminal/glyph_encoding.h"
#include "pc/frames.h"

namespace terminal {

class PlainText {
 public:
  explicit PlainText(GlyphTable glyphs, std::string line_end = "\n")
      : glyphs_(std::move(glyphs)), line_end_(std::move(line_end)) {}
  // Appends to out what frame adds to the text written so far. The last line is left
  // open, so a terminal's cursor stays at the end of what was written.
  void Write(const pc::Frame& frame, std::string& out);
  // Ends the open line, if any.
  void Finish(std::string& out);

 private:
  using Row = std::string;
  void Line(const std::string& text, std::string& out);

  GlyphTable glyphs_;
  std::string line_end_;
  std::array<Row, pc::ScreenRows> shown_{};
  std::vector<std::string> choices_shown_;
  bool line_open_ = false;
};

}  // namespace terminal
