// Keyboard primitives of the program: one key code, and dropping keys typed ahead.
#pragma once

#include "pc/key_codes.h"
#include "pc/types.h"

namespace quendral {

using pc::KeyCtrlP;
using pc::KeyEnter;
using pc::KeyEsc;
using pc::ScanF1;
using pc::ScanF10;
using pc::ScanHome;
using pc::ScanPgDn;
using pc::ScanPgUp;

// The waiting key code, or 0 when none is waiting. Never waits.
pc::Byte GetKey();
// Reads and drops codes for as long as any is waiting.
void FlushKeyboard();

}  // namespace quendral
