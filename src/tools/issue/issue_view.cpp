// The tools' additions to the issue view; see issue_view.h.
#include "tools/issue/issue_view.h"

#include "pc/key_codes.h"

namespace issue_tool {

std::string OpcodeName(Byte opcode) {
  if (const issue::OpcodeInfo* info = issue::FindOpcode(opcode)) return std::string(info->Name);
  return "op " + std::to_string(opcode);
}

bool MenuKeyReachable(Byte key) {
  return !(key >= 'a' && key <= 'z') && key != pc::KeyEnter && key != pc::KeyEsc;
}

}  // namespace issue_tool
