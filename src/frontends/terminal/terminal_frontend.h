// The reader in a real terminal: draws each frame of the PC's text screen and feeds the
// real keyboard to the PC's keyboard buffer.
#pragma once

#include <memory>
#include <string>

#include "pc/frames.h"
#include "pc/keyboard.h"

namespace terminal {

class TerminalFrontEnd : public pc::FrameSink, public pc::LiveKeyboard {
 public:
  // The terminal on standard input and output, or nullptr with the reason.
  static std::unique_ptr<TerminalFrontEnd> Open(std::string& why_not);
  // Gives the terminal back its modes, leaving the last screen shown.
  virtual void Close() = 0;
};

}  // namespace terminal
