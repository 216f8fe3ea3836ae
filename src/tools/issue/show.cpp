// The `show` tables; see show.h.
#include "tools/issue/show.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "tools/issue/text_notation.h"

namespace issue_tool {
namespace {

// Renders an issue as plain text: a line of counts, then a table of records and a table of labels.
// ShowIssue adds one row per item, with SummariseRecord supplying the last cell of a record's row.
// Table works out its column widths only when Text is called, so the rows must all be in by then.
// Widths and cuts count characters, not bytes, so text with multi-byte characters still lines up.
constexpr std::size_t SummaryTextChars = 40;

// Counts the bytes that start a UTF-8 character; a double-width character still counts as one.
std::size_t DisplayWidth(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The first chars of escaped text, cut on a character boundary, "..." when cut.
std::string Shorten(const std::string& text) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only bytes that start a character advance the count, and the cut falls at the start of the
    // 41st. Text of exactly 40 characters comes back whole; 41 become the first 40 and "...".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == SummaryTextChars) {
      return text.substr(0, i) + "...";
    }
  }
  return text;
}

// The first line that holds something.
std::string FirstLine(std::span<const Byte> text) {
  // Only zero-length lines are skipped, so a line of spaces counts as the first line.
  for (const Bytes& line : TextLines(text)) {
    if (!line.empty()) return Shorten(DisplayBytes(line));
  }
  return {};
}

// The heading is stored as the first row, so it takes part in the widths and is laid out like the
// others.
template <std::size_t Columns>
class Table {
 public:
  explicit Table(std::array<std::string, Columns> heading) { rows_.push_back(std::move(heading)); }
  void Add(std::array<std::string, Columns> row) { rows_.push_back(std::move(row)); }
  // Columns in right_aligned are numbers (aligned right); the last one is left unpadded.
  std::string Text(std::initializer_list<std::size_t> right_aligned) const {
    std::array<std::size_t, Columns> width{};
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < Columns; ++c) width[c] = std::max(width[c], DisplayWidth(row[c]));
    }
    std::string out;
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < Columns; ++c) {
        // width[c] is the largest width in the column, so this unsigned subtraction cannot wrap.
        const std::string pad(width[c] - DisplayWidth(row[c]), ' ');
        if (c > 0) line += "  ";
        // In a right-aligned column 6 wide, "12" gets four spaces in front. A last column listed
        // in right_aligned is padded too.
        line += std::find(right_aligned.begin(), right_aligned.end(), c) != right_aligned.end()
                    ? pad + row[c]
                    : (c + 1 == Columns ? row[c] : row[c] + pad);
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    return out;
  }

 private:
  std::vector<std::array<std::string, Columns>> rows_;
};

}  // namespace

// The two early returns keep records without a header or with oversized data away from the
// decoders.
std::string SummariseRecord(const RecordView& r) {
  if (!r.HeaderInFile) return "(no header: the offset lies outside the script)";
  if (r.OverBuffer) return "(data too long for the record buffer)";
  std::string cut = r.Complete() ? "" : " (data cut at the end of the file)";
  switch (r.Opcode) {
    case issue::OpMenu: {
      const MenuView menu = DecodeMenu(r);
      std::vector<std::string> choices;
      for (const MenuChoice& c : menu.Choices) {
        // The key is a single byte, wrapped in a span of one so that it is escaped the same way as
        // the label.
        choices.push_back(DisplayBytes(std::span(&c.Key, 1)) + " " + DisplayBytes(c.Label));
      }
      return fmt::format("{}\"{}\": {}{}",
                         menu.HasPicture ? "picture, screen line " : "screen line ",
                         DisplayBytes(menu.ScreenLine), fmt::join(choices, ", "), cut);
    }
    case issue::OpList: {
      const ListView list = DecodeList(r);
      return fmt::format("\"{}\" -> {}{}", FirstLine(list.Text),
                         list.HasSeparator ? DisplayBytes(list.ReturnLabel) : "(no separator)",
                         cut);
    }
    case issue::OpGoto:
      return "-> " + DisplayBytes(DecodeGoto(r)) + cut;
    case issue::OpShowText:
      return "\"" + FirstLine(r.Data) + "\"" + cut;
    default:
      // cut starts with a space for joining to other text; standing alone it loses that space.
      return cut.empty() ? cut : cut.substr(1);
  }
}

std::string ShowIssue(const IssueView& view) {
  Table<5> records({"record", "offset", "opcode", "length", "summary"});
  for (const RecordView& r : view.Records()) {
    records.Add({std::to_string(r.Number), std::to_string(r.Offset),
                 r.HeaderInFile ? OpcodeName(r.Opcode) : "-",
                 r.HeaderInFile ? std::to_string(r.DeclaredLength) : "-", SummariseRecord(r)});
  }
  Table<4> labels({"label", "record", "offset", "entry"});
  for (const LabelView& l : view.Labels()) {
    labels.Add({DisplayBytes(l.Name()), std::to_string(l.Entry.Record),
                std::to_string(l.Entry.Offset), std::to_string(l.Index)});
  }
  std::string out =
      fmt::format("{} records, {} labels\n\n", view.Records().size(), view.Labels().size());
  // These are column positions in the heading above, so they must change when columns are moved.
  out += records.Text({0, 1, 3});
  out += "\n";
  out += labels.Text({1, 2, 3});
  return out;
}

}  // namespace issue_tool
