// PNG files of screen pictures, made in memory with libpng: 4-bit palette pictures of the
// sixteen VGA colours, an animated PNG of the two blink phases (acTL/fcTL/fdAT chunks put
// around libpng's own output), and true-colour thumbnails for index pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/raster.h"

namespace screen_export {

using PngBytes = std::vector<std::uint8_t>;

// Blink phases of the animated picture: the VGA's blink runs at 32 frames of 70 Hz for
// each phase, about 533 ms.
inline constexpr int BlinkPhaseMs = 533;

// How hard deflate works: Fast is the default of every export (a few per cent larger than
// Smallest at a fraction of its time); Smallest takes zlib's best level, for archivists.
enum class PngCompression { Fast, Smallest };

// Pre: every pixel is a palette index below 16. Empty on a libpng failure (message in
// error).
PngBytes EncodePalettePng(const IndexedImage& image, PngCompression compression,
                          std::string& error);

// Two frames shown in turn for phase_ms each, forever; the first frame is also what a
// viewer without animation shows. Pre: both pictures have the same size.
PngBytes EncodeBlinkApng(const IndexedImage& shown, const IndexedImage& hidden, int phase_ms,
                         PngCompression compression, std::string& error);

// rgb: width x height x 3 bytes.
PngBytes EncodeRgbPng(int width, int height, const std::vector<std::uint8_t>& rgb,
                      PngCompression compression, std::string& error);

// A thumbnail of image, each side divided by factor, each pixel the mean colour of its
// block.
std::vector<std::uint8_t> ThumbnailRgb(const IndexedImage& image, int factor);

}  // namespace screen_export
