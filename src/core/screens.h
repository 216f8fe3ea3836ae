// Screen images to and from the display's text memory, and screen files (4000-byte
// images) loaded onto the display. On a colour adapter an image moves during a vertical
// retrace with the display switched off; in mode 7 it is a plain copy.
#pragma once

#include <string_view>

#include "pc/types.h"

namespace quendral {

void PutScreen(const pc::ScreenImage& image);
void GetScreen(pc::ScreenImage& image);
void LoadScreenFile(std::string_view name);

}  // namespace quendral
