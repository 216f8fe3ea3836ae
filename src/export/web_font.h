// A web font made from the VGA glyph table, for HTML pages of screens: a TrueType font of
// square outlines (each run of dots a rectangle, on a grid of 64 units per dot, so glyphs
// land on whole pixels at 16 px), holding only the glyphs a page uses, wrapped as WOFF
// (zlib-compressed tables). Each glyph is mapped from the Unicode code point of its code
// page 437 glyph, so text copied from the page is that glyph.
//
//   cell: 8 (or 9) dots x 16 dots = 512 (576) x 1024 units; ascent 768, descent 256
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace screen_export {

inline constexpr int UnitsPerDot = 64;

// A TrueType font (sfnt bytes) holding the glyphs of the bytes in used (and a space).
std::vector<std::uint8_t> BuildTrueTypeFont(const std::bitset<256>& used, bool nine_dot,
                                            const std::string& family);
// The same font as WOFF 1.0.
std::vector<std::uint8_t> BuildWoffFont(const std::bitset<256>& used, bool nine_dot,
                                        const std::string& family);

// The attribution a page carrying the font states (as a comment).
extern const char* const WebFontAttribution;

}  // namespace screen_export
