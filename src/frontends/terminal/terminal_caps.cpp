/*
 * Turns a terminal's capability strings, looked up in terminfo or taken from a fixed xterm-like
 * set, into tables of finished byte strings that the screen writer only has to index while
 * drawing. A caller first fills a CapStrings, then chooses a colour depth from it and the
 * environment, and then expands both into a TerminalCaps. Parameters are put in during that last
 * step, after the terminfo entry has been released, so the strings must be copies by then. An
 * absent capability travels through as an empty string.
 */
#include "frontends/terminal/terminal_caps.h"

#include <curses.h>
#include <fmt/format.h>
#include <term.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "pc/palette.h"
#include "pc/printable_text.h"
#include "pc/types.h"

namespace terminal {
namespace {

// PC colour order to ANSI order: PC blue 1 is ANSI 4, PC red 4 is ANSI 1, PC brown 6 is
// ANSI 3 (yellow); the bright half follows the same order.
constexpr std::array<int, 8> AnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Drops terminfo padding ("$<5>", "$<2/>"): delays no terminal of ours needs, and bytes
// that would otherwise reach the screen.
std::string WithoutPadding(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // On a closed "$<...>" i lands on the '>' and the loop steps past it, so "\x1b[K$<5>" gives
    // "\x1b[K". A "$<" that is never closed is kept as ordinary text.
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// tiparm returns a buffer that its next call may overwrite, so the result is copied at once. An
// empty pattern stays empty, which tells the writer that the capability is absent.
std::string Expand(const std::string& pattern, int a) {
  if (pattern.empty()) return {};
  const char* s = tiparm(pattern.c_str(), a);
  return s != nullptr ? WithoutPadding(s) : std::string();
}

std::string Expand(const std::string& pattern, int a, int b) {
  if (pattern.empty()) return {};
  const char* s = tiparm(pattern.c_str(), a, b);
  return s != nullptr ? WithoutPadding(s) : std::string();
}

std::string StringCap(const char* name) {
  // tigetstr: nullptr when absent, (char*)-1 when not a string capability.
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(s);
}

// Takes rgb as 0xRRGGBB: selector 38 (foreground) with 0xAA5500 gives "\x1b[38;2;170;85;0m"; 48
// sets the background.
std::string TrueColourSgr(int selector, unsigned rgb) {
  return fmt::format("\x1b[{};2;{};{};{}m", selector, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF,
                     rgb & 0xFF);
}

}  // namespace

TerminalCaps MakeCaps(const CapStrings& strings, ColourDepth depth) {
  TerminalCaps caps;
  caps.Colours = depth;
  caps.AutoMargin = strings.AutoMargin;
  caps.EatsNewlineGlitch = strings.EatsNewlineGlitch;
  caps.ExitAttributes = strings.Sgr0;
  caps.Bold = strings.Bold;
  caps.Underline = strings.Smul;
  caps.Blink = strings.Blink;
  caps.Reverse = strings.Rev;
  caps.HideCursor = strings.Civis;
  caps.ShowCursor = strings.Cnorm;
  caps.UnderlineCursor = Expand(strings.Ss, 4);
  caps.DefaultCursor = strings.Se;
  caps.ClearToEnd = strings.Ed;
  caps.ClearLine = strings.El;
  caps.BackColourErase = strings.BackColourErase;
  for (int colour = 0; colour < 16; ++colour) {
    const auto c = static_cast<std::size_t>(colour);
    // The low three bits pick the hue and bit 3 is brightness. PC colour 12 has hue 4, which is
    // ANSI 1; Ansi16 adds the 8 back and asks for 9, while Ansi8 gives 12 the same string as 4.
    const int ansi = AnsiOfPc[c & 7];
    switch (depth) {
      case ColourDepth::None:
        break;
      case ColourDepth::Ansi8:  // bright text gets bold from the writer
        caps.Foreground[c] = Expand(strings.Setaf, ansi);
        caps.Background[c] = Expand(strings.Setab, ansi);
        break;
      case ColourDepth::Ansi16:
        caps.Foreground[c] = Expand(strings.Setaf, ansi + (colour & 8));
        caps.Background[c] = Expand(strings.Setab, ansi + (colour & 8));
        break;
      case ColourDepth::TrueColour:
        caps.Foreground[c] = TrueColourSgr(38, pc::VgaPalette[c]);
        caps.Background[c] = TrueColourSgr(48, pc::VgaPalette[c]);
        break;
    }
  }
  caps.MoveTo.resize(pc::ScreenRows + 1);
  for (int row = 0; row <= pc::ScreenRows; ++row) {
    auto& line = caps.MoveTo[static_cast<std::size_t>(row)];
    line.resize(pc::ScreenColumns);
    for (int column = 0; column < pc::ScreenColumns; ++column) {
      // Row and column count from 0 here; the %i in a cup string such as xterm's adds 1 to both,
      // so (0, 0) becomes "\x1b[1;1H".
      line[static_cast<std::size_t>(column)] = Expand(strings.Cup, row, column);
    }
  }
  caps.Glyphs = Utf8Glyphs();
  // Entry 0 stays empty, and the writer relies on that: it reads Right[0] when a distance is
  // beyond the table.
  caps.Right.resize(pc::ScreenColumns);
  for (int n = 1; n < pc::ScreenColumns; ++n) {
    caps.Right[static_cast<std::size_t>(n)] = Expand(strings.Cuf, n);
  }
  // One entry more than Right, since a blank run can fill the whole row but a move within it
  // cannot.
  caps.Erase.resize(pc::ScreenColumns + 1);
  for (int n = 1; n <= pc::ScreenColumns; ++n) {
    caps.Erase[static_cast<std::size_t>(n)] = Expand(strings.Ech, n);
  }
  return caps;
}

CapStrings XtermCapStrings() {
  CapStrings s;
  s.Cup = "\x1b[%i%p1%d;%p2%dH";
  s.Cuf = "\x1b[%p1%dC";
  s.Sgr0 = "\x1b(B\x1b[m";
  s.Bold = "\x1b[1m";
  s.Smul = "\x1b[4m";
  s.Blink = "\x1b[5m";
  s.Rev = "\x1b[7m";
  s.Civis = "\x1b[?25l";
  s.Cnorm = "\x1b[?12l\x1b[?25h";
  s.Ss = "\x1b[%p1%d q";
  s.Se = "\x1b[2 q";
  s.Ed = "\x1b[J";
  s.El = "\x1b[K";
  s.Ech = "\x1b[%p1%dX";
  // Left off: xterm has bce, but these strings also stand in for terminals that lack it.
  s.BackColourErase = false;
  // Three forms by colour number: 4 gives "\x1b[34m", 9 gives "\x1b[91m" and 200 gives
  // "\x1b[38;5;200m".
  s.Setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  s.Setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  s.Colours = 256;
  return s;
}

ColourDepth ChooseColourDepth(const CapStrings& strings, const char* colorterm,
                              const char* no_color) {
  // NO_COLOR is tested first so that it overrides COLORTERM; set but empty, it counts as unset.
  if (no_color != nullptr && no_color[0] != '\0') return ColourDepth::None;
  // The negative number tigetnum returns for a missing "colors" also ends here.
  if (strings.Setaf.empty() || strings.Setab.empty() || strings.Colours < 8) {
    return ColourDepth::None;
  }
  if (colorterm != nullptr) {
    const std::string_view value = colorterm;
    if (value == "truecolor" || value == "24bit") return ColourDepth::TrueColour;
  }
  return strings.Colours >= 16 ? ColourDepth::Ansi16 : ColourDepth::Ansi8;
}

bool NamesXtermLikeTerminal(std::string_view term) {
  constexpr std::array<std::string_view, 7> Families = {"xterm",   "kitty",   "alacritty", "foot",
                                                        "wezterm", "ghostty", "st"};
  // Without a '-', find gives npos and the whole name is the family. Families must match exactly:
  // "st-256color" passes as "st", "stterm" does not.
  const std::string_view family = term.substr(0, term.find('-'));
  return std::find(Families.begin(), Families.end(), family) != Families.end();
}

TerminfoLookup LoadTerminfo(int fd, CapStrings& strings, std::string& why_not) {
  int error = 0;
  // A null name makes setupterm read TERM. Passing &error makes it return on failure instead of
  // printing a message and exiting the program.
  if (setupterm(nullptr, fd, &error) != OK) {
    const char* term = std::getenv("TERM");
    why_not = term == nullptr || term[0] == '\0'
                  ? std::string("TERM is not set")
                  : fmt::format("the terminal type '{}' is not known to terminfo",
                                pc::PrintableText(term));
    return TerminfoLookup::Unknown;
  }
  strings.Cup = StringCap("cup");
  // tigetflag gives -1 for a name that is no boolean capability, hence the test for above 0 here
  // and below.
  if (strings.Cup.empty() || tigetflag("hc") > 0) {
    why_not = "this terminal cannot place the cursor";
    del_curterm(cur_term);
    return TerminfoLookup::Unusable;
  }
  strings.Cuf = StringCap("cuf");
  strings.Sgr0 = StringCap("sgr0");
  strings.Bold = StringCap("bold");
  strings.Smul = StringCap("smul");
  strings.Blink = StringCap("blink");
  strings.Rev = StringCap("rev");
  strings.Civis = StringCap("civis");
  strings.Cnorm = StringCap("cnorm");
  strings.Ss = StringCap("Ss");
  strings.Se = StringCap("Se");
  strings.Ed = StringCap("ed");
  strings.El = StringCap("el");
  strings.Ech = StringCap("ech");
  strings.Setaf = StringCap("setaf");
  strings.Setab = StringCap("setab");
  strings.Colours = tigetnum("colors");
  strings.AutoMargin = tigetflag("am") > 0;
  strings.EatsNewlineGlitch = tigetflag("xenl") > 0;
  strings.BackColourErase = tigetflag("bce") > 0;
  del_curterm(cur_term);  // everything needed is copied
  return TerminfoLookup::Found;
}

}  // namespace terminal
