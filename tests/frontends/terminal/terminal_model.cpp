/*
 * Replays terminal output onto a grid of cells, so that a test can ask what a screen would show.
 * Feed cuts the bytes into control characters, escape sequences and UTF-8 characters; Csi moves
 * the cursor, erases and sets modes, Sgr changes the pen, and Put stamps the pen and a glyph at
 * the cursor. Cursor, pen and pending wrap carry over from one Feed to the next, but a sequence or
 * character cut off at the end of one call is not resumed by the next.
 */
#include "frontends/terminal/terminal_model.h"

#include <fmt/format.h>

#include <algorithm>

#include "pc/cp437.h"

namespace terminal_test {
namespace {

// An empty parameter counts as 0 and the result is never empty, so callers may read element 0
// unchecked: "" gives {0} and "1;;31" gives {1, 0, 31}. Other characters are skipped, so "?25"
// gives {25} and the question mark has to be tested separately.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

TerminalModel::TerminalModel(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

const ModelCell& TerminalModel::At(int row, int column) const {
  // Cells lie row after row: with 80 columns, row 2, column 5 is cell 165. Nothing checks the
  // range, so callers must stay inside the grid.
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

std::string TerminalModel::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) pc::AppendUtf8(text, At(row, column).Glyph);
  return text;
}

void TerminalModel::Put(char32_t glyph) {
  // The wrap waits for the next glyph, so filling the bottom right cell does not scroll. With 80
  // columns the 80th glyph leaves the cursor in column 79, and the 81st lands in column 0 of the
  // next row.
  if (wrap_pending_) {
    wrap_pending_ = false;
    column_ = 0;
    if (++row_ >= rows_) {
      errors_.push_back("the screen scrolled");
      row_ = rows_ - 1;
    }
  }
  // The cell gets a copy of the pen, so later SGR changes leave drawn cells alone.
  ModelCell cell = pen_;
  cell.Glyph = glyph;
  cell.Written = true;
  cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = cell;
  if (++column_ >= columns_) {
    column_ = columns_ - 1;
    wrap_pending_ = true;
  }
}

void TerminalModel::Feed(std::string_view bytes, bool lines_are_rows) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
        // Three byte ranges in order: parameters, intermediates, one final byte. For ESC [ 2 space
        // q the parameters are "2", and intermediates and j are 3 and 4 bytes past the ESC.
        std::size_t j = i + 2;
        while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
        const std::size_t intermediates = j;
        while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
        if (j >= bytes.size() || bytes[j] < 0x40 || bytes[j] > 0x7E) {
          errors_.push_back(fmt::format("a broken CSI at byte {}", i));
          // Goes on at the offending byte itself, which is then read as ordinary input.
          i = j;
          continue;
        }
        const std::string_view parameters = bytes.substr(i + 2, intermediates - (i + 2));
        if (intermediates != j) {
          if (bytes.substr(intermediates, j - intermediates) == " " && bytes[j] == 'q') {
            cursor_style_ = Numbers(parameters)[0];
          } else {
            errors_.push_back(fmt::format("an unknown CSI at byte {}", i));
          }
        } else {
          Csi(parameters, bytes[j]);
        }
        i = j + 1;
      } else if (bytes.substr(i, 3) == "\x1b(B") {
        // This selects the ASCII character set, which needs no change in the model.
        i += 3;
      } else {
        errors_.push_back(fmt::format("an ESC that begins no known sequence at byte {}", i));
        // Only the ESC is dropped; the bytes behind it are read as ordinary input.
        ++i;
      }
      continue;
    }
    if (b == '\r') {
      column_ = 0;
      wrap_pending_ = false;
      ++i;
      continue;
    }
    if (b == '\n') {
      if (lines_are_rows) column_ = 0;
      wrap_pending_ = false;
      // On the last row a live stream scrolls: the top row is rotated to the bottom and blanked.
      // Captured rows stay put, or the line feed after the last one would push the first one out.
      if (row_ + 1 < rows_) {
        ++row_;
      } else if (!lines_are_rows) {
        std::rotate(cells_.begin(), cells_.begin() + columns_, cells_.end());
        std::fill(cells_.end() - columns_, cells_.end(), ModelCell{});
      }
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      errors_.push_back(fmt::format("raw control byte {} at byte {}", b, i));
      ++i;
      continue;
    }
    // UTF-8
    std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Keeps the lead byte's payload bits; each later byte adds six. E2 94 80 goes 0x2, 0x94,
    // 0x2500.
    char32_t ch = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 7);
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= bytes.size()) {
        errors_.push_back("a cut UTF-8 character");
        return;
      }
      ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    // Checked after decoding, because these controls can also arrive as two UTF-8 bytes. The
    // character is still drawn.
    if (ch >= 0x80 && ch <= 0x9F) errors_.push_back(fmt::format("a C1 control at byte {}", i));
    Put(ch);
    i += length;
  }
}

void TerminalModel::Csi(std::string_view parameters, char final_byte) {
  const std::vector<int> n = Numbers(parameters);
  const bool is_private = !parameters.empty() && parameters[0] == '?';
  switch (final_byte) {
    case 'H':
      // Positions count from 1, and a missing or zero one means 1. On 80 columns "5;200" gives row
      // 4, column 79, given enough rows.
      row_ = std::clamp((n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1, 0, rows_ - 1);
      column_ = std::clamp((n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1, 0, columns_ - 1);
      wrap_pending_ = false;
      return;
    case 'C':
      column_ = std::min(column_ + std::max(n[0], 1), columns_ - 1);
      wrap_pending_ = false;
      return;
    case 'J':
      // The other forms are recorded, yet still erase from the cursor on.
      if (n[0] != 0) errors_.push_back("an erase other than to the end of the screen");
      for (std::size_t k = static_cast<std::size_t>(row_ * columns_ + column_); k < cells_.size();
           ++k) {
        cells_[k] = ModelCell{};
      }
      return;
    case 'X':  // erase cells from the cursor; they take the pen's background (bce)
    case 'K': {
      if (final_byte == 'K' && n[0] != 0) errors_.push_back("an erase of a line's start");
      // Both erases stop at the row's end: X with 5 at column 78 of 80 clears two cells. Written
      // stays false in them, which tells an erased cell from a printed space.
      const int count = final_byte == 'K' ? columns_ - column_ : std::max(n[0], 1);
      ModelCell erased;
      erased.Background = pen_.Background;
      for (int c = column_; c < std::min(columns_, column_ + count); ++c) {
        cells_[static_cast<std::size_t>(row_ * columns_ + c)] = erased;
      }
      wrap_pending_ = false;
      return;
    }
    case 'm':
      Sgr(parameters);
      return;
    case 'h':
    case 'l':
      // Private mode 12 is accepted without effect; modes other than 25 and 12 are recorded.
      if (is_private && n[0] == 25) {
        cursor_visible_ = final_byte == 'h';
      } else if (!(is_private && n[0] == 12)) {
        errors_.push_back(fmt::format("mode {} set or reset", parameters));
      }
      return;
    default:
      errors_.push_back(fmt::format("an unknown CSI ending in {}", final_byte));
  }
}

void TerminalModel::Sgr(std::string_view parameters) {
  const std::vector<int> n = Numbers(parameters);
  for (std::size_t k = 0; k < n.size(); ++k) {
    const int p = n[k];
    if (p == 0) {
      // An SGR without parameters also arrives here, as Numbers turns it into a single 0.
      pen_ = ModelCell{};
    } else if (p == 1) {
      pen_.Bold = true;
    } else if (p == 22) {
      pen_.Bold = false;
    } else if (p == 4) {
      pen_.Underline = true;
    } else if (p == 24) {
      pen_.Underline = false;
    } else if (p == 5) {
      pen_.Blink = true;
    } else if (p == 25) {
      pen_.Blink = false;
    } else if (p == 7) {
      pen_.Reverse = true;
    } else if (p == 27) {
      pen_.Reverse = false;
    } else if (p >= 30 && p <= 37) {
      pen_.Foreground = p - 30;
    } else if (p >= 90 && p <= 97) {
      // The bright colours follow the first eight in the palette: 94 gives 12.
      pen_.Foreground = p - 90 + 8;
    } else if (p >= 40 && p <= 47) {
      pen_.Background = p - 40;
    } else if (p >= 100 && p <= 107) {
      pen_.Background = p - 100 + 8;
    } else if (p == 39) {
      pen_.Foreground = DefaultColour;
    } else if (p == 49) {
      pen_.Background = DefaultColour;
    } else if ((p == 38 || p == 48) && k + 1 < n.size()) {
      // The colour's own numbers are skipped, or they would be read as attributes. "38;5;196" sets
      // 196, and "38;2;255;128;0" sets Rgb | 0xFF8000.
      int& target = p == 38 ? pen_.Foreground : pen_.Background;
      if (n[k + 1] == 5 && k + 2 < n.size()) {
        target = n[k + 2];
        k += 2;
      } else if (n[k + 1] == 2 && k + 4 < n.size()) {
        target = Rgb | (n[k + 2] << 16) | (n[k + 3] << 8) | n[k + 4];
        k += 4;
      }
    } else {
      errors_.push_back(fmt::format("an unknown SGR {}", p));
    }
  }
}

}  // namespace terminal_test
