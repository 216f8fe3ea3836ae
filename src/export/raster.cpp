// Drawing text screens into palette pictures; see raster.h.
#include "export/raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "pc/vga_font.h"

namespace screen_export {
namespace {

constexpr int BaseHeight = pc::ScreenRows * pc::GlyphRows;  // 400
constexpr int AspectHeight = BaseHeight * 6 / 5;            // 480
constexpr int UnderlineRow = 14;                            // monochrome underline, from 0

int CellWidth(const RasterOptions& options) {
  return options.NineDot ? 9 : 8;
}

// Row bits of one cell's glyph, bit (width - 1) the left column.
std::uint16_t GlyphBits(pc::Byte code, int row, const RasterOptions& options) {
  return options.NineDot ? pc::Row9(code, row) : pc::Row8(code, row);
}

// For each row of 8 bits, 8 bytes of FFh where a bit is set, the left column (bit 7) first
// in memory: a glyph row becomes dots by one AND and one XOR.
constexpr std::array<std::uint64_t, 256> DotMasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (std::size_t bits = 0; bits < masks.size(); ++bits) {
    std::array<std::uint8_t, 8> dots{};
    for (std::size_t dot = 0; dot < 8; ++dot) dots[dot] = ((bits >> (7 - dot)) & 1) != 0 ? 0xFF : 0;
    masks[bits] = std::bit_cast<std::uint64_t>(dots);
  }
  return masks;
}();

constexpr std::uint64_t EveryByte(std::uint8_t value) {
  return 0x0101010101010101ull * value;
}

// The base picture: one dot per pixel, 400 lines.
IndexedImage DrawBase(const pc::ScreenImage& screen, const pc::ScreenLook& look,
                      const RasterOptions& options) {
  const int cell_width = CellWidth(options);
  IndexedImage image;
  image.Width = pc::ScreenColumns * cell_width;
  image.Height = BaseHeight;
  image.Pixels.resize(static_cast<std::size_t>(image.Width) * BaseHeight);
  for (int row = 1; row <= pc::ScreenRows; ++row) {
    for (int column = 1; column <= pc::ScreenColumns; ++column) {
      const int offset = pc::CellOffset(column, row);
      const pc::Byte code = screen[static_cast<std::size_t>(offset)];
      const pc::CellLook colours =
          pc::CellLookOf(screen[static_cast<std::size_t>(offset) + 1], look);
      const bool glyph_shown = !colours.Blinks || options.BlinkVisible;
      const std::uint64_t background = EveryByte(colours.Background);
      const std::uint64_t difference = background ^ EveryByte(colours.Foreground);
      for (int line = 0; line < pc::GlyphRows; ++line) {
        std::uint16_t bits = glyph_shown ? GlyphBits(code, line, options) : 0;
        if (glyph_shown && colours.Underline && line == UnderlineRow) {
          bits = static_cast<std::uint16_t>((1u << cell_width) - 1);
        }
        std::uint8_t* out = image.Pixels.data() +
                            static_cast<std::size_t>((row - 1) * pc::GlyphRows + line) *
                                static_cast<std::size_t>(image.Width) +
                            static_cast<std::size_t>((column - 1) * cell_width);
        // The first 8 dots at once; a ninth dot is the lowest bit.
        const std::size_t high = cell_width == 9 ? bits >> 1 : bits;
        const std::uint64_t dots = background ^ (difference & DotMasks[high & 0xFF]);
        std::memcpy(out, &dots, sizeof dots);
        if (cell_width == 9) out[8] = (bits & 1) != 0 ? colours.Foreground : colours.Background;
      }
    }
  }
  return image;
}

}  // namespace

int RasterWidth(const RasterOptions& options) {
  return pc::ScreenColumns * CellWidth(options) * options.Scale;
}

int RasterHeight(const RasterOptions& options) {
  return (options.DosAspect ? AspectHeight : BaseHeight) * options.Scale;
}

IndexedImage RasterizeScreen(const pc::ScreenImage& screen, const pc::ScreenLook& look,
                             const RasterOptions& options) {
  IndexedImage base = DrawBase(screen, look, options);
  if (options.Scale == 1 && !options.DosAspect) return base;
  IndexedImage image;
  image.Width = RasterWidth(options);
  image.Height = RasterHeight(options);
  image.Pixels.resize(static_cast<std::size_t>(image.Width) *
                      static_cast<std::size_t>(image.Height));
  const auto width = static_cast<std::size_t>(image.Width);
  int previous_source = -1;
  for (int y = 0; y < image.Height; ++y) {
    // Output line y shows base line (y / Scale) * 5 / 6 with the DOS aspect: of every six
    // lines, one repeats the line before it.
    const int stretched = y / options.Scale;
    const int source = options.DosAspect ? stretched * 5 / 6 : stretched;
    std::uint8_t* line = image.Pixels.data() + static_cast<std::size_t>(y) * width;
    if (source == previous_source) {
      std::copy_n(line - width, width, line);
      continue;
    }
    const std::uint8_t* dots = base.Pixels.data() + static_cast<std::size_t>(source * base.Width);
    for (int x = 0; x < base.Width; ++x) {
      std::fill_n(line + static_cast<std::size_t>(x * options.Scale), options.Scale, dots[x]);
    }
    previous_source = source;
  }
  return image;
}

bool HasBlinkingCells(const pc::ScreenImage& screen, const pc::ScreenLook& look) {
  for (int i = 1; i < pc::ScreenBytes; i += 2) {
    if (pc::CellLookOf(screen[static_cast<std::size_t>(i)], look).Blinks) return true;
  }
  return false;
}

}  // namespace screen_export
