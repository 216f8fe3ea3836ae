// The display adapter: text video memory (the only screen there is), the BIOS video
// mode and cursor shape services, and the colour adapter's two I/O ports.
//
//   port 3DAh (read)   status:       bit 0 horizontal retrace, bit 3 vertical retrace
//   port 3D8h (write)  mode control: bit 0 80-column text, bit 3 video on, bit 5 blink
//
// Our retrace bits always read as set: any wait for a retrace ends at its first poll.
#pragma once

#include <optional>

#include "pc/types.h"

namespace pc {

inline constexpr std::uint16_t StatusPort = 0x3DA;
inline constexpr std::uint16_t ModeControlPort = 0x3D8;
inline constexpr Byte StatusHorizontalRetrace = 0x01;
inline constexpr Byte StatusVerticalRetrace = 0x08;
inline constexpr Byte ModeControlBlink = 0x20;  // clear: attribute bit 7 is a bright background

inline constexpr int ColourTextMode = 3;
inline constexpr int MonochromeTextMode = 7;

inline constexpr std::uint16_t ColourTextSegment = 0xB800;
inline constexpr std::uint16_t MonochromeTextSegment = 0xB000;

struct VideoState {
  ScreenImage Memory{};  // text video memory at B800h:0000 (or B000h:0000 in mode 7)
  int Mode = ColourTextMode;
  std::uint16_t CursorShape = 0x0607;
  std::optional<Byte> ModeControl;  // last byte written to 3D8h, none before the first write
  long PortReads = 0;               // how often any port was read (tests: "touches no port")
  long PortWrites = 0;
};

// Interrupt 10h function 0Fh: the current video mode.
int BiosGetVideoMode();
// Interrupt 10h function 01h: CH start scan line (bit 5 hides), CL end scan line.
void BiosSetCursorShape(std::uint16_t shape);

Byte PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, Byte value);

// Text memory of the given segment; both segments are the one screen of this machine.
ScreenImage& TextMemory(std::uint16_t segment);

}  // namespace pc
