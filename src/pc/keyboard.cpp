#include "pc/keyboard.h"

#include <csignal>

#include "pc/console.h"
#include "pc/frames.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace pc {
namespace {

KeyboardState& Kbd() {
  return PC.Keyboard;
}

// Set by a signal handler, so it cannot touch the machine state itself.
volatile std::sig_atomic_t break_from_signal = 0;

void PushCode(Byte code) {
  if (Kbd().Count == KeyBufferSize) return;  // a full buffer drops the key, as the BIOS does
  Kbd().Buffer[(Kbd().Head + Kbd().Count) % KeyBufferSize] = code;
  ++Kbd().Count;
}

// The program waits with nothing typed: show the screen and take the next keys.
void Wait() {
  if (Kbd().NextStep < Kbd().Script.size()) {
    TakeFrame(FrameReason::Wait);
    TypeStep(Kbd().Script[Kbd().NextStep++]);
  } else if (Kbd().Live != nullptr) {
    TakeFrame(FrameReason::Wait);
    TypeStep(Kbd().Live->WaitForStep());
  } else {
    TakeFrame(FrameReason::KeysExhausted, ExitKeysExhausted);
    HaltAfterFrame(ExitKeysExhausted);
  }
}

}  // namespace

void TypeStep(const KeyStep& step) {
  for (const ScriptKey& key : step) {
    if (key.IsBreak) {
      Kbd().BreakNoted = true;
    } else {
      for (Byte code : key.Codes) PushCode(code);
    }
  }
}

void NoteBreakFromSignal() {
  break_from_signal = 1;
}

void FoldSignalledBreak() {
  if (break_from_signal != 0) {
    break_from_signal = 0;
    Kbd().BreakNoted = true;
  }
}

bool KeyPressed() {
  FoldSignalledBreak();
  if (Kbd().Count > 0 || Kbd().BreakNoted) return true;
  if (Kbd().Mark) {
    Kbd().Mark = false;
    return false;
  }
  Wait();
  return Kbd().Count > 0 || Kbd().BreakNoted;
}

Byte ReadKey() {
  ActOnBreak();  // folds a Ctrl-Break noted from a signal
  while (Kbd().Count == 0) {
    if (Kbd().BreakNoted && !PC.Console.CheckBreak) Kbd().BreakNoted = false;  // ignored
    KeyPressed();
    ActOnBreak();
  }
  const Byte code = Kbd().Buffer[Kbd().Head];
  Kbd().Head = (Kbd().Head + 1) % KeyBufferSize;
  --Kbd().Count;
  Kbd().Mark = true;
  return code;
}

void DropWaitingKeys() {
  Kbd().Head = 0;
  Kbd().Count = 0;
}

}  // namespace pc
