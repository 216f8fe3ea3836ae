// Glyph tables from a bitmap-style TrueType font (the VGA fonts of Debian's fonts-pc) with
// FreeType: every code page 437 byte's glyph rendered in one colour at 16 pixels, one row
// a 16-bit word whose bit (width - 1 - c) is column c. Used once to make the committed
// tables (make_vga_font) and by the test that checks them against the font files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace screen_export {

using RenderedRows = std::array<std::uint16_t, 16>;
using RenderedFont = std::array<RenderedRows, 256>;

// width is the cell width in pixels (8 or 9); a glyph wider than that, or one the font
// lacks, is an error.
std::optional<RenderedFont> RenderCp437Font(const std::string& ttf_path, int width,
                                            std::string& error);

}  // namespace screen_export
