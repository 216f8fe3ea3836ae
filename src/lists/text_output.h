// Text on the console: text records written byte for byte, and colour lines, in which a
// byte 3 and a digit set the foreground colour, a TAB is three spaces and a byte 14
// (the line end mark) ends the line.
#pragma once

#include <array>
#include <span>

#include "pc/types.h"

namespace quendral {

inline constexpr pc::Byte LineEndMark = 14;
inline constexpr pc::Byte ColourCodeMark = 3;

// Foreground colour of each digit "0" to "9".
inline constexpr std::array<int, 10> ColourCodeTable = {7, 11, 8, 9, 14, 10, 2, 1, 15, 12};

void ShowText();
// Writes line from its first byte up to the line end mark that the scan lands on. The
// line never reads past its span: its end counts as the mark.
void WriteColourLine(std::span<const pc::Byte> line);

}  // namespace quendral
