// Decoding an issue by the reader's rules; see issue_view.h.
#include "issue/issue_view.h"

#include <algorithm>

#include "issue/record_rules.h"

namespace issue {

std::vector<Bytes> TextLines(std::span<const Byte> text) {
  std::vector<Bytes> lines;
  TextReader reader{text};
  pc::String255 line;
  while (!TextAtEnd(reader)) {
    ReadTextLine(reader, line);
    lines.emplace_back(line.Bytes().begin(), line.Bytes().end());
  }
  return lines;
}

std::string JumpName(std::span<const Byte> bytes) {
  return std::string(JumpNameOf(bytes).View());
}

// Splits the data into picture and text, then takes the text's first line as the screen line and
// the later ones as possible choices.
MenuView DecodeMenu(const RecordView& record) {
  MenuView menu;
  const MenuSplit split = SplitMenu(record.Data, record.DeclaredLength);
  menu.HasPicture = split.HasPicture;
  menu.Picture = split.Picture;
  menu.Text = split.Text;
  const std::vector<Bytes> lines = TextLines(menu.Text);
  if (!lines.empty()) menu.ScreenLine = lines.front();
  menu.WantsPicture = WantsPicture(menu.ScreenLine);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const ChoiceLine line = ReadChoiceLine(lines[k]);
    if (!line.HasKey) continue;
    MenuChoice choice;
    choice.Line = static_cast<int>(k) + 1;
    choice.Key = line.Key;
    choice.Label = JumpName(line.Label.Bytes());
    menu.Choices.push_back(std::move(choice));
  }
  return menu;
}

ListView DecodeList(const RecordView& record) {
  ListView list;
  const ListSplit split = SplitList(record.Data);
  list.HasSeparator = split.HasSeparator;
  list.Text = split.Text;
  list.ReturnBytes = split.ReturnBytes;
  list.ReturnLabel = JumpName(split.ReturnLabel.Bytes());
  return list;
}

// This calls the overload with a declared length, not the one above, which takes label bytes
// alone.
std::string DecodeGoto(const RecordView& record) {
  return std::string(issue::JumpName(record.Data, record.DeclaredLength).View());
}

IssueView::IssueView(const IssueFiles& files) : files_(files) {
  const auto script_size = static_cast<std::int64_t>(files.Script.size());
  // The division drops an incomplete last entry: 10 bytes of table give 2 records, and
  // TableTailBytes tells the other 2.
  const std::size_t count = files.RecordTable.size() / TableEntryBytes;
  records_.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    RecordView r;
    r.Number = static_cast<int>(k) + 1;
    r.Offset = ReadInt32(files.RecordTable.data() + k * TableEntryBytes);
    // The sum is made in 64 bits, since an offset near the top of the 32-bit range would overflow.
    // In a script of 100 bytes, offset 95 is the last that fits.
    r.HeaderInFile = r.Offset >= 0 && r.Offset + std::int64_t{HeaderBytes} <= script_size;
    if (r.HeaderInFile) {
      const Byte* header = files.Script.data() + r.Offset;
      r.Opcode = header[0];
      r.DeclaredLength = ReadInt32(header + 1);
      r.ReadBytes = DataReadBytes(r.Opcode, r.DeclaredLength);
      // Screen records are exempt because their read takes ScreenBytes whatever length they
      // declare.
      r.OverBuffer = !ReadsScreenImage(r.Opcode) && r.DeclaredLength > RecordBufferBytes;
      if (!r.OverBuffer) {
        const std::int64_t start = r.Offset + std::int64_t{HeaderBytes};
        // HeaderInFile keeps start within the script, so this is never negative. With 100 bytes to
        // read and 40 left, Data gets 40 while ReadBytes stays 100, which is how Complete() tells
        // a cut record.
        const std::int64_t available = std::min(r.ReadBytes, script_size - start);
        r.Data = std::span(files.Script)
                     .subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(available));
      }
    }
    // A record whose header is outside the script is kept too, because Record() finds number n at
    // index n - 1.
    records_.push_back(r);
  }
  const std::size_t entries = files.LabelIndex.size() / LabelEntryBytes;
  labels_.reserve(entries);
  for (std::size_t k = 0; k < entries; ++k) {
    LabelView label;
    label.Index = static_cast<int>(k) + 1;
    // The entry's Name points into files.LabelIndex, as Data points into files.Script, so changing
    // those vectors would leave the views dangling.
    label.Entry = DecodeLabelEntry(
        std::span(files.LabelIndex).subspan(k * LabelEntryBytes).first<LabelEntryBytes>());
    labels_.push_back(label);
  }
}

const RecordView* IssueView::Record(std::int64_t number) const {
  if (number < 1 || number > static_cast<std::int64_t>(records_.size())) return nullptr;
  return &records_[static_cast<std::size_t>(number - 1)];
}

// Compares byte for byte, case included, in index order, so of two entries with the same name the
// later one is never returned.
const LabelView* IssueView::Find(std::string_view name) const {
  for (const LabelView& label : labels_) {
    if (label.Entry.Name == name) return &label;
  }
  return nullptr;
}

}  // namespace issue
