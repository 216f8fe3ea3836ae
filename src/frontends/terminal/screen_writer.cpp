#include "frontends/terminal/screen_writer.h"

#include "pc/cp437.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace terminal {
namespace {

constexpr std::uint16_t CursorHiddenBit = 0x2000;  // BIOS cursor shape: start line bit 5

// Cells of one row, row by row, in screen order; indexes from 0.
constexpr std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>(row * pc::ScreenColumns + column);
}

constexpr pc::Byte FullBlock = 0xDB;
// A colour nobody can see (the foreground of a blank, the background of a full block):
// whatever the terminal has set stays.
constexpr std::int8_t AnyColour = -2;

pc::Byte ShownByte(pc::Byte b, const CellStyle& style) {
  if (style.Invisible || b == 0 || b == 255) return ' ';
  return b;
}

// The parameters of a plain SGR sequence (ESC [ digits and semicolons m), or nothing.
std::optional<std::string_view> SgrParameters(std::string_view s) {
  if (s.size() < 3 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return std::nullopt;
  const std::string_view parameters = s.substr(2, s.size() - 3);
  for (char c : parameters) {
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  }
  return parameters;
}

// Sends the sequences; plain SGR sequences go out merged into one.
void AppendMerged(std::span<const std::string_view> sequences, std::string& out) {
  bool all_sgr = sequences.size() > 1;
  for (std::string_view s : sequences) all_sgr = all_sgr && SgrParameters(s).has_value();
  if (!all_sgr) {
    for (std::string_view s : sequences) out += s;
    return;
  }
  out += "\x1b[";
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    if (i > 0) out += ';';
    out += *SgrParameters(sequences[i]);
  }
  out += 'm';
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

CellStyle ScreenWriter::Resolved(const Cell& cell) const {
  CellStyle style = cell.Style;
  const CellStyle now = attributes_known_ ? attributes_ : CellStyle{};
  if (style.Foreground == AnyColour) style.Foreground = now.Foreground;
  if (style.Background == AnyColour) style.Background = now.Background;
  if (cell.InkFree) {
    style.Bold = now.Bold;
    style.Blink = now.Blink;
  }
  return style;
}

ScreenWriter::Cell ScreenWriter::Seen(pc::Byte shown, const CellStyle& style) const {
  Cell cell{shown, Effective(style), false};
  CellStyle& s = cell.Style;
  if (shown == ' ' && !s.Underline && !s.Reverse) {
    s.Foreground = AnyColour;
    s.Bold = false;
    s.Blink = false;
    cell.InkFree = true;
  }
  // A full block hides its background, where the terminal gets the block itself (not a
  // stand-in such as "#").
  if (shown == FullBlock && !s.Reverse &&
      caps_.Glyphs[FullBlock] == pc::Cp437GlyphUtf8(FullBlock)) {
    s.Background = AnyColour;
  }
  return cell;
}

void ScreenWriter::SetStyle(const Cell& cell, std::string& out) {
  const CellStyle style = Resolved(cell);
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
  std::array<std::string_view, 6> sequences{};
  std::size_t count = 0;
  if (style.Bold && !attributes_.Bold) sequences[count++] = caps_.Bold;
  if (style.Underline && !attributes_.Underline) sequences[count++] = caps_.Underline;
  if (style.Blink && !attributes_.Blink) sequences[count++] = caps_.Blink;
  if (style.Reverse && !attributes_.Reverse) sequences[count++] = caps_.Reverse;
  if (style.Foreground != NoColour && style.Foreground != attributes_.Foreground) {
    sequences[count++] = caps_.Foreground[static_cast<std::size_t>(style.Foreground)];
  }
  if (style.Background != NoColour && style.Background != attributes_.Background) {
    sequences[count++] = caps_.Background[static_cast<std::size_t>(style.Background)];
  }
  AppendMerged(std::span(sequences).first(count), out);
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
      can_rewrite = Resolved(cell) == attributes_;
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
    SetStyle(Cell{}, out);
    out += caps_.Move(0, 0);
    out += caps_.ClearToEnd;
    cursor_row_ = 0;
    cursor_column_ = 0;
  }
  // Writing the very last cell of a terminal that wraps at once would scroll the picture.
  const bool last_cell_scrolls = caps_.AutoMargin && !caps_.EatsNewlineGlitch &&
                                 rows_ == pc::ScreenRows && columns_ == pc::ScreenColumns;
  constexpr std::size_t RowBytes = pc::ScreenColumns * 2;
  std::array<Cell, pc::ScreenColumns> wanted{};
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
      wanted[static_cast<std::size_t>(column)] = Seen(ShownByte(frame.Video[offset], style), style);
    }
    for (int column = 0; column < pc::ScreenColumns; ++column) {
      const Cell& cell = wanted[static_cast<std::size_t>(column)];
      Cell& drawn = drawn_[CellIndex(row, column)];
      if (drawn_known_ && drawn == cell) continue;
      if (cell.InkFree) {
        const int end = EraseBlanks(row, column, wanted, out);
        if (end > column) {
          column = end - 1;
          continue;
        }
      }
      if (last_cell_scrolls && row == pc::ScreenRows - 1 && column == pc::ScreenColumns - 1) {
        continue;
      }
      MoveTo(row, column, out);
      SetStyle(cell, out);
      out += caps_.Glyphs[cell.Shown];
      drawn = cell;
      // After the last column the terminal's cursor depends on its wrapping rules.
      cursor_column_ = column + 1 < pc::ScreenColumns ? column + 1 : -1;
    }
  }
  drawn_known_ = true;
  drawn_video_ = frame.Video;
  ShowCursor(frame, out);
}

int ScreenWriter::EraseBlanks(int row, int column,
                              const std::array<Cell, pc::ScreenColumns>& wanted, std::string& out) {
  const Cell& blank = wanted[static_cast<std::size_t>(column)];
  // Erased cells take the terminal's background colour only where it has bce.
  if (!caps_.BackColourErase && Resolved(blank).Background != NoColour) return column;
  int end = column + 1;
  while (end < pc::ScreenColumns && wanted[static_cast<std::size_t>(end)] == blank) ++end;
  const auto count = static_cast<std::size_t>(end - column);
  // To the end of the line only where the line is the picture's: a wider terminal would
  // see the colour beyond it.
  const bool to_line_end =
      end == pc::ScreenColumns && columns_ == pc::ScreenColumns && !caps_.ClearLine.empty();
  static const std::string None;
  const std::string& erase = count < caps_.Erase.size() ? caps_.Erase[count] : None;
  const std::string* sequence = &erase;
  std::size_t erase_bytes = 0;
  if (to_line_end && (erase.empty() || caps_.ClearLine.size() <= erase.size())) {
    sequence = &caps_.ClearLine;
    erase_bytes = caps_.ClearLine.size();
  } else if (!erase.empty()) {
    // The cursor stays where it was: a changed cell after the run needs a move.
    const bool more =
        end < pc::ScreenColumns &&
        !(drawn_known_ && drawn_[CellIndex(row, end)] == wanted[static_cast<std::size_t>(end)]);
    const std::string& right = caps_.Right[count < caps_.Right.size() ? count : 0];
    erase_bytes =
        erase.size() + (more ? (right.empty() ? caps_.Move(row, end).size() : right.size()) : 0);
  } else {
    return column;
  }
  if (erase_bytes >= count) return column;  // blanks written as spaces cost less
  MoveTo(row, column, out);
  SetStyle(blank, out);
  out += *sequence;
  for (int c = column; c < end; ++c) drawn_[CellIndex(row, c)] = blank;
  return end;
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
