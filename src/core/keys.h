// Keyboard primitives of the program: one key code, and dropping keys typed ahead.
#pragma once

#include "pc/types.h"

namespace quendral {

inline constexpr pc::Byte ScanF1 = 59;
inline constexpr pc::Byte ScanF10 = 68;
inline constexpr pc::Byte ScanHome = 71;
inline constexpr pc::Byte ScanPgUp = 73;
inline constexpr pc::Byte ScanPgDn = 81;
inline constexpr pc::Byte KeyEnter = 13;
inline constexpr pc::Byte KeyEsc = 27;
inline constexpr pc::Byte KeyCtrlP = 16;

// The waiting key code, or 0 when none is waiting. Never waits.
pc::Byte GetKey();
// Reads and drops codes for as long as any is waiting.
void FlushKeyboard();

}  // namespace quendral
