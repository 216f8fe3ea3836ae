// How the glyphs of code page 437 go out to a terminal. A terminal that speaks UTF-8 gets
// each glyph in UTF-8. Any other gets it in the locale's character set where that set has
// it (through iconv), and as a plain ASCII stand-in where it has not (pc::Cp437AsciiStandIn:
// "+ - |" for lines, "#" and ":" for blocks and shades). No glyph ever goes out as a byte a
// terminal takes as a control: none below 20h, 7Fh or 80h-9Fh.
//
// Whether the terminal speaks UTF-8 is decided as tmux decides it: the locale's character
// set is UTF-8, or the first of LC_ALL, LC_CTYPE and LANG that is set names UTF-8.
//
//   LocaleSpeaksUtf8("ANSI_X3.4-1968", nullptr, "", "de_DE.utf8")  // true: LANG says so
//   GlyphsFor("ISO-8859-1")[130]                                  // "\xE9" (é)
//   GlyphsFor("ANSI_X3.4-1968")[201]                              // "+" (╔)
#pragma once

#include <array>
#include <optional>
#include <string>

#include "pc/types.h"

namespace terminal {

using GlyphTable = std::array<std::string, 256>;

bool LocaleSpeaksUtf8(const char* codeset, const char* lc_all, const char* lc_ctype,
                      const char* lang);

// Whether charset is ASCII (the C locale's "ANSI_X3.4-1968"): a set that has no glyph of its
// own from 80h up, so that neither table below needs iconv for it.
bool CharsetIsAscii(const char* charset);

// What a terminal speaking the one-byte character set charset sends for each byte from 80h
// up, as the code page 437 byte typed; nothing where code page 437 lacks the character or
// iconv does not know the set.
std::array<std::optional<pc::Byte>, 128> TypedBytesFrom(const char* charset);

// Every byte's glyph in UTF-8.
GlyphTable Utf8Glyphs();
// Every byte's glyph in the character set charset (an iconv name, as nl_langinfo(CODESET)
// gives it); stand-ins where it has none or iconv does not know the set.
GlyphTable GlyphsFor(const char* charset);

}  // namespace terminal
