#include "core/wait_for_key.h"

#include "core/globals.h"
#include "core/keys.h"
#include "core/screens.h"
#include "pc/keyboard.h"

namespace quendral {

void WaitUntilKeyWaiting() {
  while (!pc::KeyPressed()) {
  }
}

void WaitForKey() {
  while (true) {
    WaitUntilKeyWaiting();
    GetKey();
    if (!pc::KeyPressed()) return;  // a key typed alone is never tested
    // The second code read at once: an extended key's scan code, or a second key.
    switch (GetKey()) {
      case ScanF1:
        ShowHelp();
        continue;
      case ScanHome:
        MainMenuRequested = true;
        return;
      case ScanF10:
        QuitRequested = true;
        return;
      default:
        return;
    }
  }
}

void ShowHelp() {
  GetScreen(WorkScreen);
  PutScreen(HelpScreen);
  WaitUntilKeyWaiting();
  PutScreen(WorkScreen);
  FlushKeyboard();
}

}  // namespace quendral
