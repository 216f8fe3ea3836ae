// What a text attribute looks like on the adapter a screen is shown on: the palette index of
// the glyph and of the background, whether the glyph blinks, the monochrome underline, and
// whether the glyph is drawn at all. Also the same cell where no colour can be shown at all
// (a terminal told NO_COLOR). Every writer (terminal, PNG, HTML, the web page) draws from
// here; how the look becomes bytes, pixels or markup is the writers' business.
//
//   attribute bits: 0-3 foreground, 4-6 background, 7 blink or background intensity
//   colour adapter: bit 7 blinks until the mode control port gets 09h (bit 5 clear), and is
//                   the background's intensity after; 80h-8Fh in blink mode are a black
//                   background behind a blinking glyph, never grey.
//   monochrome:     00h 08h 80h 88h show no glyph; (attr & 77h) = 70h is dark on light;
//                   foreground 1 on background 0 is underlined; bit 3 is intensity; every
//                   other cell is light grey (white when intense) on black; bit 7 blinks.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/frames.h"
#include "pc/types.h"

namespace pc {

struct ScreenLook {
  bool BrightBackground = false;  // attribute bit 7 is background intensity, not blink
  bool Monochrome = false;        // BIOS mode 7
  bool operator==(const ScreenLook&) const = default;
};

// The look a frame was taken with: its mode, and its mode control byte (none written yet
// counts as blink, as at power-on).
ScreenLook LookOfFrame(const Frame& frame);
// The same from a frame's recorded fields. The monochrome adapter's mode control port is
// another than 3D8h: a mode 7 screen always blinks.
ScreenLook LookOf(int mode, std::optional<Byte> mode_control);

struct CellLook {
  std::uint8_t Foreground = 7;  // palette index 0..15
  std::uint8_t Background = 0;
  bool Blinks = false;     // the glyph shows in one phase of the blink only
  bool Underline = false;  // monochrome 01h and 09h (and with blink)
  bool Hidden = false;     // monochrome 00h 08h 80h 88h: no glyph; Foreground is Background
  bool operator==(const CellLook&) const = default;
};

CellLook CellLookOf(Byte attribute, const ScreenLook& look);

// A cell where no colour can be shown: intense text is bright, a background brighter than
// its text is reversed (so highlight bars stay visible), text in its own background colour
// and hidden cells show as blanks, which do not blink.
struct PlainCellLook {
  bool Bright = false;
  bool Reverse = false;
  bool Underline = false;
  bool Blinks = false;
  bool Hidden = false;
  bool operator==(const PlainCellLook&) const = default;
};

PlainCellLook PlainCellLookOf(Byte attribute, const ScreenLook& look);

}  // namespace pc
