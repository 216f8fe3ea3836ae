// Every cell of a frame as the page's canvas draws it: the glyph code and the cell's look
// on the frame's adapter (pc/cell_look.h), packed in four bytes, so that the page draws
// what the PNG and the HTML export draw and restates no rule of its own.
#pragma once

#include <array>

#include "pc/frames.h"
#include "pc/types.h"

namespace web {

// One cell: glyph code, palette index of glyph and background, and CellBlinks /
// CellUnderline.
inline constexpr int CellLookBytes = 4;
inline constexpr unsigned char CellBlinks = 0x01;
inline constexpr unsigned char CellUnderline = 0x02;

using FrameLooks = std::array<pc::Byte, pc::ScreenColumns * pc::ScreenRows * CellLookBytes>;

FrameLooks CellLooksOf(const pc::Frame& frame);

}  // namespace web
