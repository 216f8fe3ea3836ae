// The VGA's 8x16 text font, and its 9-dot form: the glyph rows the adapter draws for each
// byte. The tables are generated once from fonts-pc (src/export/make_vga_font.cpp) and
// committed, so building needs no font files.
//
//   8 dots: Row8(b, r), bit 7 the left column.
//   9 dots: Row9(b, r), bit 8 the left column: the 9-dot alternate glyph where the adapter
//           has one, else the 8-dot row widened: column 9 a copy of column 8 for C0h to DFh
//           (the line-drawing range, so lines join) and blank otherwise.
#pragma once

#include <array>
#include <cstdint>

#include "pc/types.h"

namespace pc {

inline constexpr int GlyphRows = 16;

using GlyphTable8 = std::array<std::uint8_t, 256 * GlyphRows>;

// All 256 glyphs of 8 dots, GlyphRows rows each, glyph after glyph.
const GlyphTable8& VgaGlyphs8();
std::uint8_t Row8(Byte code, int row);
std::uint16_t Row9(Byte code, int row);
// Whether the 9-dot form of code is an alternate glyph rather than the widened 8-dot one.
bool HasNineDotAlternate(Byte code);
// The adapter's widening of an 8-dot row to 9 dots.
std::uint16_t WidenedRow(std::uint8_t row8, Byte code);

}  // namespace pc
