// The glyph tables: the committed tables against the fonts they were made from, and the web
// font made from them rendered back by FreeType, glyph by glyph.
#include <gtest/gtest.h>

#include <fstream>

#include "export/font_render.h"
#include "export/web_font.h"
#include "pc/vga_font.h"
#include "support/fixture.h"

namespace export_test {
namespace {

using screen_export::RenderCp437Font;
using screen_export::RenderedFont;

// Ends in a slash because file names are appended to it directly.
const std::string FontDir = "/usr/share/fonts/pc/";

// Compares the dots of all 256 glyphs row by row with the table of the chosen width. The failures
// are not fatal, so the caller goes on to its next font.
void ExpectMatchesTables(const RenderedFont& font, bool nine_dot) {
  int wrong = 0;
  for (int b = 0; b < 256; ++b) {
    for (int r = 0; r < pc::GlyphRows; ++r) {
      const auto code = static_cast<pc::Byte>(b);
      const std::uint16_t expected = nine_dot ? pc::Row9(code, r) : pc::Row8(code, r);
      // wrong goes up only on a mismatch, as && skips the count for equal rows. The first nine
      // mismatches are reported; a font that is wrong throughout does not flood the log.
      if (font[static_cast<std::size_t>(b)][static_cast<std::size_t>(r)] != expected &&
          ++wrong < 10) {
        ADD_FAILURE() << "byte " << b << " row " << r;
      }
    }
  }
}

TEST(VgaFont, CommittedTablesMatchTheFontsOfFontsPc) {
  // Both files are needed, so the test is skipped when either is absent instead of checking one
  // width alone.
  if (!std::filesystem::exists(FontDir + "Px_IBM_VGA8.ttf") ||
      !std::filesystem::exists(FontDir + "Px_IBM_VGA9.ttf")) {
    GTEST_SKIP() << "fonts-pc is not installed";
  }
  for (const bool nine_dot : {false, true}) {
    SCOPED_TRACE(nine_dot ? "9 dots" : "8 dots");
    std::string error;
    const auto font = RenderCp437Font(FontDir + (nine_dot ? "Px_IBM_VGA9.ttf" : "Px_IBM_VGA8.ttf"),
                                      nine_dot ? 9 : 8, error);
    // Has to stop the test here, since the font is dereferenced on the next line.
    ASSERT_TRUE(font) << error;
    ExpectMatchesTables(*font, nine_dot);
  }
}

std::filesystem::path WriteFont(const testing_support::TempDir& dir, const std::string& name,
                                const std::vector<std::uint8_t>& bytes) {
  const auto path = dir / name;
  // The stream is a temporary, destroyed at the end of this statement. The file is therefore
  // flushed and closed before its path is handed to a reader.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Goes from the tables to font bytes, to a file, and back to dots, for both widths and both
// containers. It builds its own fonts, so it needs nothing from FontDir.
TEST(WebFont, RendersBackAsTheGlyphTable) {
  testing_support::TempDir dir;
  std::bitset<256> all;
  all.set();
  for (const bool nine_dot : {false, true}) {
    for (const bool woff : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (nine_dot ? "9 dots " : "8 dots ") << (woff ? "WOFF" : "TTF"));
      const auto bytes = woff ? screen_export::BuildWoffFont(all, nine_dot, "Test")
                              : screen_export::BuildTrueTypeFont(all, nine_dot, "Test");
      std::string error;
      // The 9-dot pass writes over the files of the 8-dot pass; each is rendered before that
      // happens.
      const auto font = RenderCp437Font(WriteFont(dir, woff ? "f.woff" : "f.ttf", bytes).string(),
                                        nine_dot ? 9 : 8, error);
      ASSERT_TRUE(font) << error;
      ExpectMatchesTables(*font, nine_dot);
    }
  }
}

TEST(WebFont, HoldsOnlyTheGlyphsAPageUses) {
  testing_support::TempDir dir;
  std::bitset<256> used;
  // The cast keeps the index from going negative where char is signed. Eight different bytes are
  // set.
  for (const char c : std::string_view("<script>")) used.set(static_cast<unsigned char>(c));
  std::bitset<256> all;
  all.set();
  const auto subset = screen_export::BuildWoffFont(used, false, "Test");
  // Eight glyphs have to take less than a quarter of the bytes of all 256, so a builder that
  // ignores the set fails.
  EXPECT_LT(subset.size() * 4, screen_export::BuildWoffFont(all, false, "Test").size());
  std::string error;
  // Rendering must fail on a font with glyphs left out. The message names byte 01h, which is not
  // among the eight, and so shows that the cause is the missing glyph and not an unreadable file.
  EXPECT_FALSE(RenderCp437Font(WriteFont(dir, "s.woff", subset).string(), 8, error));
  EXPECT_NE(error.find("no glyph for byte 01h"), std::string::npos) << error;
}

}  // namespace
}  // namespace export_test
