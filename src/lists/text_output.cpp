#include "lists/text_output.h"

#include "core/globals.h"
#include "pc/console.h"

namespace quendral {

void ShowText() {
  pc::TextBackground(0);
  pc::TextColor(15);
  pc::ClrScr();
  const std::int32_t length = CurrentHeader.DataLength;
  if (length <= 0) return;
  pc::WriteBytes(std::span(RecordBuffer.Bytes).first(static_cast<std::size_t>(length)));
}

void WriteColourLine(std::span<const pc::Byte> line) {
  pc::TextBackground(0);
  std::size_t i = 0;
  while (i < line.size()) {
    const pc::Byte b = line[i];
    if (b == ColourCodeMark) {
      if (i + 1 < line.size()) {
        const pc::Byte digit = line[i + 1];
        if (digit >= '0' && digit <= '9') pc::TextColor(ColourCodeTable[digit - '0']);
      }
      i += 2;
    } else if (b == '\t') {
      pc::WriteString("   ");
      ++i;
    } else {
      pc::WriteByte(b);
      ++i;
    }
    if (i < line.size() && line[i] == LineEndMark) return;
  }
}

}  // namespace quendral
