/*
 * Writes text at the console's cursor: a whole record as raw bytes on a cleared screen, or one
 * line whose colour codes are acted on instead of printed.
 */
#include "lists/text_output.h"

#include "core/globals.h"
#include "issue/record_rules.h"
#include "pc/console.h"

namespace quendral {

void ShowText() {
  pc::TextBackground(0);
  pc::TextColor(15);
  pc::ClrScr();
  const std::int32_t length = CurrentHeader.DataLength;
  // A negative length would become a huge count in the cast below; an empty record leaves just the
  // cleared screen.
  if (length <= 0) return;
  pc::WriteBytes(std::span(RecordBuffer.Bytes).first(static_cast<std::size_t>(length)));
}

void WriteColourLine(std::span<const pc::Byte> line) {
  pc::TextBackground(0);
  issue::ForEachColourPiece(line, [](const issue::ColourPiece& piece) {
    switch (piece.What) {
      case issue::ColourPiece::Kind::Colour:
        pc::TextColor(piece.Colour);
        break;
      case issue::ColourPiece::Kind::Tab:
        pc::WriteString(issue::ColourLineTabText);
        break;
      case issue::ColourPiece::Kind::Character:
        pc::WriteByte(piece.Character);
        break;
    }
  });
}

}  // namespace quendral
