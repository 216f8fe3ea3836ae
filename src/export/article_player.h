// Articles as the reader draws them: a list record (with the list frame it is shown in) or a
// text record is played by the reader itself, in this process, on a small issue made in
// memory for it, and every page it draws is taken as a frame. So an exported page is
// exactly the reader's screen: the frame, the colour codes, the TABs, the page number and
// the "[ More ]" mark, and whatever the reader reports when the record cannot be shown.
#pragma once

#include <span>
#include <vector>

#include "pc/frames.h"
#include "pc/types.h"

namespace screen_export {

struct PlayedPages {
  std::vector<pc::Frame> Pages;  // in order; the last may be a runtime error's screen
  int ExitCode = 0;              // the run's status: 124 when every page was shown
};

// list_frame: the 4000 bytes of the last list-frame record before the list, or empty when
// the issue has none (the reader then stops with its file error). list_data: the list
// record's data as stored (text, byte 1, return label).
PlayedPages PlayListPages(std::span<const pc::Byte> list_frame,
                          std::span<const pc::Byte> list_data);

// A text record's page: the screen after the reader has written the text.
PlayedPages PlayTextPage(std::span<const pc::Byte> text_data);

}  // namespace screen_export
