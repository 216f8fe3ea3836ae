// Writing HTML pages of screens; see html_writer.h.
#include "export/html_writer.h"

#include <fmt/format.h>

#include <bitset>

#include "export/html_text.h"
#include "export/png_writer.h"
#include "export/web_font.h"
#include "pc/cp437.h"
#include "pc/palette.h"

namespace screen_export {
namespace {

// The class names in the style sheet and in CellClasses both take their digits from here, so they
// match.
constexpr const char* HexDigits = "0123456789abcdef";

// Doubled braces are fmt's way to write one brace. Font size and line height are the same 16 *
// scale pixels, so the rows of a screen touch without gaps.
std::string StyleSheet(const std::string& family, const std::string& font_base64, int scale) {
  std::string css = fmt::format(
      "@font-face{{font-family:\"{0}\";src:url(data:font/woff;base64,{1}) format(\"woff\")}}\n"
      "html{{background:#000;color:#aaa;font:14px/1.4 sans-serif}}\n"
      "a{{color:#55ffff}}\n"
      "figure{{margin:0 0 24px}}\n"
      "pre.s{{display:block;width:max-content;margin:0;padding:0;font:{2}px/{2}px \"{0}\";"
      "letter-spacing:0;font-kerning:none;font-variant-ligatures:none;font-synthesis:none;"
      "-webkit-font-smoothing:none;text-rendering:optimizeSpeed;background:#000;color:#aaa}}\n",
      family, font_base64, 16 * scale);
  for (int c = 0; c < 16; ++c) {
    css += fmt::format(".f{0}{{color:#{1:06x}}}.b{0}{{background:#{1:06x}}}\n", HexDigits[c],
                       pc::VgaPalette[static_cast<std::size_t>(c)]);
  }
  // One cycle is two phases: step-end holds the glyph's own colour for the first half and
  // transparent for the second. The still class is what BlinkControl's button toggles on the body.
  css += fmt::format(
      ".k{{animation:k {}ms step-end infinite}}\n@keyframes k{{50%{{color:transparent}}}}\n"
      "@media (prefers-reduced-motion:reduce){{.k{{animation:none}}}}\n"
      "body.still .k{{animation:none}}\n"
      ".u{{text-decoration:underline}}\n"
      "div.page{{display:flex;flex-wrap:wrap;gap:16px;align-items:flex-start}}\n"
      "div.words{{max-width:40em;color:#ccc}}div.words p{{margin:0 0 1em}}\n",
      2 * BlinkPhaseMs);
  return css;
}

// The words as paragraphs: lines in a row joined by line breaks, blank lines between them.
void AppendWords(std::string& out, const std::vector<std::string>& words) {
  // The lines A, B, an empty one and C make two paragraphs, A and B with a break between and then
  // C; more empty lines add nothing.
  out += "<div class=\"words\">";
  bool open = false;
  for (const std::string& line : words) {
    if (line.empty()) {
      if (open) out += "</p>";
      open = false;
      continue;
    }
    out += open ? "<br>" : "<p>";
    out += EscapeHtml(line);
    open = true;
  }
  if (open) out += "</p>";
  out += "</div>";
}

void AppendScreen(std::string& out, const HtmlScreen& screen, std::size_t number) {
  const std::string alt =
      !screen.Alt.empty() ? screen.Alt : (screen.Caption.empty() ? "screen" : screen.Caption);
  // Only a captioned screen gets a heading with an id, so a link to PageAnchor(number) has a
  // target only when there is a caption.
  if (!screen.Caption.empty()) {
    out += fmt::format("<section aria-labelledby=\"{0}\"><h2 id=\"{0}\">{1}</h2>",
                       PageAnchor(number), EscapeHtml(screen.Caption));
  } else {
    out += fmt::format("<section aria-label=\"{}\">", EscapeHtml(alt));
  }
  out +=
      "<div class=\"page\"><pre class=\"s\" role=\"img\" aria-label=\"" + EscapeHtml(alt) + "\">";
  for (int row = 1; row <= pc::ScreenRows; ++row) {
    // Empty at the start of each row, and CellClasses never returns an empty string, so the first
    // cell always opens a span. A row of 80 cells with attribute 07h is one span of class f7 b0.
    std::string open_classes;
    for (int column = 1; column <= pc::ScreenColumns; ++column) {
      const auto offset = static_cast<std::size_t>(pc::CellOffset(column, row));
      const std::string classes =
          CellClasses(pc::CellLookOf(screen.Video[offset + 1], screen.Look));
      if (classes != open_classes) {
        if (!open_classes.empty()) out += "</span>";
        out += "<span class=\"" + classes + "\">";
        open_classes = classes;
      }
      out += Cp437Html(std::span(&screen.Video[offset], 1));
    }
    // A span is open here in every row; closing it before the line feed keeps each row's spans
    // within the row.
    out += "</span>";
    if (row < pc::ScreenRows) out += "\n";
  }
  out += "</pre>";
  if (!screen.Words.empty()) AppendWords(out, screen.Words);
  out += "</div></section>\n";
}

bool AnyBlinks(std::span<const HtmlScreen> screens) {
  for (const HtmlScreen& screen : screens) {
    // Attributes are the second byte of each cell, so the walk starts at 1.
    for (std::size_t i = 1; i < screen.Video.size(); i += 2) {
      if (pc::CellLookOf(screen.Video[i], screen.Look).Blinks) return true;
    }
  }
  return false;
}

// A button that stops (and starts again) the blinking of the page's glyphs.
constexpr std::string_view BlinkControl =
    "<p><button type=\"button\" id=\"still\" aria-pressed=\"false\">Stop blinking</button></p>\n"
    "<script>document.getElementById('still').addEventListener('click',function(){"
    "var s=document.body.classList.toggle('still');"
    "this.setAttribute('aria-pressed',String(s));});</script>\n";

}  // namespace

std::string PageAnchor(std::size_t number) {
  return fmt::format("p{}", number);
}

// Masking with 15 keeps the index inside HexDigits; k and u are the style sheet's blink and
// underline rules.
std::string CellClasses(const pc::CellLook& colours) {
  std::string classes = {'f', HexDigits[colours.Foreground & 15], ' ', 'b',
                         HexDigits[colours.Background & 15]};
  if (colours.Blinks) classes += " k";
  if (colours.Underline) classes += " u";
  return classes;
}

std::string ScreensHtml(std::span<const HtmlScreen> screens, const HtmlOptions& options) {
  // The even bytes are the characters. They are gathered over all screens because the page has one
  // font, built from this set.
  std::bitset<256> used;
  for (const HtmlScreen& screen : screens) {
    for (std::size_t i = 0; i < screen.Video.size(); i += 2) used.set(screen.Video[i]);
  }
  // The font and the style sheet must carry the same family name, so both get it from here.
  const std::string family = options.NineDot ? "QuendralVGA9" : "QuendralVGA8";
  const auto font = BuildWoffFont(used, options.NineDot, family);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      EscapeHtml(options.Title) + "</title>\n<!-- " + WebFontAttribution + " -->\n<style>\n" +
      StyleSheet(family, Base64(font), options.Scale) + "</style>\n</head>\n<body>\n";
  if (!options.Links.empty()) {
    out += "<nav aria-label=\"pages\">";
    for (const HtmlLink& link : options.Links) {
      const std::string name =
          link.Name.empty() ? "" : " aria-label=\"" + EscapeHtml(link.Name) + "\"";
      out += "<a href=\"" + EscapeHtml(link.Href) + "\"" + name + ">" + EscapeHtml(link.Text) +
             "</a> ";
    }
    out += "</nav>\n";
  }
  out += "<main>\n";
  const std::string& heading = options.Heading.empty() ? options.Title : options.Heading;
  if (!heading.empty()) out += "<h1>" + EscapeHtml(heading) + "</h1>\n";
  // The button would have nothing to stop on a page without blinking cells.
  if (AnyBlinks(screens)) out += BlinkControl;
  // Anchors count from 1, so the first screen is p1.
  for (std::size_t i = 0; i < screens.size(); ++i) AppendScreen(out, screens[i], i + 1);
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace screen_export
