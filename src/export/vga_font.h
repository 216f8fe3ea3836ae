// The VGA's 8x16 text font, and its 9-dot form: the glyph rows the adapter draws for each
// byte. The tables are generated once from fonts-pc (make_vga_font.cpp) and committed, so
// building needs no font files.
//
//   8 dots: Row8(b, r), bit 7 the left column.
//   9 dots: Row9(b, r), bit 8 the left column: the 9-dot alternate glyph where the adapter
//           has one, else the 8-dot row with column 9 a copy of column 8 for C0h to DFh (the
//           line-drawing range, so lines join) and blank otherwise.
#pragma once

#include <array>
#include <cstdint>

#include "pc/types.h"

namespace screen_export {

inline constexpr int GlyphRows = 16;

std::uint8_t Row8(pc::Byte code, int row);
std::uint16_t Row9(pc::Byte code, int row);
// Whether the 9-dot form of code is an alternate glyph rather than the widened 8-dot one.
bool HasNineDotAlternate(pc::Byte code);

}  // namespace screen_export
