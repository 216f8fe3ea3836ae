// Cell styles: what a PC text attribute looks like on the display the frame was taken on
// (colour adapter with blink or bright backgrounds, monochrome adapter), said in terms a
// terminal understands: PC colours plus bold, underline, blink and reverse. How the style
// becomes bytes is the writer's business.
//
//   attribute bits: 0-3 foreground, 4-6 background, 7 blink (or background intensity)
#pragma once

#include <array>
#include <cstdint>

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
  bool Monochrome = false;    // BIOS mode 7
  bool BlinkEnabled = true;   // attribute bit 7 blinks (else: bright background)
  bool ColourAllowed = true;  // false where the user asked for no colour (NO_COLOR)

  bool operator==(const DisplayLook&) const = default;
};

// How the frame's adapter shows attributes: mode 7, and the mode control port's blink bit
// (bit 5; not yet written counts as blink on).
DisplayLook LookOf(const pc::Frame& frame, bool colour_allowed);

CellStyle StyleOf(pc::Byte attribute, const DisplayLook& look);

// All 256 attributes' styles for one look.
using StyleTable = std::array<CellStyle, 256>;
StyleTable MakeStyleTable(const DisplayLook& look);

}  // namespace terminal
