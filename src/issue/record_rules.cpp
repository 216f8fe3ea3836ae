/*
 * Cuts a record's bytes into the parts the reader acts on: the name a jump looks up, a list's text
 * and return label, a menu's picture and text, a menu line's key and label. The list and menu
 * splits hand back spans into the caller's data, so that data must outlive them. A text is read
 * line by line through a TextReader, whose Position is the only state carried from call to call.
 */
#include "issue/record_rules.h"

#include <algorithm>
#include <optional>

#include "pc/dos_files.h"

namespace issue {

pc::String255 ExtractLabel(std::span<const Byte> data, std::int32_t limit) {
  pc::String255 name;
  const auto bound = static_cast<std::int64_t>(data.size());
  // Positions count from 1, so "MAIN  \r" with limit 7 reads positions 1 to 6 and stops before the
  // byte 13 is reached. The second bound keeps a limit larger than the data inside the span.
  for (std::int64_t i = 1; i < limit && i <= bound; ++i) {
    const Byte b = data[static_cast<std::size_t>(i - 1)];
    if (b == JumpNameEnd) break;
    name.Append(b);
  }
  return name;
}

pc::String255 JumpName(std::span<const Byte> data, std::int32_t limit) {
  pc::String255 name = ExtractLabel(data, limit);
  while (name.Length > 0 && name.At(name.Length) == ' ') --name.Length;
  return name;
}

pc::String255 JumpNameOf(std::span<const Byte> label) {
  // The limit is one past the last byte because ExtractLabel stops before it: "MAIN" gives 5 and
  // reads positions 1 to 4.
  const std::size_t used = std::min<std::size_t>(label.size(), StringBytes);
  return JumpName(label.first(used), static_cast<std::int32_t>(used) + 1);
}

ListSplit SplitList(std::span<const Byte> data) {
  ListSplit list;
  const auto separator = std::find(data.begin(), data.end(), ListSeparator);
  const auto text_bytes = static_cast<std::size_t>(separator - data.begin());
  list.Text = data.first(text_bytes);
  list.HasSeparator = separator != data.end();
  if (list.HasSeparator) list.ReturnBytes = data.subspan(text_bytes + 1);
  list.ReturnLabel.Assign(list.ReturnBytes.first(
      std::min<std::size_t>(list.ReturnBytes.size(), static_cast<std::size_t>(JumpLabelBytes))));
  return list;
}

MenuSplit SplitMenu(std::span<const Byte> data, std::int32_t data_length) {
  MenuSplit menu;
  // The declared length decides, not the bytes present: a length of 4100 with 3000 bytes read
  // still has a picture, of 3000 bytes, and an empty text. A length of exactly 4000 is all text.
  menu.HasPicture = data_length > ScreenBytes;
  if (menu.HasPicture) {
    const std::size_t picture = std::min<std::size_t>(data.size(), ScreenBytes);
    menu.Picture = data.first(picture);
    menu.Text = data.subspan(picture);
  } else {
    menu.Text = data;
  }
  return menu;
}

namespace {

std::optional<Byte> NextByte(const TextReader& reader) {
  if (reader.Position >= reader.Text.size()) return std::nullopt;
  return reader.Text[reader.Position];
}

}  // namespace

void ReadTextLine(TextReader& reader, pc::String255& line) {
  pc::ScanTextLine([&reader] { return NextByte(reader); }, [&reader] { ++reader.Position; }, line);
}

bool TextAtEnd(const TextReader& reader) {
  return pc::IsTextEnd(NextByte(reader));
}

bool WantsPicture(std::span<const Byte> screen_line) {
  // Both lengths take part in the comparison, so "NUL " with a trailing space asks for a picture.
  return !std::equal(screen_line.begin(), screen_line.end(), NoPictureLine.begin(),
                     NoPictureLine.end(), [](Byte b, char c) { return b == static_cast<Byte>(c); });
}

ChoiceLine ReadChoiceLine(std::span<const Byte> line) {
  ChoiceLine choice;
  choice.HasKey = !line.empty();
  if (choice.HasKey) choice.Key = line[0];
  // Position 2 is skipped whatever it holds: "A START" gives key A and label "START", while "A"
  // alone keeps its key with an empty label.
  if (line.size() > 2) choice.Label.Assign(line.subspan(2));
  return choice;
}

}  // namespace issue
