#include "frontends/terminal/screen_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace terminal {
namespace {

constexpr std::uint16_t CursorHiddenBit = 0x2000;  // BIOS cursor shape: start line bit 5

// Cells of one row, row by row, in screen order; indexes from 0.
constexpr std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>(row * pc::ScreenColumns + column);
}

pc::Byte ShownByte(pc::Byte b, const CellStyle& style) {
  if (style.Invisible || b == 0 || b == 255) return ' ';
  return b;
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalCaps caps) : caps_(std::move(caps)) {}

void ScreenWriter::SetTerminalSize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
}

void ScreenWriter::Forget() {
  drawn_known_ = false;
  cursor_row_ = -1;
  cursor_column_ = -1;
  attributes_known_ = false;
  cursor_visible_ = -1;
}

CellStyle ScreenWriter::Effective(const CellStyle& style) const {
  CellStyle e = style;
  if (caps_.Colours == ColourDepth::Ansi8 && e.Foreground >= 8) e.Bold = true;
  if (caps_.Colours == ColourDepth::None) e.Foreground = e.Background = NoColour;
  if (e.Bold && caps_.Bold.empty()) e.Bold = false;
  if (e.Underline && caps_.Underline.empty()) e.Underline = false;
  if (e.Blink && caps_.Blink.empty()) e.Blink = false;
  if (e.Reverse && caps_.Reverse.empty()) e.Reverse = false;
  e.Invisible = false;  // shown as a blank: not an attribute of the terminal
  return e;
}

void ScreenWriter::SetStyle(const CellStyle& style, std::string& out) {
  const CellStyle& now = attributes_;
  const bool drops_something = !attributes_known_ || (now.Bold && !style.Bold) ||
                               (now.Underline && !style.Underline) || (now.Blink && !style.Blink) ||
                               (now.Reverse && !style.Reverse) ||
                               (now.Foreground != NoColour && style.Foreground == NoColour) ||
                               (now.Background != NoColour && style.Background == NoColour);
  if (attributes_known_ && now == style) return;
  if (drops_something) {
    out += caps_.ExitAttributes;
    attributes_ = CellStyle{};
  }
  if (style.Bold && !attributes_.Bold) out += caps_.Bold;
  if (style.Underline && !attributes_.Underline) out += caps_.Underline;
  if (style.Blink && !attributes_.Blink) out += caps_.Blink;
  if (style.Reverse && !attributes_.Reverse) out += caps_.Reverse;
  if (style.Foreground != NoColour && style.Foreground != attributes_.Foreground) {
    out += caps_.Foreground[static_cast<std::size_t>(style.Foreground)];
  }
  if (style.Background != NoColour && style.Background != attributes_.Background) {
    out += caps_.Background[static_cast<std::size_t>(style.Background)];
  }
  attributes_ = style;
  attributes_known_ = true;
}

void ScreenWriter::MoveTo(int row, int column, std::string& out) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  const std::string& address = caps_.Move(row, column);
  if (cursor_row_ == row && cursor_column_ >= 0 && cursor_column_ < column) {
    // Same line, further right: rewriting the cells between may be shorter than a move,
    // when they already look as the current attributes would draw them.
    const int gap = column - cursor_column_;
    std::size_t rewrite_bytes = 0;
    bool can_rewrite = attributes_known_;
    for (int c = cursor_column_; c < column && can_rewrite; ++c) {
      const Cell& cell = drawn_[CellIndex(row, c)];
      can_rewrite = Effective(cell.Style) == attributes_;
      rewrite_bytes += caps_.Glyphs[cell.Shown].size();
    }
    const std::string& right = caps_.Right[static_cast<std::size_t>(gap)];
    const std::size_t move_bytes =
        right.empty() ? address.size() : std::min(right.size(), address.size());
    if (can_rewrite && rewrite_bytes <= move_bytes) {
      for (int c = cursor_column_; c < column; ++c) {
        out += caps_.Glyphs[drawn_[CellIndex(row, c)].Shown];
      }
    } else if (!right.empty() && right.size() < address.size()) {
      out += right;
    } else {
      out += address;
    }
  } else {
    out += address;
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenWriter::Draw(const pc::Frame& frame, std::string& out) {
  const DisplayLook look = LookOf(frame, ColourAllowed());
  const bool same_look = styles_made_ && look == look_;
  if (!same_look) {
    look_ = look;
    styles_ = MakeStyleTable(look);
    styles_made_ = true;
  }
  if (!drawn_known_) {
    attributes_known_ = false;
    SetStyle(CellStyle{}, out);
    out += caps_.Move(0, 0);
    out += caps_.ClearToEnd;
    cursor_row_ = 0;
    cursor_column_ = 0;
  }
  // Writing the very last cell of a terminal that wraps at once would scroll the picture.
  const bool last_cell_scrolls = caps_.AutoMargin && !caps_.EatsNewlineGlitch &&
                                 rows_ == pc::ScreenRows && columns_ == pc::ScreenColumns;
  constexpr std::size_t RowBytes = pc::ScreenColumns * 2;
  for (int row = 0; row < pc::ScreenRows; ++row) {
    const auto row_begin = frame.Video.begin() + static_cast<std::ptrdiff_t>(row * RowBytes);
    if (drawn_known_ && same_look &&
        std::equal(row_begin, row_begin + RowBytes,
                   drawn_video_.begin() + static_cast<std::ptrdiff_t>(row * RowBytes))) {
      continue;  // the common case: most rows are as they were
    }
    for (int column = 0; column < pc::ScreenColumns; ++column) {
      const std::size_t offset = static_cast<std::size_t>(pc::CellOffset(column + 1, row + 1));
      const CellStyle& style = styles_[frame.Video[offset + 1]];
      const Cell wanted{ShownByte(frame.Video[offset], style), style};
      Cell& drawn = drawn_[CellIndex(row, column)];
      if (drawn_known_ && drawn == wanted) continue;
      if (last_cell_scrolls && row == pc::ScreenRows - 1 && column == pc::ScreenColumns - 1) {
        continue;
      }
      MoveTo(row, column, out);
      SetStyle(Effective(style), out);
      out += caps_.Glyphs[wanted.Shown];
      drawn = wanted;
      // After the last column the terminal's cursor depends on its wrapping rules.
      cursor_column_ = column + 1 < pc::ScreenColumns ? column + 1 : -1;
    }
  }
  drawn_known_ = true;
  drawn_video_ = frame.Video;
  ShowCursor(frame, out);
}

void ScreenWriter::ShowCursor(const pc::Frame& frame, std::string& out) {
  if ((frame.CursorShape & CursorHiddenBit) != 0) {
    if (cursor_visible_ != 0) out += caps_.HideCursor;
    cursor_visible_ = 0;
    return;
  }
  const int row = std::clamp(frame.CursorRow, 1, pc::ScreenRows) - 1;
  const int column = std::clamp(frame.CursorColumn, 1, pc::ScreenColumns) - 1;
  MoveTo(row, column, out);
  if (cursor_visible_ != 1) {
    out += caps_.ShowCursor;
    out += caps_.UnderlineCursor;  // the PC's cursor is an underline
  }
  cursor_visible_ = 1;
}

void ScreenWriter::DrawTooSmall(std::string& out) {
  Forget();
  out += caps_.ExitAttributes;
  out += caps_.Move(0, 0);
  out += caps_.ClearToEnd;
  const std::string notice = fmt::format(
      "This magazine needs a terminal of at least {}x{}; this one is {}x{}. Please make it "
      "larger.",
      pc::ScreenColumns, pc::ScreenRows, columns_, rows_);
  // Word-wrapped to the terminal's width, as many lines as fit.
  const auto width = static_cast<std::size_t>(std::max(columns_ - 1, 1));
  std::size_t at = 0;
  int line = 0;
  while (at < notice.size() && line < rows_) {
    std::size_t end = std::min(notice.size(), at + width);
    if (end < notice.size()) {
      const std::size_t space = notice.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
    }
    if (line > 0) out += "\r\n";
    out.append(notice, at, end - at);
    at = end;
    while (at < notice.size() && notice[at] == ' ') ++at;
    ++line;
  }
  out += caps_.HideCursor;
}

std::string ScreenWriter::LeaveBytes() const {
  std::string out = caps_.ExitAttributes;
  out += caps_.Move(pc::ScreenRows - 1, 0);
  out += "\r\n";  // below the picture, scrolling it up one line on a terminal of 25 lines
  out += caps_.DefaultCursor;
  out += caps_.ShowCursor;
  return out;
}

}  // namespace terminal
