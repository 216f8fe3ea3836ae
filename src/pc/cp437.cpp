/*
 * Maps typed Unicode characters to code page 437 bytes and bytes to ASCII substitutes, both by way
 * of the shared glyph table.
 */
#include "pc/cp437.h"

namespace pc {

std::optional<Byte> Cp437ByteForTyped(char32_t ch) {
  if (ch >= 32 && ch <= 126) return static_cast<Byte>(ch);
  if (ch == U'\u00A0') return Byte{255};  // the no-break space is byte 255
  // Byte 255 is left out because its glyph is a space, which the ASCII test above has already
  // returned as 32.
  for (int b = 128; b < 255; ++b) {
    if (Cp437Glyph[static_cast<std::size_t>(b)] == ch) return static_cast<Byte>(b);
  }
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t ch) {
  out += Utf8Of(ch).View();
}

char Cp437AsciiStandIn(Byte b) {
  const char32_t glyph = Cp437Glyph[b];
  // The test is on the glyph, not the byte: 0 and 255 give a space, while 127 has a display glyph
  // and goes on to the cases below.
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
  if (glyph >= 0x2500 && glyph < 0x2580) {  // box drawing: lines, corners, tees, crosses
    switch (glyph) {
      case U'\u2500':  // ─
      case U'\u2550':  // ═
        return '-';
      case U'\u2502':  // │
      case U'\u2551':  // ║
        return '|';
      // Corners, tees and crosses end here, double ones too: U+2554 gives '+'.
      default:
        return '+';
    }
  }
  switch (glyph) {
    case U'\u2591':  // ░ ▒ ▓
    case U'\u2592':
    case U'\u2593':
      return ':';
    case U'\u2588':  // █ ▄ ▌ ▐ ▀ ■
    case U'\u2584':
    case U'\u258C':
    case U'\u2590':
    case U'\u2580':
    case U'\u25A0':
      return '#';
    case U'\u25BA':  // ► →
    case U'\u2192':
      return '>';
    case U'\u25C4':  // ◄ ←
    case U'\u2190':
      return '<';
    case U'\u2191':  // ↑ ▲
    case U'\u25B2':
      return '^';
    case U'\u2193':  // ↓ ▼
    case U'\u25BC':
      return 'v';
    case U'\u2022':  // • ∙ ·
    case U'\u2219':
    case U'\u00B7':
      return '.';
    default:
      return '?';
  }
}

}  // namespace pc
