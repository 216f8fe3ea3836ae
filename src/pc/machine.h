// The whole emulated PC in one place: every device's state, the configuration it was
// started with, and one reset that puts it back to power-on values (tests use it to run
// the program in-process many times).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/dos_files.h"
#include "pc/frames.h"
#include "pc/keyboard.h"
#include "pc/printer.h"
#include "pc/program.h"
#include "pc/video.h"
#include "pc/volume.h"

namespace pc {

struct MachineConfig {
  std::string IssueDirectory = ".";     // the DOS current directory, when Volume is not given
  std::shared_ptr<Volume> IssueVolume;  // holds the DOS current directory, if given
  bool Monochrome = false;              // BIOS mode 7 instead of 3
  PrinterConfig Printer;
  KeyScript Keys;
  LiveKeyboard* Live = nullptr;   // the real keyboard, after the script; none when headless
  std::vector<FrameSink*> Sinks;  // front-end and snapshot writer
  std::vector<std::string> ProgramArguments;
  std::vector<std::string> TemporaryFiles;  // see DosState
  bool TellWaitPlace = false;  // frames carry where the program waits (menu choices, list)
};

struct FrameState {
  long Count = 0;
  Frame Scratch;
  std::vector<FrameSink*> Sinks;
  std::optional<int> EndCode;  // a sink asked for the run to end (EndRunAfterFrame)
  bool TellWaitPlace = false;
  WaitContext Waiting;
};

struct Machine {
  VideoState Video;
  ConsoleState Console;
  KeyboardState Keyboard;
  DosState Dos;
  PrinterState Printer;
  FrameState Frames;
  std::vector<std::string> ProgramArguments;
  ProgramEnd End;  // how the last program ended
};

inline Machine PC;

// Pre: no program is running. Returns 0, or a DOS error number when the issue
// directory cannot be opened.
int ResetMachine(MachineConfig config);

// Program arguments, as DOS hands them over: ParamCount, then each by number from 1.
int ParamCount();
std::string_view ParamStr(int index);

}  // namespace pc
