/*
 * Sets the console's start state and chooses the text segment from the BIOS video mode; hiding and
 * showing the cursor both go through SetCursorShape.
 */
#include "core/setup.h"

#include "core/globals.h"
#include "pc/machine.h"

namespace quendral {

void InitScreen() {
  pc::PC.Console.CheckBreak = true;
  pc::PC.Console.DirectVideo = true;
  pc::PC.Console.CheckSnow = false;
  // PutScreen and GetScreen use the segment found here, so it must be set before either runs.
  DetectVideoSegment();
  pc::TextColor(15);
  pc::TextBackground(0);
}

void DetectVideoSegment() {
  VideoSegment = pc::BiosGetVideoMode() == pc::MonochromeTextMode ? pc::MonochromeTextSegment
                                                                  : pc::ColourTextSegment;
}

void SetCursorShape(bool hidden) {
  pc::BiosSetCursorShape(hidden ? CursorHidden : CursorUnderline);
}

void HideCursor() {
  SetCursorShape(true);
}

void ShowCursor() {
  SetCursorShape(false);
}

}  // namespace quendral
