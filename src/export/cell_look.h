// What a text attribute looks like on the adapter the screen was shown on: the palette
// index of the glyph and of the background, whether the glyph blinks, and the underline of
// the monochrome adapter. How those become pixels or markup is the writers' business.
//
//   attribute bits: 0-3 foreground, 4-6 background, 7 blink or background intensity
//   colour adapter: bit 7 blinks until the mode control port gets 09h (bit 5 clear), and is
//                   the background's intensity after; 80h-8Fh in blink mode are a black
//                   background behind a blinking glyph, never grey.
#pragma once

#include <cstdint>

#include "pc/frames.h"
#include "pc/types.h"

namespace screen_export {

struct ScreenLook {
  bool BrightBackground = false;  // attribute bit 7 is background intensity, not blink
  bool Monochrome = false;        // BIOS mode 7
  bool operator==(const ScreenLook&) const = default;
};

// How screens from an issue look as the reader shows them: its screen loader writes 09h
// to the mode control port, so bit 7 is a bright background.
inline constexpr ScreenLook IssueScreenLook{.BrightBackground = true, .Monochrome = false};

// The look a frame was taken with: its mode, and its mode control byte (none written yet
// counts as blink, as at power-on).
ScreenLook LookOfFrame(const pc::Frame& frame);
// The same from a frame's recorded fields.
ScreenLook LookOf(int mode, std::optional<pc::Byte> mode_control);

struct CellColours {
  std::uint8_t Foreground = 7;  // palette index 0..15
  std::uint8_t Background = 0;
  bool Blinks = false;     // the glyph shows in one phase of the blink only
  bool Underline = false;  // monochrome attribute 01h/09h (and with blink)
  bool operator==(const CellColours&) const = default;
};

CellColours ColoursOf(pc::Byte attribute, const ScreenLook& look);

}  // namespace screen_export
