/*
 * Turns attribute bytes into terminal styles: LookOf fixes the adapter's look for a frame, StyleOf
 * applies it to one attribute, and MakeStyleTable does so for all 256.
 */
#include "frontends/terminal/cell_style.h"

namespace terminal {

DisplayLook LookOf(const pc::Frame& frame, bool colour_allowed) {
  return DisplayLook{pc::LookOfFrame(frame), colour_allowed};
}

CellStyle StyleOf(pc::Byte attribute, const DisplayLook& look) {
  CellStyle style;
  if (look.ColourAllowed) {
    const pc::CellLook cell = pc::CellLookOf(attribute, look.Screen);
    style.Foreground = static_cast<std::int8_t>(cell.Foreground);
    style.Background = static_cast<std::int8_t>(cell.Background);
    style.Underline = cell.Underline;
    // Hidden wins over blinking: a cell shown as a blank has nothing to blink.
    style.Blink = cell.Blinks && !cell.Hidden;
    style.Invisible = cell.Hidden;
    return style;
  }
  // Without colour, Foreground and Background stay NoColour; brightness and reverse carry the
  // difference.
  const pc::PlainCellLook plain = pc::PlainCellLookOf(attribute, look.Screen);
  style.Bold = plain.Bright;
  style.Reverse = plain.Reverse;
  style.Underline = plain.Underline;
  style.Blink = plain.Blinks;
  style.Invisible = plain.Hidden;
  return style;
}

StyleTable MakeStyleTable(const DisplayLook& look) {
  StyleTable table{};
  for (std::size_t a = 0; a < table.size(); ++a) table[a] = StyleOf(static_cast<pc::Byte>(a), look);
  return table;
}

}  // namespace terminal
