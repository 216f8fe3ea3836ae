// HTML pages of screens, read back by a small parser of what the writer may emit: every
// cell's glyph and look, nothing raw from the screen, hostile text kept as text.
#include <gtest/gtest.h>

#include <map>

#include "export/html_text.h"
#include "export/html_writer.h"
#include "export_fixture.h"
#include "pc/cell_look.h"
#include "pc/cp437.h"

namespace export_test {
namespace {

using screen_export::HtmlOptions;
using screen_export::HtmlScreen;

// One character position as the page shows it, with the class list of the span around it.
struct Cell {
  std::string Glyph;  // UTF-8
  std::string Classes;
};

// The cells of each <pre class="s"> of page; fails the test on anything the writer should
// not have written inside one.
std::vector<std::vector<Cell>> ParseScreens(const std::string& page) {
  // The only character references accepted. Any other fails the test, so a new escape in the
  // writer needs an entry here.
  static const std::map<std::string, std::string> Entities = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"}};
  std::vector<std::vector<Cell>> screens;
  std::size_t at = 0;
  const std::string open = "<pre class=\"s\"";
  while ((at = page.find(open, at)) != std::string::npos) {
    // Steps over the other attributes of the tag to the first character of its content.
    at = page.find('>', at) + 1;
    const std::size_t end = page.find("</pre>", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "unclosed <pre>";
      break;
    }
    std::vector<Cell> cells;
    std::string classes;
    bool in_span = false;
    // The header has no increment: each branch moves i past what it has read, whether a tag, a
    // line break, a reference or a whole UTF-8 character.
    for (std::size_t i = at; i < end;) {
      if (page.compare(i, 13, "<span class=\"") == 0) {
        EXPECT_FALSE(in_span) << "nested span at " << i;
        const std::size_t close = page.find("\">", i);
        // 13 is the length of the opening text up to the quote, so this takes what stands between
        // the quotes. These classes go to each cell until the next span opens.
        classes = page.substr(i + 13, close - i - 13);
        in_span = true;
        i = close + 2;
      } else if (page.compare(i, 7, "</span>") == 0) {
        in_span = false;
        i += 7;
      } else if (page[i] == '\n') {
        EXPECT_FALSE(in_span) << "a span across rows";
        ++i;
      } else if (page[i] == '&') {
        const std::size_t semicolon = page.find(';', i);
        // The key includes both the ampersand and the semicolon, as in the table. One reference
        // makes one cell, however many bytes it takes in the page.
        const auto entity = Entities.find(page.substr(i, semicolon - i + 1));
        if (entity == Entities.end()) {
          ADD_FAILURE() << "unknown reference at " << i;
          // Leaves the current screen out of the result, so a caller that checks the number of
          // screens stops there as well.
          return screens;
        }
        cells.push_back({entity->second, classes});
        i = semicolon + 1;
      } else {
        EXPECT_NE(page[i], '<') << "markup inside the screen at " << i;
        EXPECT_TRUE(in_span) << "text outside a span at " << i;
        const auto lead = static_cast<unsigned char>(page[i]);
        // The first byte of a UTF-8 character tells its length: E2h, which starts the three bytes
        // of a full block, is below F0h and gives 3. Without this a glyph would count as several
        // cells.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        cells.push_back({page.substr(i, length), classes});
        i += length;
      }
    }
    screens.push_back(std::move(cells));
    // Continues the search from the closing tag, so the next screen is found and this one is not
    // read again.
    at = end;
  }
  return screens;
}

char HexDigit(int digit) {
  // The mask keeps the index inside the sixteen digits.
  return "0123456789abcdef"[digit & 15];
}

// Each cell's glyph, and its classes as the PC's look of its attribute (pc/cell_look.h):
// f and b the palette indices of glyph and background, k blinks, u underlined.
void ExpectCellsShow(const std::vector<Cell>& cells, const pc::ScreenImage& screen,
                     const pc::ScreenLook& look) {
  // 80 columns by 25 rows. A wrong count ends the check here, before cells are paired with screen
  // bytes by index.
  ASSERT_EQ(cells.size(), 2000u);
  int wrong = 0;
  // Stops once ten mismatches are counted. One cell can add two, for its glyph and for its
  // classes.
  for (std::size_t i = 0; i < cells.size() && wrong < 10; ++i) {
    const pc::Byte code = screen[2 * i];
    const pc::Byte attribute = screen[2 * i + 1];
    if (cells[i].Glyph != pc::Cp437GlyphUtf8(code)) {
      ++wrong;
      ADD_FAILURE() << "cell " << i << ": glyph of byte " << int{code};
    }
    const pc::CellLook shown = pc::CellLookOf(attribute, look);
    // The strings are compared whole, so the order of the classes matters: attribute 8Eh in the
    // default look must give exactly "fe b0 k".
    const std::string expected =
        std::string{'f', HexDigit(shown.Foreground), ' ', 'b', HexDigit(shown.Background)} +
        (shown.Blinks ? " k" : "") + (shown.Underline ? " u" : "");
    if (cells[i].Classes != expected) {
      ++wrong;
      ADD_FAILURE() << "cell " << i << ": attribute " << int{attribute} << " as "
                    << cells[i].Classes;
    }
  }
}

void ExpectNoControlBytes(const std::string& page) {
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto b = static_cast<unsigned char>(page[i]);
    // A line break is the one control character allowed, as it separates rows. Bytes from 80h up
    // pass, being parts of UTF-8 characters. The first offending byte ends the check.
    ASSERT_FALSE((b < 0x20 && b != '\n') || b == 0x7F) << "byte " << int{b} << " at " << i;
  }
}

TEST(Html, EveryCellShowsItsGlyphAndLook) {
  const pc::ScreenImage screen = EveryCodeAndAttribute();
  // The look decides what the same attribute byte means, so one screen is written once for each
  // look and checked against that look.
  for (const pc::ScreenLook look : {pc::ScreenLook{}, pc::ScreenLook{.BrightBackground = true},
                                    pc::ScreenLook{.Monochrome = true}}) {
    SCOPED_TRACE(testing::Message()
                 << "bright " << look.BrightBackground << " mono " << look.Monochrome);
    const HtmlScreen page{screen, look, "", "", {}};
    const std::string html = screen_export::ScreensHtml({&page, 1}, {});
    ExpectNoControlBytes(html);
    const auto screens = ParseScreens(html);
    ASSERT_EQ(screens.size(), 1u);
    ExpectCellsShow(screens[0], screen, look);
  }
}

TEST(Html, ClassesCarryTheVgaPaletteAndBlinkTheGlyphOnly) {
  const HtmlScreen page{EveryCodeAndAttribute(), {}, "", "", {}};
  const std::string html = screen_export::ScreensHtml({&page, 1}, {});
  // Class digits are palette indices, so f6 and b6 share the brown aa5500. With step-end and a
  // change at 50%, the 1066 ms cycle shows the glyph for 533 ms and hides it for 533 ms. Only the
  // text colour changes, so the background stays.
  for (const char* rule : {".f6{color:#aa5500}", ".b6{background:#aa5500}", ".f8{color:#555555}",
                           ".bf{background:#ffffff}", ".k{animation:k 1066ms step-end infinite}",
                           "@keyframes k{50%{color:transparent}}"}) {
    EXPECT_NE(html.find(rule), std::string::npos) << rule;
  }
  // Blink mode: 80h-8Fh are a black background behind a blinking glyph.
  EXPECT_EQ(screen_export::CellClasses(pc::CellLookOf(0x8E, {})), "fe b0 k");
  // The page must fetch nothing over the network: neither a style nor a src attribute may point to
  // an http address.
  EXPECT_EQ(html.find("url(http"), std::string::npos);
  EXPECT_EQ(html.find("src=\"http"), std::string::npos);
}

TEST(Html, Base64OfTheStandardVectors) {
  // The lengths cover no padding, one sign and two. The last case needs its explicit length,
  // because the literal would otherwise end at the zero byte. Its bits, FF FE 00, split into 63,
  // 63, 56 and 0, which are the characters //4A.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string_view("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [text, expected] : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_EQ(screen_export::Base64({bytes, text.size()}), expected) << text;
  }
}

TEST(Html, HostileBytesStayText) {
  pc::ScreenImage screen{};
  // Mixes markup, terminal escape sequences, a ready-made reference and the start of a comment,
  // each of which must come out as glyphs.
  const std::string hostile = "<script>alert('x')</script>\x1b[2J\x1b]0;title\x07&amp;\"<!--";
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    screen[2 * i] = static_cast<pc::Byte>(hostile[i]);
    screen[2 * i + 1] = 0x07;
  }
  HtmlOptions options;
  // Each text is shaped for the place it goes to: the title tries to close its element, and the
  // links try to close a quoted attribute.
  options.Title = "</title><script>x</script>";
  options.Links.push_back({"index.html\"><script>", "<b>", "\"><i>"});
  const HtmlScreen page{screen, {}, "<img src=x onerror=alert(1)>", "<b>&", {"<i>"}};
  const std::string html = screen_export::ScreensHtml({&page, 1}, options);
  ExpectNoControlBytes(html);
  // These searches run over the whole page, so they cover the title, links, labels and words as
  // well as the cells.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  // The search starts at the body, so a comment in the head does not count.
  EXPECT_EQ(html.find("<!--", html.find("<body>")), std::string::npos);
  const auto screens = ParseScreens(html);
  ASSERT_EQ(screens.size(), 1u);
  // Absence of markup is not enough: the cells must still hold each byte's glyph, so dropping
  // characters would fail here.
  ExpectCellsShow(screens[0], screen, {});
  EXPECT_EQ(screens[0][0].Glyph, "<");
  // 8 characters of opening tag, 10 of the call and 9 of closing tag come before the first ESC, so
  // it is in cell 27.
  EXPECT_EQ(screens[0][27].Glyph, "\u2190");  // ESC shows as its glyph
}

TEST(Html, APageReadsWithoutItsDrawings) {
  pc::ScreenImage still{};
  pc::ScreenImage blinking{};
  // Sets the blink bit in the attribute of the first cell. Its code stays 0, so the attribute
  // alone has to bring the button checked below.
  blinking[1] = 0x87;
  HtmlOptions options;
  options.Title = "Issue 5: record 7 (list)";
  options.Heading = "Reading & writing";
  // The empty string among the words separates paragraphs. Lines next to each other are joined by
  // a break, so four entries make two paragraphs.
  const HtmlScreen page{
      still, {}, "page 1 of 1", "the page, drawn", {"First line", "second", "", "Third"}};
  const std::string html = screen_export::ScreensHtml({&page, 1}, options);
  for (const char* part :
       {"<html lang=\"en\">", "<title>Issue 5: record 7 (list)</title>", "<main>",
        "<h1>Reading &amp; writing</h1>", "<section aria-labelledby=\"p1\">",
        "role=\"img\" aria-label=\"the page, drawn\"",
        "<div class=\"words\"><p>First line<br>second</p><p>Third</p></div>",
        "@media (prefers-reduced-motion:reduce){.k{animation:none}}"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  // The control to stop blinking comes only with glyphs that blink.
  EXPECT_EQ(html.find("Stop blinking"), std::string::npos);
  const HtmlScreen blinks{blinking, {}, "", "", {}};
  const std::string with_blink = screen_export::ScreensHtml({&blinks, 1}, options);
  EXPECT_NE(with_blink.find("<button type=\"button\" id=\"still\" aria-pressed=\"false\">"),
            std::string::npos);
  // This screen was given an empty description, and the label falls back to a general word.
  EXPECT_NE(with_blink.find("aria-label=\"screen\""), std::string::npos);
}

TEST(Html, PagesShareOneFontOfTheirGlyphs) {
  pc::ScreenImage first{}, second{};
  // Each page uses a glyph the other does not, and both are written by one call.
  first[0] = 'A';
  second[0] = 0xDB;
  const HtmlScreen pages[] = {{first, {}, "page 1", "", {}}, {second, {}, "page 2", "", {}}};
  HtmlOptions options;
  options.NineDot = true;
  const std::string html = screen_export::ScreensHtml(pages, options);
  EXPECT_EQ(ParseScreens(html).size(), 2u);
  EXPECT_NE(html.find("font-family:\"QuendralVGA9\""), std::string::npos);
  EXPECT_NE(html.find("<h2 id=\"p2\">page 2</h2>"), std::string::npos);
  // Moves past the seven characters of the marker to the first encoded byte. The first base64 data
  // in the page has to be the font.
  const std::size_t a = html.find("base64,") + 7;
  EXPECT_EQ(html.compare(a, 4, "d09G"), 0);  // "wOF" of the WOFF signature
  // The licence of the glyphs travels with them.
  EXPECT_NE(html.find("CC BY-SA 4.0"), std::string::npos);
}

}  // namespace
}  // namespace export_test
