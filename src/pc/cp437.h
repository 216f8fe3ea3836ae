// Code page 437: each byte's glyph as a Unicode code point, and back.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "pc/types.h"

namespace pc {

// Glyph of every byte as shown on screen: 1 to 31 and 127 as their display glyphs,
// 0 and 255 as a space.
extern const std::array<char32_t, 256> Cp437Glyph;

// The byte typed for a Unicode character: ASCII 32 to 126 as itself, others by the
// code page (128 to 255 only). Control glyphs of 1 to 31 and 127 are not typeable.
std::optional<Byte> Cp437ByteForTyped(char32_t ch);

void AppendUtf8(std::string& out, char32_t ch);

// UTF-8 of one byte's glyph.
const std::string& Cp437GlyphUtf8(Byte b);

// A plain ASCII character that stands for a byte's glyph where a display lacks it: ASCII
// as itself, "-" and "|" for straight lines, "+" for corners, tees and crosses, ":" for
// shades, "#" for blocks, arrows and dots as "> < ^ v .", anything else "?".
char Cp437AsciiStandIn(Byte b);

}  // namespace pc
