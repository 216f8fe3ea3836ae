#include "frontends/terminal/cell_style.h"

#include "pc/video.h"

namespace terminal {
namespace {

constexpr pc::Byte ModeControlBlink = 0x20;
constexpr int Black = 0;
constexpr int LightGrey = 7;
constexpr int White = 15;

// Perceived brightness of the PC colours (VGA palette, 0..255 scale): where colour is not
// allowed, a cell whose background is brighter than its text is shown reversed, so that
// highlight bars stay visible.
constexpr std::array<int, 16> Brightness = {0,  20,  100, 120, 51,  71,  108, 170,
                                            85, 105, 185, 205, 136, 156, 226, 255};

CellStyle MonochromeStyle(pc::Byte attribute, bool colour_allowed) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  const bool intense = (attribute & 0x08) != 0;
  CellStyle style;
  if ((attribute & 0x77) == 0) {  // 00h 08h 80h 88h show nothing
    style.Invisible = true;
    if (colour_allowed) style.Foreground = style.Background = Black;
    return style;
  }
  style.Blink = (attribute & 0x80) != 0;
  if (background == 7 && foreground == 0) {  // 70h: dark on light
    style.Reverse = !colour_allowed;
    if (colour_allowed) {
      style.Foreground = Black;
      style.Background = LightGrey;
    }
    return style;
  }
  style.Underline = foreground == 1 && background == 0;
  style.Bold = intense;
  if (colour_allowed) {
    style.Bold = false;  // brightness is the colour's
    style.Foreground = static_cast<std::int8_t>(intense ? White : LightGrey);
    style.Background = Black;
  }
  return style;
}

}  // namespace

DisplayLook LookOf(const pc::Frame& frame, bool colour_allowed) {
  DisplayLook look;
  look.Monochrome = frame.Mode == pc::MonochromeTextMode;
  look.BlinkEnabled = !frame.ModeControl || (*frame.ModeControl & ModeControlBlink) != 0;
  look.ColourAllowed = colour_allowed;
  return look;
}

CellStyle StyleOf(pc::Byte attribute, const DisplayLook& look) {
  if (look.Monochrome) return MonochromeStyle(attribute, look.ColourAllowed);
  const int foreground = attribute & 0x0F;
  const int background = look.BlinkEnabled ? (attribute >> 4) & 0x07 : attribute >> 4;
  CellStyle style;
  style.Blink = look.BlinkEnabled && (attribute & 0x80) != 0;
  if (look.ColourAllowed) {
    style.Foreground = static_cast<std::int8_t>(foreground);
    style.Background = static_cast<std::int8_t>(background);
  } else {
    style.Bold = (foreground & 0x08) != 0;
    style.Invisible = foreground == background;  // text in its own background colour
    style.Reverse = Brightness[static_cast<std::size_t>(background)] >
                    Brightness[static_cast<std::size_t>(foreground)];
  }
  return style;
}

StyleTable MakeStyleTable(const DisplayLook& look) {
  StyleTable table{};
  for (std::size_t a = 0; a < table.size(); ++a) table[a] = StyleOf(static_cast<pc::Byte>(a), look);
  return table;
}

}  // namespace terminal
