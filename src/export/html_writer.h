// HTML pages of text screens: one self-contained file (the VGA glyphs as an embedded web
// font, no outside requests) holding one or more screens, each a <pre> of 25 lines of 80
// cells, runs of cells of one look in a <span>. Every byte shows as its code page 437 glyph
// and copies as that Unicode character; blinking glyphs blink by a CSS animation of their
// colour (the background stays). Nothing from the screen or the captions can become markup.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "pc/cell_look.h"
#include "pc/types.h"

namespace screen_export {

struct HtmlScreen {
  pc::ScreenImage Video{};
  pc::ScreenLook Look;
  std::string Caption;  // UTF-8 text (escaped by the writer); none when empty
};

struct HtmlLink {
  std::string Href;  // a relative file name of ours, such as "index.html"
  std::string Text;  // UTF-8 text
};

struct HtmlOptions {
  bool NineDot = false;         // 9-dot cells (720 px wide screens)
  int Scale = 1;                // font size 16 px x Scale
  std::string Title;            // UTF-8 text
  std::vector<HtmlLink> Links;  // shown above the screens
};

std::string ScreensHtml(std::span<const HtmlScreen> screens, const HtmlOptions& options);

// The CSS class list of one cell's look, as the page writes it ("f7 b0", "fe b1 k").
std::string CellClasses(const pc::CellLook& colours);

}  // namespace screen_export
