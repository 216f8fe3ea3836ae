// Attributes to colours; see cell_look.h.
#include "pc/cell_look.h"

#include <array>

#include "pc/video.h"

namespace pc {
namespace {

constexpr std::uint8_t Black = 0;
constexpr std::uint8_t LightGrey = 7;
constexpr std::uint8_t White = 15;
constexpr std::uint8_t IntenseBit = 0x08;

// Perceived brightness of the sixteen colours of the palette (0..255 scale).
constexpr std::array<int, 16> Brightness = {0,  20,  100, 120, 51,  71,  108, 170,
                                            85, 105, 185, 205, 136, 156, 226, 255};

CellLook Monochrome(Byte attribute, bool bright_background) {
  CellLook c;
  c.Blinks = !bright_background && (attribute & 0x80) != 0;
  if ((attribute & 0x77) == 0x00) {
    c.Foreground = c.Background = Black;
    c.Hidden = true;
    return c;
  }
  // The mask drops intensity as well as blink, so 78h comes out black on light grey exactly like
  // 70h.
  if ((attribute & 0x77) == 0x70) {
    c.Foreground = Black;
    c.Background = LightGrey;
    return c;
  }
  // For 09h the intensity bit gives white and the masked value 01h adds the underline; 17h masks
  // to 17h, so it is plain light grey on black.
  c.Foreground = (attribute & IntenseBit) != 0 ? White : LightGrey;
  c.Background = Black;
  c.Underline = (attribute & 0x77) == 0x01;
  return c;
}

}  // namespace

ScreenLook LookOf(int mode, std::optional<Byte> mode_control) {
  ScreenLook look;
  look.Monochrome = mode == MonochromeTextMode;
  // A mode control byte of 09h turns bright backgrounds on, 29h keeps blinking, and an absent byte
  // leaves the flag false.
  look.BrightBackground =
      !look.Monochrome && mode_control && (*mode_control & ModeControlBlink) == 0;
  return look;
}

ScreenLook LookOfFrame(const Frame& frame) {
  return LookOf(frame.Mode, frame.ModeControl);
}

CellLook CellLookOf(Byte attribute, const ScreenLook& look) {
  if (look.Monochrome) return Monochrome(attribute, look.BrightBackground);
  CellLook c;
  c.Foreground = attribute & 0x0F;
  // Bit 7 has one meaning at a time: 9Eh is yellow (14) on background 9 here, but a blinking 14 on
  // background 1 in the other branch.
  if (look.BrightBackground) {
    c.Background = (attribute >> 4) & 0x0F;
  } else {
    c.Background = (attribute >> 4) & 0x07;
    c.Blinks = (attribute & 0x80) != 0;
  }
  return c;
}

PlainCellLook PlainCellLookOf(Byte attribute, const ScreenLook& look) {
  const CellLook cell = CellLookOf(attribute, look);
  PlainCellLook plain;
  plain.Bright = (cell.Foreground & IntenseBit) != 0;
  // Palette order is not brightness order: 78h has background 7 (170) behind foreground 8 (85), so
  // it is reversed although 7 is less than 8.
  plain.Reverse = Brightness[cell.Background] > Brightness[cell.Foreground];
  plain.Underline = cell.Underline;
  plain.Hidden = cell.Hidden || cell.Foreground == cell.Background;
  plain.Blinks = cell.Blinks && !cell.Hidden;
  return plain;
}

}  // namespace pc
