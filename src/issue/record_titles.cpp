// A record's words and title; see record_titles.h.
#include "issue/record_titles.h"

#include <algorithm>
#include <utility>

#include "issue/play_flow.h"
#include "issue/record_rules.h"
#include "pc/cp437.h"

namespace issue {
namespace {

// Testing single bytes is enough in UTF-8, where a blank's byte never occurs inside a longer
// glyph.
void TrimRight(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

bool HoldsSomething(std::string_view line) {
  return line.find_first_not_of(' ') != std::string_view::npos;
}

std::string ArticleTitle(std::span<const Byte> text) {
  TextReader reader{text, 0};
  pc::String255 line;
  while (!TextAtEnd(reader)) {
    ReadTextLine(reader, line);
    // The line is tested as shown, so one that holds only colour codes or TABs counts as blank and
    // the search goes on.
    const std::string shown = ArticleLine(line.Bytes());
    if (HoldsSomething(shown)) return shown.substr(shown.find_first_not_of(' '));
  }
  return "";
}

}  // namespace

std::vector<std::string> ScreenText(std::span<const Byte> screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= pc::ScreenRows; ++row) {
    std::string text;
    for (int column = 1; column <= pc::ScreenColumns; ++column) {
      // Only the character of each cell is read, not its attribute. A cell beyond the end of a
      // short screen counts as byte 0, so a picture cut off by the file's end can still be titled.
      const auto offset = static_cast<std::size_t>(pc::CellOffset(column, row));
      text += pc::Cp437GlyphUtf8(offset < screen.size() ? screen[offset] : Byte{0});
    }
    TrimRight(text);
    // Blank rows are left out, so an index into the result is not a screen row.
    if (!text.empty()) rows.push_back(std::move(text));
  }
  return rows;
}

std::string SpacedWords(const std::vector<std::string>& lines) {
  std::string words;
  for (const std::string& line : lines) {
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
      // Without a blank behind the word, find gives npos, the largest value, and min turns it into
      // the line's end. In "  two" the word runs from 2 to 5.
      const std::size_t end = std::min(line.find(' ', at), line.size());
      if (!words.empty()) words += ' ';
      words.append(line, at, end - at);
      at = end;
    }
  }
  return words;
}

std::string PictureWords(const std::vector<std::string>& rows) {
  std::vector<std::string> plain_rows;
  plain_rows.reserve(rows.size());
  for (const std::string& row : rows) {
    std::string plain;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const auto lead = static_cast<unsigned char>(row[i]);
      // The glyphs looked for take three bytes in UTF-8. Near the row's end, where two more bytes
      // do not follow, both values are 0 and match nothing.
      const auto second = i + 2 < row.size() ? static_cast<unsigned char>(row[i + 1]) : 0;
      const auto third = i + 2 < row.size() ? static_cast<unsigned char>(row[i + 2]) : 0;
      // U+2500 to U+25A0: box drawing, blocks, shades and the square.
      if (lead == 0xE2 && (second == 0x94 || second == 0x95 || (second == 0x96 && third <= 0xA0))) {
        // A blank stands in for the glyph so that the words on either side stay apart: "A│B"
        // becomes "A B". The loop's own step then completes the move past the three bytes.
        plain += ' ';
        i += 2;
      } else {
        plain += row[i];
      }
    }
    plain_rows.push_back(std::move(plain));
  }
  return SpacedWords(plain_rows);
}

// Cells are kept as bytes until the whole text is placed, since a column must be one element wide
// for 8 and 13 to move over it, and a UTF-8 glyph can take several.
std::vector<std::string> WrittenText(std::span<const Byte> data) {
  std::vector<Bytes> rows(1);  // the bytes of each row's cells, blanks where none came
  std::size_t column = 0;
  std::size_t row = 0;
  for (const Byte b : data) {
    switch (b) {
      case 7:
        break;
      case 8:
        if (column > 0) --column;
        break;
      case 13:
        column = 0;
        break;
      case 10:
        // The row goes up first, then the rows grow to hold it, so rows[row] always exists. The
        // column stays: "ab", 10, "c" puts the c in column 3 of the next row.
        rows.resize(std::max(rows.size(), ++row + 1));
        break;
      default:
        // The wrap waits for the 81st character. A row of exactly 80 followed by 13 10 therefore
        // moves down once and leaves no empty row between.
        if (column == static_cast<std::size_t>(pc::ScreenColumns)) {
          column = 0;
          rows.resize(std::max(rows.size(), ++row + 1));
        }
        // Only a cell beyond the row's end makes it grow; otherwise the byte replaces what was
        // there, so "ab", 13, "c" reads "cb".
        if (rows[row].size() <= column) rows[row].resize(column + 1, ' ');
        rows[row][column++] = b;
    }
  }
  std::vector<std::string> lines;
  for (const Bytes& cells : rows) {
    std::string line;
    for (const Byte cell : cells) line += pc::Cp437GlyphUtf8(cell);
    TrimRight(line);
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string ArticleLine(std::span<const Byte> line) {
  std::string text;
  // Colour pieces match neither test and add nothing to the text.
  ForEachColourPiece(line, [&](const ColourPiece& piece) {
    if (piece.What == ColourPiece::Kind::Character) {
      text += pc::Cp437GlyphUtf8(piece.Character);
    } else if (piece.What == ColourPiece::Kind::Tab) {
      text += "   ";
    }
  });
  TrimRight(text);
  return text;
}

std::string FirstLineWithSomething(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // The check comes first because a line of blanks has no position to cut from.
    if (HoldsSomething(line)) return line.substr(line.find_first_not_of(' '));
  }
  return "";
}

std::string RecordTitle(const RecordView& record) {
  switch (record.Opcode) {
    case OpShowScreen:
    case OpSetHelpScreen:
    case OpSetListFrame:
      return PictureWords(ScreenText(record.Data));
    case OpShowText:
      return FirstLineWithSomething(WrittenText(record.Data));
    case OpMenu: {
      const MenuView menu = DecodeMenu(record);
      return menu.HasPicture ? PictureWords(ScreenText(menu.Picture)) : "";
    }
    case OpList:
      return ArticleTitle(DecodeList(record).Text);
    default:
      return "";
  }
}

std::string TargetTitle(const RecordView& record) {
  std::string title = RecordTitle(record);
  // Lines of articles and texts are returned before the count, as they may hold runs of blanks
  // that would make it wrong.
  if (record.Opcode == OpList || record.Opcode == OpShowText) return title;
  std::size_t spaces = 0;
  for (std::size_t i = 0; i < title.size(); ++i) {
    // Picture words have one blank between them, so the eighth blank ends the eighth word. A title
    // of eight words has seven blanks and stays whole.
    if (title[i] == ' ' && ++spaces == TitleWords) {
      title.resize(i);
      break;
    }
  }
  return title;
}

std::string TitleAfterJump(const IssueView& view, std::string_view label) {
  const ShownRecord shown = ShownRecordAfterJump(view, label);
  if (shown.How != ShownRecord::Stop::Shows) return "";
  // The pointer is never null here: play stops with Shows only at a record the view has found.
  return TargetTitle(*view.Record(shown.At));
}

}  // namespace issue
