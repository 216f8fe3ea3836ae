// Text on the console: text records written byte for byte, and colour lines, in which a
// byte 3 and a digit set the foreground colour, a TAB is three spaces and a byte 14
// (the line end mark) ends the line.
#pragma once

#include <array>
#include <span>

#include "issue/format.h"
#include "pc/types.h"

namespace quendral {

using issue::ColourCodeMark;
using issue::ColourCodeTable;
using issue::LineEndMark;

void ShowText();
// Writes line from its first byte up to the line end mark that the scan lands on. The
// line never reads past its span: its end counts as the mark.
void WriteColourLine(std::span<const pc::Byte> line);

}  // namespace quendral
