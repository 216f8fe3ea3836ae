// Helpers of the export tests: a screen holding every code and every attribute, PNG files
// decoded with libpng into colours, their chunks, and a difference picture for failures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/raster.h"
#include "pc/types.h"

namespace export_test {

// Cell i holds code i mod 256 and attribute (37 i + i / 256) mod 256: every code, and every
// attribute behind several codes.
pc::ScreenImage EveryCodeAndAttribute();

struct DecodedPng {
  bool Ok = false;
  int Width = 0;
  int Height = 0;
  int BitDepth = 0;
  int ColourType = 0;
  std::vector<std::uint32_t> Pixels;  // 0xRRGGBB, row by row
  std::uint32_t At(int x, int y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(x)];
  }
};

DecodedPng DecodePng(const std::vector<std::uint8_t>& bytes);
DecodedPng DecodePngFile(const std::filesystem::path& path);
// An indexed picture in the VGA palette's colours.
DecodedPng Colours(const screen_export::IndexedImage& image);

struct PngChunk {
  std::string Type;
  std::vector<std::uint8_t> Data;
};
std::vector<PngChunk> PngChunks(const std::vector<std::uint8_t>& png);
std::uint32_t Be32(const std::uint8_t* p);

// Pixels that differ (0 when the sizes differ too, with *size_differs set). On a difference
// a picture of it (white where they differ, the expected picture dimmed elsewhere) is
// written to diff_path.
long ComparePictures(const DecodedPng& expected, const DecodedPng& actual,
                     const std::filesystem::path& diff_path, bool* size_differs);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

}  // namespace export_test
