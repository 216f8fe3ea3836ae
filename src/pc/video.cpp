/*
 * Answers the BIOS and port calls from plain fields in PC.Video, with one screen image behind
 * every text segment. Port accesses are counted even for ports that do nothing.
 */
#include "pc/video.h"

#include "pc/machine.h"

namespace pc {

int BiosGetVideoMode() {
  return PC.Video.Mode;
}

void BiosSetCursorShape(std::uint16_t shape) {
  PC.Video.CursorShape = shape;
}

Byte PortIn(std::uint16_t port) {
  ++PC.Video.PortReads;
  if (port == StatusPort) return StatusHorizontalRetrace | StatusVerticalRetrace;
  return 0xFF;  // nothing else answers on this bus
}

void PortOut(std::uint16_t port, Byte value) {
  ++PC.Video.PortWrites;
  if (port == ModeControlPort) PC.Video.ModeControl = value;
}

ScreenImage& TextMemory(std::uint16_t /*segment*/) {
  return PC.Video.Memory;
}

}  // namespace pc
