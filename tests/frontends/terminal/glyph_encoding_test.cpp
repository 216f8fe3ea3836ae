// Glyphs for terminals that do not speak UTF-8, the choice of UTF-8 from the locale, and
// the answers to the start-up queries.
#include "frontends/terminal/glyph_encoding.h"

#include <gtest/gtest.h>

#include "frontends/terminal/terminal_queries.h"
#include "pc/cp437.h"

namespace {

using terminal::GlyphsFor;
using terminal::LocaleSpeaksUtf8;

// The first of LC_ALL, LC_CTYPE and LANG that is neither null nor empty decides, in that order:
// LC_ALL "C" beats LANG "en_US.UTF-8" and gives false. The UTF-8 codeset is enough when none of
// them is set.
TEST(GlyphEncoding, Utf8AsTmuxDecidesIt) {
  struct Case {
    const char* Name;
    const char* Codeset;
    const char* LcAll;
    const char* LcCtype;
    const char* Lang;
    bool Utf8;
  };
  const Case cases[] = {
      {"the locale's set", "UTF-8", nullptr, nullptr, nullptr, true},
      {"LANG names it", "ANSI_X3.4-1968", nullptr, nullptr, "en_US.UTF-8", true},
      {"in any case and spelling", "ANSI_X3.4-1968", nullptr, "de_DE.utf8", nullptr, true},
      {"empty values are unset", "ANSI_X3.4-1968", "", "", "C.UTF-8", true},
      {"the first set one decides", "ANSI_X3.4-1968", "C", nullptr, "en_US.UTF-8", false},
      {"Latin-1", "ISO-8859-1", nullptr, nullptr, "en_US.ISO-8859-1", false},
      {"nothing set", "ANSI_X3.4-1968", nullptr, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocaleSpeaksUtf8(c.Codeset, c.LcAll, c.LcCtype, c.Lang), c.Utf8) << c.Name;
  }
}

TEST(GlyphEncoding, EachSetGetsItsOwnGlyphsOrAsciiStandInsAndNoControlByte) {
  struct Case {
    const char* Charset;
    // A code page 437 byte, kept as an int so that a failure prints its number and not a raw
    // character.
    int Byte;
    // The expected bytes in the charset's own encoding: é is the single byte E9h, not its UTF-8
    // pair.
    const char* Shown;
  };
  const Case cases[] = {
      {"ISO-8859-1", 130, "\xE9"},    // é in Latin-1
      {"ISO-8859-1", 201, "+"},       // ╔: no lines in Latin-1
      {"ISO-8859-1", 196, "-"},       // ─
      {"ISO-8859-1", 186, "|"},       // ║
      {"ISO-8859-1", 219, "#"},       // █
      {"ISO-8859-1", 177, ":"},       // ▒
      {"ISO-8859-1", 'A', "A"},       // ASCII as itself
      {"ANSI_X3.4-1968", 130, "?"},   // é: ASCII has no stand-in for it
      {"ANSI_X3.4-1968", 16, ">"},    // ►
      {"KOI8-R", 196, "-"},           // KOI8-R has ─, but at 80h: a C1 control
      {"CP1252", 130, "\xE9"},        // é
      {"NO-SUCH-CHARSET", 130, "?"},  // iconv does not know it: stand-ins only
      {"NO-SUCH-CHARSET", 218, "+"},  // ┌
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GlyphsFor(c.Charset)[static_cast<std::size_t>(c.Byte)], c.Shown)
        << c.Charset << " byte " << c.Byte;
  }
  for (const char* charset : {"ISO-8859-1", "ANSI_X3.4-1968", "KOI8-R", "CP1252", "CP437"}) {
    const auto glyphs = GlyphsFor(charset);
    for (std::size_t b = 0; b < glyphs.size(); ++b) {
      // An empty glyph would pass the loop below without a single check, so it has to fail here.
      ASSERT_FALSE(glyphs[b].empty()) << charset << " byte " << b;
      for (char ch : glyphs[b]) {
        // Where char is signed, E9h reads as -23 and would wrongly count as below 0x20.
        const auto u = static_cast<unsigned char>(ch);
        // Both control ranges and DEL are barred, for CP437 too: é is 82h there, inside the C1
        // range, so it may not go out as its own byte.
        EXPECT_FALSE(u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            << charset << " byte " << b << " goes out as a control";
      }
    }
  }
}

TEST(GlyphEncoding, Utf8GlyphsAreTheCodePagesOwn) {
  const auto glyphs = terminal::Utf8Glyphs();
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(glyphs[static_cast<std::size_t>(b)], pc::Cp437GlyphUtf8(static_cast<pc::Byte>(b)));
  }
}

// Each complete row holds the device attributes answer, the one ending in "c"; the mode 2026
// answer may be absent. States 1 and 2 both mean synchronized output is supported, while 0 means
// the mode is unknown.
TEST(StartupQueries, AnswersAreReadAndKeysKept) {
  struct Case {
    const char* Name;
    const char* Received;
    bool Complete;
    bool Synchronized;
    // What is left once whole answers are taken out, in the order received: "a", answer, "b",
    // answer, Up gives "ab" and Up. An unfinished answer stays here in full.
    const char* Other;
  };
  const Case cases[] = {
      {"mode 2026 reset", "\x1b[?2026;2$y\x1b[?64;1;2c", true, true, ""},
      {"mode 2026 set", "\x1b[?2026;1$y\x1b[?62c", true, true, ""},
      {"mode 2026 unknown", "\x1b[?2026;0$y\x1b[?1;2c", true, false, ""},
      {"no DECRQM answer", "\x1b[?6c", true, false, ""},
      {"keys typed around the answers", "a\x1b[?2026;2$yb\x1b[?6c\x1b[A", true, true, "ab\x1b[A"},
      {"an answer cut off", "\x1b[?2026;2$", false, false, "\x1b[?2026;2$"},
      {"an Esc key, or the start of an answer", "x\x1b", false, false, "x\x1b"},
      {"nothing yet", "", false, false, ""},
  };
  for (const auto& c : cases) {
    const auto answers = terminal::ReadStartupAnswers(c.Received);
    EXPECT_EQ(answers.Complete, c.Complete) << c.Name;
    EXPECT_EQ(answers.SynchronizedOutput, c.Synchronized) << c.Name;
    EXPECT_EQ(answers.Other, c.Other) << c.Name;
  }
}

}  // namespace
