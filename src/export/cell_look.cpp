// Attributes to colours; see cell_look.h.
#include "export/cell_look.h"

namespace screen_export {
namespace {

constexpr pc::Byte ModeControlBlink = 0x20;
constexpr int MonochromeMode = 7;
constexpr std::uint8_t Black = 0;
constexpr std::uint8_t LightGrey = 7;
constexpr std::uint8_t White = 15;

// The monochrome adapter knows no colours: 00h 08h 80h 88h hide the glyph, 70h (and 78h,
// F0h, F8h) is dark on light, foreground 1 on background 0 is underlined, bit 3 is
// intensity; every other background is black and every other foreground is light grey.
CellColours Monochrome(pc::Byte attribute, bool bright_background) {
  CellColours c;
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  const bool intense = (attribute & 0x08) != 0;
  c.Blinks = !bright_background && (attribute & 0x80) != 0;
  if (background == 7 && foreground == 0) {
    c.Foreground = Black;
    c.Background = LightGrey;
    return c;
  }
  c.Background = Black;
  if (foreground == 0) {
    c.Foreground = Black;
    return c;
  }
  c.Foreground = intense ? White : LightGrey;
  c.Underline = foreground == 1 && background == 0;
  return c;
}

}  // namespace

ScreenLook LookOf(int mode, std::optional<pc::Byte> mode_control) {
  ScreenLook look;
  look.Monochrome = mode == MonochromeMode;
  // The monochrome adapter's own mode control port is never written: it blinks.
  look.BrightBackground =
      !look.Monochrome && mode_control && (*mode_control & ModeControlBlink) == 0;
  return look;
}

ScreenLook LookOfFrame(const pc::Frame& frame) {
  return LookOf(frame.Mode, frame.ModeControl);
}

CellColours ColoursOf(pc::Byte attribute, const ScreenLook& look) {
  if (look.Monochrome) return Monochrome(attribute, look.BrightBackground);
  CellColours c;
  c.Foreground = attribute & 0x0F;
  if (look.BrightBackground) {
    c.Background = (attribute >> 4) & 0x0F;
  } else {
    c.Background = (attribute >> 4) & 0x07;
    c.Blinks = (attribute & 0x80) != 0;
  }
  return c;
}

}  // namespace screen_export
