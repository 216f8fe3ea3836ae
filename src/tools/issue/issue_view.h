// The tools' names for an issue as the reader sees it (issue/issue_view.h), and what only
// the tools need on top: opcode names with "op N" for the unnamed, and which menu keys a
// single key press can give.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "issue/format.h"
#include "issue/issue_view.h"
#include "issue/writer.h"
#include "lists/list_viewer.h"

namespace issue_tool {

using issue::Byte;
using issue::Bytes;
using issue::DecodeGoto;
using issue::DecodeList;
using issue::DecodeMenu;
using issue::IssueView;
using issue::JumpName;
using issue::LabelView;
using issue::ListSeparator;
using issue::ListView;
using issue::MainMenuLabel;
using issue::MenuChoice;
using issue::MenuView;
using issue::ReadsIntoBuffer;
using issue::RecordView;
using issue::TextLines;
using quendral::ListShownBytes;

// The name the tools use for an opcode: "menu", "goto", ... and "op 13" for one without a name.
std::string OpcodeName(Byte opcode);
using issue::OpcodeOfName;

// Keys a menu's key character can be from one key pressed alone: letters come upper-cased,
// Esc and Enter as '^' and '<'; so a lower-case letter, 13 or 27 in position 1 is chosen only
// through two codes typed ahead together.
bool MenuKeyReachable(Byte key);

}  // namespace issue_tool
