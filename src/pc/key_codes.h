// The codes the PC keyboard puts in its buffer: an ordinary key gives its character, an
// extended key gives 0 and then its scan code. The one table of them: the keyboard script's
// key names, the terminal's key decoder, the web page (through the script's names) and the
// program all take their codes from here.
//
//   F1 -> 0, 59    PgDn -> 0, 81    Enter -> 13    Ctrl-P -> 16
#pragma once

#include "pc/types.h"

namespace pc {

// The first code of an extended key; its scan code follows.
inline constexpr Byte ExtendedKeyCode = 0;

// Scan codes of the extended keys.
enum ScanCode : Byte {
  ScanShiftTab = 15,
  ScanF1 = 59,
  ScanF2 = 60,
  ScanF3 = 61,
  ScanF4 = 62,
  ScanF5 = 63,
  ScanF6 = 64,
  ScanF7 = 65,
  ScanF8 = 66,
  ScanF9 = 67,
  ScanF10 = 68,
  ScanHome = 71,
  ScanUp = 72,
  ScanPgUp = 73,
  ScanLeft = 75,
  ScanRight = 77,
  ScanEnd = 79,
  ScanDown = 80,
  ScanPgDn = 81,
  ScanIns = 82,
  ScanDel = 83,
};

// Codes of ordinary keys with a name.
enum KeyCode : Byte {
  KeyBackspace = 8,
  KeyTab = 9,
  KeyEnter = 13,
  KeyCtrlP = 16,
  KeyEsc = 27,
  KeySpace = 32,
  KeyComma = 44,
};

// Ctrl-A is 1, ..., Ctrl-Z is 26.
constexpr Byte CtrlKeyCode(char letter) {
  return static_cast<Byte>(letter - 'A' + 1);
}

}  // namespace pc
