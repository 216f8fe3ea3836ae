// One screen as PNG; see screen_render.h.
#include "export/screen_render.h"

namespace screen_export {

// Draws a screen once and encodes it as a still PNG, or draws it a second time in the opposite
// blink phase and encodes both as an animation.
PngBytes ScreenPng(const pc::ScreenImage& screen, const pc::ScreenLook& look,
                   const RenderOptions& options, std::string& error) {
  const IndexedImage shown = RasterizeScreen(screen, look, options.Raster);
  if (!options.Animate || !HasBlinkingCells(screen, look))
    return EncodePalettePng(shown, options.Compression, error);
  RasterOptions other = options.Raster;
  // Only the phase differs, so both pictures have the same size.
  other.BlinkVisible = !other.BlinkVisible;
  return EncodeBlinkApng(shown, RasterizeScreen(screen, look, other), BlinkPhaseMs,
                         options.Compression, error);
}

}  // namespace screen_export
