// The committed glyph tables; see vga_font.h.
#include "pc/vga_font.h"

#include <algorithm>

namespace pc {
namespace {

constexpr GlyphTable8 Table8 = {
#include "pc/vga_font_8x16.inc"
};

struct Alternate {
  Byte Code;
  std::array<std::uint16_t, GlyphRows> Rows;
};

constexpr Alternate Alternates[] = {
#include "pc/vga_font_9x16_alternates.inc"
};

// Index into Alternates of each code, or -1.
constexpr std::array<std::int8_t, 256> AlternateIndex = [] {
  // Filled with -1 because 0 is a valid index. The signed 8-bit entries can hold indexes up to
  // 127; a code listed twice would keep its later entry.
  std::array<std::int8_t, 256> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < std::size(Alternates); ++i) {
    index[Alternates[i].Code] = static_cast<std::int8_t>(i);
  }
  return index;
}();

}  // namespace

const GlyphTable8& VgaGlyphs8() {
  return Table8;
}

std::uint8_t Row8(Byte code, int row) {
  // Glyphs lie one after another, 16 rows each: code 41h, row 2 is entry 65 * 16 + 2 = 1042.
  return Table8[static_cast<std::size_t>(code) * GlyphRows + static_cast<std::size_t>(row)];
}

std::uint16_t WidenedRow(std::uint8_t row8, Byte code) {
  const bool line_drawing = code >= 0xC0 && code <= 0xDF;
  // Row 81h widens to 102h, and to 103h for a line-drawing code, because its bit 0 is repeated.
  return static_cast<std::uint16_t>((row8 << 1) | (line_drawing ? (row8 & 1) : 0));
}

std::uint16_t Row9(Byte code, int row) {
  const int alternate = AlternateIndex[code];
  if (alternate >= 0) return Alternates[alternate].Rows[static_cast<std::size_t>(row)];
  return WidenedRow(Row8(code, row), code);
}

bool HasNineDotAlternate(Byte code) {
  return AlternateIndex[code] >= 0;
}

}  // namespace pc
