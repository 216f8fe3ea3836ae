// The printer device LPT1: raw bytes appended to a host file or device. The file is
// created on the first printed byte; every write reaches the host at once. A device that
// takes no bytes is not waited for without end: a FIFO with no reader is not ready at
// once, and one whose reader takes nothing within the time below is not ready then.
//
//   device not ready 152, no room 159, any other write failure 160
#pragma once

#include <span>
#include <string>

#include "pc/types.h"

namespace pc {

struct PrinterConfig {
  std::string Path = "QUENDRAL.PRN";  // relative paths: the process's working directory
  bool RefuseLinks = true;            // the default file: never opened through a link, nor with
                                      // other hard links
  int NotReadyAfterMs = 10000;        // how long a device may take no bytes
};

struct PrinterState {
  PrinterConfig Config;
  int Fd = -1;
};

// Sends bytes to LPT1 in one write; returns 0 or the DOS error number.
int PrinterWrite(std::span<const Byte> bytes);
void PrinterRelease();  // closes the host file when the machine is reset

}  // namespace pc
