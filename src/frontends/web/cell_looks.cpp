// Packing a frame's cells for the page; see cell_looks.h.
#include "frontends/web/cell_looks.h"

#include "pc/cell_look.h"

namespace web {

FrameLooks CellLooksOf(const pc::Frame& frame) {
  const pc::ScreenLook look = pc::LookOfFrame(frame);
  FrameLooks looks{};
  for (std::size_t cell = 0; cell < looks.size() / CellLookBytes; ++cell) {
    // Video holds two bytes a cell, the glyph code and then the attribute, while looks holds four:
    // cell 3 reads bytes 6 and 7 and fills bytes 12 to 15.
    const pc::CellLook shown = pc::CellLookOf(frame.Video[cell * 2 + 1], look);
    pc::Byte* out = &looks[cell * CellLookBytes];
    out[0] = frame.Video[cell * 2];
    out[1] = shown.Foreground;
    out[2] = shown.Background;
    out[3] = static_cast<pc::Byte>((shown.Blinks ? CellBlinks : 0) |
                                   (shown.Underline ? CellUnderline : 0));
  }
  return looks;
}

}  // namespace web
