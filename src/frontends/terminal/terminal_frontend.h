// The reader in a real terminal: draws each frame of the PC's text screen and feeds the
// real keyboard to the PC's keyboard buffer.
#pragma once

#include <memory>
#include <string>

#include "pc/frames.h"
#include "pc/keyboard.h"

namespace terminal {

struct TerminalOptions {
  bool ForceUtf8 = false;  // the terminal speaks UTF-8 whatever the locale says
};

// The character set a front-end opened now would write and read, when it is neither UTF-8
// nor ASCII (a terminal in Latin-1, say): glyphs and keys then go through iconv's
// conversion of that set. Empty otherwise.
std::string ConvertedCharset(const TerminalOptions& options);

class TerminalFrontEnd : public pc::FrameSink, public pc::LiveKeyboard {
 public:
  // The terminal on standard input and output, or nullptr with the reason. note gets a
  // line for the user where the terminal is taken in a way they may not expect (a TERM
  // that terminfo lacks), or stays empty.
  static std::unique_ptr<TerminalFrontEnd> Open(const TerminalOptions& options,
                                                std::string& why_not, std::string& note);
  // Gives the terminal back its modes, leaving the last screen shown.
  virtual void Close() = 0;
};

// The reader as plain text (plain_text.h) on standard output, a terminal or not; keys from
// the terminal when standard input is one.
class PlainFrontEnd : public pc::FrameSink, public pc::LiveKeyboard {
 public:
  // nullptr with the reason when standard input is a terminal that cannot be taken.
  static std::unique_ptr<PlainFrontEnd> Open(const TerminalOptions& options, std::string& why_not);
  // Whether keys come from a terminal (else only from the script).
  virtual bool HasKeyboard() const = 0;
  // Ends the last line and gives the terminal back its modes.
  virtual void Close() = 0;
  // A write to standard output failed: nothing more was written.
  virtual bool Failed() const = 0;
};

}  // namespace terminal
