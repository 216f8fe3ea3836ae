/*
 * KeyPressed is tested before each ReadKey, so nothing here waits for typing.
 */
#include "core/keys.h"

#include "pc/keyboard.h"

namespace quendral {

pc::Byte GetKey() {
  if (pc::KeyPressed()) return pc::ReadKey();
  return 0;
}

void FlushKeyboard() {
  while (pc::KeyPressed()) GetKey();
}

}  // namespace quendral
