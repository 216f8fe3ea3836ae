// One screen to a PNG file's bytes or an HTML page, with the options both the render and
// the export commands take.
#pragma once

#include <string>

#include "export/cell_look.h"
#include "export/png_writer.h"
#include "export/raster.h"

namespace screen_export {

struct RenderOptions {
  RasterOptions Raster;  // its BlinkVisible is the phase shown (--blink-off: the other)
  bool Animate = false;  // an animated PNG of both phases when the screen blinks
};

// Empty with a message in error on failure.
PngBytes ScreenPng(const pc::ScreenImage& screen, const ScreenLook& look,
                   const RenderOptions& options, std::string& error);

}  // namespace screen_export
