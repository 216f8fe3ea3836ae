#include "pc/keyboard.h"

#include "pc/console.h"
#include "pc/frames.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace pc {
namespace {

KeyboardState& Kbd() { return PC.Keyboard; }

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
  ++Kbd().StepsDelivered;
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

bool KeyPressed() {
  if (Kbd().Count > 0 || Kbd().BreakNoted) return true;
  if (Kbd().Mark) {
    Kbd().Mark = false;
    return false;
  }
  Wait();
  return Kbd().Count > 0 || Kbd().BreakNoted;
}

Byte ReadKey() {
  ActOnBreak();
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
