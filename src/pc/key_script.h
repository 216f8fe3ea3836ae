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

}  // namespace pc
