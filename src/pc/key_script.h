// Keyboard scripts: the text form of keys typed at the PC, parsed into steps.
//
// A script is steps separated by white space; a step is keys joined by commas that are
// typed together. Example: "Enter F1 A,D Code:200 Break" is five steps; the fourth types
// A and D together, so D is already waiting when the program has read A.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/types.h"

namespace pc {

struct ScriptKey {
  bool IsBreak = false;     // a Ctrl-Break press
  std::vector<Byte> Codes;  // the codes it puts in the keyboard buffer (1 or 2)
};

using KeyStep = std::vector<ScriptKey>;
using KeyScript = std::vector<KeyStep>;

struct KeyScriptError {
  std::string Message;  // names the offending word
};

// Parses UTF-8 script text. Keys beyond ASCII stand for their code page 437 byte.
std::variant<KeyScript, KeyScriptError> ParseKeyScript(std::string_view text);

// The script text of one step, in ASCII, that ParseKeyScript reads back as the same step:
// named keys by their names, Ctrl-A ... Ctrl-Z, printable characters as themselves, any
// other code as Code:N or Scan:N. {{0, 59}, {'A'}} -> "F1,A"; {{130}} -> "Code:130".
std::string KeyStepText(const KeyStep& step);
// Steps joined by spaces: "Space Space R".
std::string KeyScriptText(const KeyScript& script);

}  // namespace pc
