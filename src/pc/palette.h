// The colours of the sixteen PC text colours as the VGA shows them (its default DAC
// values, 0xRRGGBB), in PC colour order: black, blue, green, cyan, red, magenta, brown,
// light grey, then the bright eight. Brown is AA5500, not dark yellow.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

inline constexpr std::array<std::uint32_t, 16> VgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace pc
