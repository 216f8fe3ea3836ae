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

constexpr const char* HexDigits = "0123456789abcdef";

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
  css += fmt::format(
      ".k{{animation:k {}ms step-end infinite}}\n@keyframes k{{50%{{color:transparent}}}}\n"
      ".u{{text-decoration:underline}}\n",
      2 * BlinkPhaseMs);
  return css;
}

void AppendScreen(std::string& out, const HtmlScreen& screen) {
  out += "<figure>";
  if (!screen.Caption.empty()) {
    out += "<figcaption>" + EscapeHtml(screen.Caption) + "</figcaption>";
  }
  out += "<pre class=\"s\">";
  for (int row = 1; row <= pc::ScreenRows; ++row) {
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
    out += "</span>";
    if (row < pc::ScreenRows) out += "\n";
  }
  out += "</pre></figure>\n";
}

}  // namespace

std::string CellClasses(const pc::CellLook& colours) {
  std::string classes = {'f', HexDigits[colours.Foreground & 15], ' ', 'b',
                         HexDigits[colours.Background & 15]};
  if (colours.Blinks) classes += " k";
  if (colours.Underline) classes += " u";
  return classes;
}

std::string ScreensHtml(std::span<const HtmlScreen> screens, const HtmlOptions& options) {
  std::bitset<256> used;
  for (const HtmlScreen& screen : screens) {
    for (std::size_t i = 0; i < screen.Video.size(); i += 2) used.set(screen.Video[i]);
  }
  const std::string family = options.NineDot ? "QuendralVGA9" : "QuendralVGA8";
  const auto font = BuildWoffFont(used, options.NineDot, family);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      EscapeHtml(options.Title) + "</title>\n<!-- " + WebFontAttribution + " -->\n<style>\n" +
      StyleSheet(family, Base64(font), options.Scale) + "</style>\n</head>\n<body>\n";
  if (!options.Links.empty()) {
    out += "<nav>";
    for (const HtmlLink& link : options.Links) {
      out += "<a href=\"" + EscapeHtml(link.Href) + "\">" + EscapeHtml(link.Text) + "</a> ";
    }
    out += "</nav>\n";
  }
  if (!options.Title.empty()) out += "<h1>" + EscapeHtml(options.Title) + "</h1>\n";
  for (const HtmlScreen& screen : screens) AppendScreen(out, screen);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace screen_export
