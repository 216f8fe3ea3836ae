// Cell styles: the look of a PC text attribute on the frame's adapter (pc/cell_look.h, with
// or without colour), said in terms a terminal understands: PC colours plus bold, underline,
// blink and reverse, and cells shown as blanks. How the style becomes bytes is the writer's
// business.
#pragma once

#include <array>
#include <cstdint>

#include "pc/cell_look.h"
#include "pc/frames.h"
#include "pc/types.h"

namespace terminal {

inline constexpr std::int8_t NoColour = -1;

struct CellStyle {
  std::int8_t Foreground = NoColour;  // PC colour 0..15, or none (the terminal's own)
  std::int8_t Background = NoColour;
  bool Bold = false;
  bool Underline = false;
  bool Blink = false;
  bool Reverse = false;
  bool Invisible = false;  // the cell shows as a blank, whatever it holds

  bool operator==(const CellStyle&) const = default;
};

struct DisplayLook {
  pc::ScreenLook Screen;
  bool ColourAllowed = true;  // false where the user asked for no colour (NO_COLOR)

  bool operator==(const DisplayLook&) const = default;
};

// How the frame's adapter shows attributes (pc::LookOfFrame).
DisplayLook LookOf(const pc::Frame& frame, bool colour_allowed);

CellStyle StyleOf(pc::Byte attribute, const DisplayLook& look);

// All 256 attributes' styles for one look.
using StyleTable = std::array<CellStyle, 256>;
StyleTable MakeStyleTable(const DisplayLook& look);

}  // namespace terminal
