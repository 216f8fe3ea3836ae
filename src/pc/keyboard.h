// The keyboard: the BIOS key buffer, the key-waiting test and the key read, fed by a
// keyboard script and then by the real keyboard of a front-end.
//
// Delivery rule: every key read sets a mark. A key-waiting test that finds the buffer
// empty while the mark is set clears it and reports no key (the program's "is another
// code waiting at once?"). One that finds the buffer empty with the mark clear is a wait:
// a frame is taken and the next step's keys are typed.
#pragma once

#include <array>
#include <cstddef>

#include "pc/key_script.h"
#include "pc/types.h"

namespace pc {

// The real keyboard of a front-end. Pre: called only when the program waits.
class LiveKeyboard {
 public:
  virtual ~LiveKeyboard() = default;
  // Blocks until the user types; returns the keys typed together as one step.
  virtual KeyStep WaitForStep() = 0;
};

inline constexpr std::size_t KeyBufferSize = 4096;

struct KeyboardState {
  std::array<Byte, KeyBufferSize> Buffer{};
  std::size_t Head = 0;
  std::size_t Count = 0;
  bool Mark = false;
  bool BreakNoted = false;
  KeyScript Script;
  std::size_t NextStep = 0;
  LiveKeyboard* Live = nullptr;
};

// The key-waiting test. May wait (see the delivery rule) and may end a headless run
// whose script is used up (exit code 124).
bool KeyPressed();
// The key read: the next code; waits if none is waiting. Acts on a noted Ctrl-Break.
Byte ReadKey();
// Drops every code in the buffer without reading it.
void DropWaitingKeys();
// Types one step's keys into the buffer, as if pressed together.
void TypeStep(const KeyStep& step);
// Notes a Ctrl-Break from a signal handler (async-signal-safe); the key-waiting test, the
// key read and console output see it as a noted Ctrl-Break.
void NoteBreakFromSignal();
// Moves a Ctrl-Break noted from a signal into BreakNoted.
void FoldSignalledBreak();

}  // namespace pc
