// Console set-up and cursor: InitScreen finds the display's text memory and sets the
// console's settings once at start; the cursor is hidden or shown as an underline.
#pragma once

#include <cstdint>

namespace quendral {

inline constexpr std::uint16_t CursorHidden = 0x2000;
inline constexpr std::uint16_t CursorUnderline = 0x0607;

void InitScreen();
void DetectVideoSegment();
void SetCursorShape(bool hidden);
void HideCursor();
void ShowCursor();

}  // namespace quendral
