// Terminal capabilities: the control strings the writer needs, expanded ahead of time from
// terminfo (setupterm/tigetstr/tiparm) and the environment (COLORTERM, NO_COLOR). Tests and
// benchmarks build them from fixed xterm-like strings instead.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/glyph_encoding.h"

namespace terminal {

enum class ColourDepth {
  None,       // no colour: bold and reverse only
  Ansi8,      // 8 colours; bright text as bold
  Ansi16,     // 16 colours
  TrueColour  // the exact VGA palette in 24-bit colour
};

struct TerminalCaps {
  ColourDepth Colours = ColourDepth::Ansi16;
  bool AutoMargin = true;         // writing the last column may wrap
  bool EatsNewlineGlitch = true;  // ... but only at the next character (xenl)
  std::string ExitAttributes;     // sgr0
  std::string Bold, Underline, Blink, Reverse;
  std::string HideCursor, ShowCursor;      // civis, cnorm
  std::string UnderlineCursor;             // Ss 4 where the terminal has it, else empty
  std::string DefaultCursor;               // Se, or empty
  std::string ClearToEnd;                  // ed
  std::string ClearLine;                   // el: from the cursor to the end of the line
  bool BackColourErase = false;            // bce: erased cells take the background colour
  std::array<std::string, 16> Foreground;  // by PC colour
  std::array<std::string, 16> Background;
  // Cursor addresses: MoveTo[row][column], from 0; rows 0..ScreenRows (one below the screen).
  std::vector<std::vector<std::string>> MoveTo;
  std::vector<std::string> Right;  // Right[n]: n columns right (empty: not available)
  GlyphTable Glyphs;               // how each byte's glyph goes out (UTF-8 unless told)
  std::vector<std::string> Erase;  // Erase[n]: ech, n cells from the cursor (empty: none)

  const std::string& Move(int row, int column) const {
    return MoveTo[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
};

struct CapStrings {
  std::string Cup, Cuf, Sgr0, Bold, Smul, Blink, Rev, Civis, Cnorm, Ss, Se, Ed, El, Ech, Setaf,
      Setab;
  int Colours = 8;
  bool AutoMargin = true;
  bool EatsNewlineGlitch = true;
  bool BackColourErase = false;
};

// Expands terminfo-style strings (parameters by tiparm) into capabilities.
TerminalCaps MakeCaps(const CapStrings& strings, ColourDepth depth);

// xterm's strings, for tests and benchmarks, and for a terminal that names itself like
// xterm but is missing from terminfo (so without bce: not every such terminal has it).
CapStrings XtermCapStrings();

// The depth a terminal with these strings gets, given the environment's COLORTERM and
// NO_COLOR values (nullptr where unset).
ColourDepth ChooseColourDepth(const CapStrings& strings, const char* colorterm,
                              const char* no_color);

// A terminal name that terminfo may lack but that speaks xterm's controls: kitty,
// alacritty, foot, wezterm, ghostty, st and their variants ("st-256color"), any "xterm-*".
bool NamesXtermLikeTerminal(std::string_view term);

enum class TerminfoLookup {
  Found,
  Unknown,  // TERM unset, or terminfo has no entry for it
  Unusable  // the terminal cannot address the cursor
};

// The terminal named by TERM, through terminfo; the reason when it is not Found.
// Pre: fd is a terminal.
TerminfoLookup LoadTerminfo(int fd, CapStrings& strings, std::string& why_not);

}  // namespace terminal
