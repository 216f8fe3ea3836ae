// Waiting for a key on a full screen, with the three keys that work on every screen:
// F1 the help overlay, Home the main menu, F10 the end of the run.
#pragma once

namespace quendral {

void WaitForKey();
// Shows HelpScreen over the screen until a key, then the covered screen again; every
// waiting key is dropped.
void ShowHelp();
// Polls the key-waiting test until a key is waiting, without reading it.
void WaitUntilKeyWaiting();

}  // namespace quendral
