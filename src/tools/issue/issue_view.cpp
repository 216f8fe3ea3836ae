// Decoding an issue by the reader's rules; see issue_view.h.
#include "tools/issue/issue_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace issue_tool {
namespace {

constexpr std::array<std::pair<Byte, std::string_view>, 15> OpcodeNames = {{
    {0, "mark"},
    {issue::OpHideCursor, "hide-cursor"},
    {issue::OpShowCursor, "show-cursor"},
    {issue::OpShowScreen, "screen"},
    {issue::OpClearScreen, "clear"},
    {issue::OpMenu, "menu"},
    {issue::OpGoto, "goto"},
    {issue::OpQuit, "quit"},
    {issue::OpQuitAlt, "quit-alt"},
    {issue::OpShowText, "text"},
    {issue::OpList, "list"},
    {issue::OpPause, "pause"},
    {issue::OpWaitKey, "wait-key"},
    {issue::OpSetHelpScreen, "help-screen"},
    {issue::OpSetListFrame, "list-frame"},
}};

}  // namespace

std::string OpcodeName(Byte opcode) {
  for (const auto& [op, name] : OpcodeNames) {
    if (op == opcode) return std::string(name);
  }
  return "op " + std::to_string(opcode);
}

std::optional<Byte> OpcodeOfName(std::string_view name) {
  for (const auto& [op, known] : OpcodeNames) {
    if (known == name) return op;
  }
  return std::nullopt;
}

bool ReadsIntoBuffer(Byte opcode) {
  return opcode != issue::OpList && opcode != issue::OpSetHelpScreen &&
         opcode != issue::OpSetListFrame;
}

std::vector<Bytes> TextLines(std::span<const Byte> text) {
  std::vector<Bytes> lines;
  std::size_t i = 0;
  while (i < text.size() && text[i] != TextEndMark) {
    Bytes line;
    while (i < text.size() && text[i] != TextEndMark) {
      const Byte b = text[i++];
      if (b == 13) {
        if (i < text.size() && text[i] == 10) ++i;
        break;
      }
      if (line.size() < TextLineBytes) line.push_back(b);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string JumpName(std::span<const Byte> bytes) {
  std::string name;
  for (const Byte b : bytes) {
    if (b == 13) break;
    name.push_back(static_cast<char>(b));
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

MenuView DecodeMenu(const RecordView& record) {
  MenuView menu;
  const std::span<const Byte> data = record.Data;
  menu.HasPicture = record.DeclaredLength > issue::ScreenBytes;
  if (menu.HasPicture) {
    const std::size_t picture = std::min<std::size_t>(data.size(), issue::ScreenBytes);
    menu.Picture = data.first(picture);
    menu.Text = data.subspan(picture);
  } else {
    menu.Text = data;
  }
  const std::vector<Bytes> lines = TextLines(menu.Text);
  if (!lines.empty()) menu.ScreenLine = lines.front();
  menu.WantsPicture = std::string_view(reinterpret_cast<const char*>(menu.ScreenLine.data()),
                                       menu.ScreenLine.size()) != "NUL";
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const Bytes& line = lines[k];
    if (line.empty()) continue;
    MenuChoice choice;
    choice.Line = static_cast<int>(k) + 1;
    choice.Key = line[0];
    if (line.size() > 2) {
      const auto label = std::span(line).subspan(2);
      choice.Label = JumpName(label.first(std::min<std::size_t>(label.size(), JumpLabelBytes)));
    }
    menu.Choices.push_back(std::move(choice));
  }
  return menu;
}

ListView DecodeList(const RecordView& record) {
  ListView list;
  const std::span<const Byte> data = record.Data;
  const auto separator = std::find(data.begin(), data.end(), ListSeparator);
  list.HasSeparator = separator != data.end();
  const auto text_bytes = static_cast<std::size_t>(separator - data.begin());
  list.Text = data.first(text_bytes);
  if (list.HasSeparator) {
    list.ReturnBytes = data.subspan(text_bytes + 1);
    list.ReturnLabel = JumpName(
        list.ReturnBytes.first(std::min<std::size_t>(list.ReturnBytes.size(), JumpLabelBytes)));
  }
  return list;
}

std::string DecodeGoto(const RecordView& record) {
  const std::int64_t limit = std::max<std::int64_t>(record.DeclaredLength - 1, 0);
  const auto used = static_cast<std::size_t>(
      std::min<std::int64_t>(limit, static_cast<std::int64_t>(record.Data.size())));
  return JumpName(record.Data.first(used));
}

bool MenuKeyReachable(Byte key) {
  return !(key >= 'a' && key <= 'z') && key != 13 && key != 27;
}

IssueView::IssueView(const issue::IssueFiles& files) : files_(files) {
  const auto script_size = static_cast<std::int64_t>(files.Script.size());
  const std::size_t count = files.RecordTable.size() / issue::TableEntryBytes;
  records_.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    RecordView r;
    r.Number = static_cast<int>(k) + 1;
    r.Offset = issue::ReadInt32(files.RecordTable.data() + k * issue::TableEntryBytes);
    r.HeaderInFile = r.Offset >= 0 && r.Offset + std::int64_t{issue::HeaderBytes} <= script_size;
    if (r.HeaderInFile) {
      const Byte* header = files.Script.data() + r.Offset;
      r.Opcode = header[0];
      r.DeclaredLength = issue::ReadInt32(header + 1);
      const bool screen = r.Opcode == issue::OpSetHelpScreen || r.Opcode == issue::OpSetListFrame;
      r.ReadBytes = screen ? issue::ScreenBytes : std::max<std::int64_t>(r.DeclaredLength, 0);
      r.OverBuffer = !screen && r.DeclaredLength > RecordBufferBytes;
      if (!r.OverBuffer) {
        const std::int64_t start = r.Offset + std::int64_t{issue::HeaderBytes};
        const std::int64_t available = std::min(r.ReadBytes, script_size - start);
        r.Data = std::span(files.Script)
                     .subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(available));
      }
    }
    records_.push_back(r);
  }
  const std::size_t entries = files.LabelIndex.size() / issue::LabelEntryBytes;
  labels_.reserve(entries);
  for (std::size_t k = 0; k < entries; ++k) {
    LabelView label;
    label.Index = static_cast<int>(k) + 1;
    label.Entry = issue::DecodeLabelEntry(std::span(files.LabelIndex)
                                              .subspan(k * issue::LabelEntryBytes)
                                              .first<issue::LabelEntryBytes>());
    labels_.push_back(label);
  }
}

const RecordView* IssueView::Record(std::int64_t number) const {
  if (number < 1 || number > static_cast<std::int64_t>(records_.size())) return nullptr;
  return &records_[static_cast<std::size_t>(number - 1)];
}

const LabelView* IssueView::Find(std::string_view name) const {
  for (const LabelView& label : labels_) {
    if (label.Entry.Name == name) return &label;
  }
  return nullptr;
}

}  // namespace issue_tool
