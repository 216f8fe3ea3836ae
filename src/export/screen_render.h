// One screen to a PNG file's bytes or an HTML page, with the options both the render and
// the export commands take.
#pragma once

#include <string>

#include "export/png_writer.h"
#include "export/raster.h"
#include "pc/cell_look.h"

namespace screen_export {

// How screens from an issue look as the reader shows them: its screen loader writes 09h
// to the mode control port, so bit 7 is a bright background.
inline constexpr pc::ScreenLook IssueScreenLook{.BrightBackground = true, .Monochrome = false};

struct RenderOptions {
  RasterOptions Raster;  // its BlinkVisible is the phase shown (--blink-off: the other)
  bool Animate = false;  // an animated PNG of both phases when the screen blinks
  PngCompression Compression = PngCompression::Fast;  // --smallest: Smallest
};

// Empty with a message in error on failure.
PngBytes ScreenPng(const pc::ScreenImage& screen, const pc::ScreenLook& look,
                   const RenderOptions& options, std::string& error);

}  // namespace screen_export
