// Menu records: the data is staged in temporary files, the picture shown unless the
// menu's screen line is "NUL", and one key press chooses the label to jump to.
#pragma once

#include <string_view>

namespace quendral {

// Handles an opcode 5 record whose data is in RecordBuffer.
void RunMenuRecord();
void ShowMenu(std::string_view menu_file);

}  // namespace quendral
