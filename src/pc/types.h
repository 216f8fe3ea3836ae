// Basic machine types shared by every device of the PC layer: bytes, the 80x25 text
// screen geometry and the layout of a text-mode screen image.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

using Byte = std::uint8_t;

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;  // 4000

// One text screen, byte for byte the layout of page 0 of text-mode video memory:
// rows from the top, cells from the left, each cell a character then its attribute.
using ScreenImage = std::array<Byte, ScreenBytes>;

constexpr int CellOffset(int column, int row) {
  return (row - 1) * ScreenColumns * 2 + (column - 1) * 2;
}

}  // namespace pc
