// A text screen drawn as the VGA draws it: 80x25 cells of 8x16 (or 9x16) dots, each dot
// a palette index, the glyph in the foreground colour over the background colour. Larger
// pictures repeat whole dots: --scale N makes N x N blocks, the DOS aspect repeats every
// fifth line (400 lines become 480) so that nothing is resampled or blurred.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/cell_look.h"
#include "pc/types.h"

namespace screen_export {

inline constexpr int MaxScale = 8;

struct RasterOptions {
  bool NineDot = false;      // 720x400: 9-dot cells
  int Scale = 1;             // 1 to MaxScale
  bool DosAspect = false;    // rows stretched by 1.2 by line repetition
  bool BlinkVisible = true;  // the phase of the blink in which blinking glyphs show
};

struct IndexedImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width x Height palette indices, row by row

  std::uint8_t At(int x, int y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(x)];
  }
};

// Width and height of the picture for options (before nothing is drawn).
int RasterWidth(const RasterOptions& options);
int RasterHeight(const RasterOptions& options);

// Pre: 1 <= options.Scale <= MaxScale.
IndexedImage RasterizeScreen(const pc::ScreenImage& screen, const pc::ScreenLook& look,
                             const RasterOptions& options);

// Whether any cell of screen blinks under look (and so has a second phase to show).
bool HasBlinkingCells(const pc::ScreenImage& screen, const pc::ScreenLook& look);

}  // namespace screen_export
