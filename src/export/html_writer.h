// HTML pages of text screens: one self-contained file (the VGA glyphs as an embedded web
// font, no outside requests) holding one or more screens, each a <pre> of 25 lines of 80
// cells, runs of cells of one look in a <span>. Every byte shows as its code page 437 glyph
// and copies as that Unicode character; blinking glyphs blink by a CSS animation of their
// colour (the background stays), which stops under prefers-reduced-motion and by a button
// on the page. Nothing from the screen or the captions can become markup.
//
// A page is for people with screen readers and for search engines too: it has a language,
// a title, a <main> with the heading, and each screen is a section whose drawing is an
// image (role="img") with its alternative text, beside the screen's words as real text.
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
  std::string Alt;      // the drawing's alternative text (UTF-8); empty: "screen" or the caption
  // The screen's words as real text, line by line (UTF-8), shown beside the drawing; none
  // when empty.
  std::vector<std::string> Words;
};

struct HtmlLink {
  std::string Href;  // a relative file name of ours, such as "index.html", or a player link
  std::string Text;  // UTF-8 text
  std::string Name;  // UTF-8: the link's accessible name, when it says more than Text
};

struct HtmlOptions {
  bool NineDot = false;         // 9-dot cells (720 px wide screens)
  int Scale = 1;                // font size 16 px x Scale
  std::string Title;            // UTF-8 text: the page's <title>
  std::string Heading;          // UTF-8 text: its <h1>; empty: the title
  std::vector<HtmlLink> Links;  // shown above the screens
};

std::string ScreensHtml(std::span<const HtmlScreen> screens, const HtmlOptions& options);

// The id of the heading of a page's screen numbered from 1 on a page of captioned screens
// ("p3"): a link's place in the page.
std::string PageAnchor(std::size_t number);

// The CSS class list of one cell's look, as the page writes it ("f7 b0", "fe b1 k").
std::string CellClasses(const pc::CellLook& colours);

}  // namespace screen_export
