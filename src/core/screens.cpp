#include "core/screens.h"

#include "core/globals.h"
#include "pc/dos_files.h"
#include "pc/program.h"
#include "pc/video.h"

namespace quendral {
namespace {

constexpr pc::Byte DisplayOff = 0x01;  // 80-column text, video signal off
constexpr pc::Byte DisplayOn = 0x09;   // 80-column text, video signal on, blink disabled

// Runs the copy the way the adapter in use wants it.
template <typename Copy>
void WithDisplayQuiet(Copy copy) {
  if (VideoSegment == pc::MonochromeTextSegment) {
    copy();
    return;
  }
  while ((pc::PortIn(pc::StatusPort) & pc::StatusVerticalRetrace) == 0) {
  }
  pc::PortOut(pc::ModeControlPort, DisplayOff);
  copy();
  pc::PortOut(pc::ModeControlPort, DisplayOn);
}

}  // namespace

void PutScreen(const pc::ScreenImage& image) {
  WithDisplayQuiet([&] { pc::TextMemory(VideoSegment) = image; });
}

void GetScreen(pc::ScreenImage& image) {
  WithDisplayQuiet([&] { image = pc::TextMemory(VideoSegment); });
}

void LoadScreenFile(std::string_view name) {
  pc::DosFile file;
  pc::ScreenImage image{};
  pc::CheckIo(pc::DosReset(file, name, pc::ScreenBytes), "LoadScreenFile");
  pc::CheckIo(pc::DosRead(file, image), "LoadScreenFile");
  PutScreen(image);
  pc::CheckIo(pc::DosClose(file), "LoadScreenFile");
}

}  // namespace quendral
