/*
 * Puts the global PC back to its starting state from a MachineConfig, and gives the program its
 * arguments by number.
 */
#include "pc/machine.h"

#include "pc/dos_errors.h"

namespace pc {

int ResetMachine(MachineConfig config) {
  // Must come before PC.Printer is overwritten below, while the previous run's printer state is
  // still there.
  PrinterRelease();
  PC.Video = VideoState{};
  PC.Video.Mode = config.Monochrome ? MonochromeTextMode : ColourTextMode;
  for (std::size_t i = 0; i < ScreenBytes; i += 2) {
    PC.Video.Memory[i] = ' ';
    PC.Video.Memory[i + 1] = 0x07;
  }
  PC.Console = ConsoleState{};
  PC.Keyboard = KeyboardState{.Script = std::move(config.Keys), .Live = config.Live};
  PC.Printer = PrinterState{};
  PC.Printer.Config = std::move(config.Printer);
  PC.Frames.Count = 0;
  PC.Frames.EndCode.reset();
  PC.Frames.Sinks = std::move(config.Sinks);
  PC.Frames.TellWaitPlace = config.TellWaitPlace;
  PC.Frames.Waiting.Place = WaitPlace::Screen;
  PC.Frames.Waiting.ChoiceCount = 0;
  PC.ProgramArguments = std::move(config.ProgramArguments);
  PC.End = ProgramEnd{};
  PC.Dos.TemporaryFiles = std::move(config.TemporaryFiles);
  int error = DosOk;
  // A given volume leaves error at DosOk. If opening the directory fails, everything else has
  // already been reset.
  PC.Dos.CurrentDirectory =
      config.IssueVolume ? config.IssueVolume : OpenDirectoryVolume(config.IssueDirectory, &error);
  return PC.Dos.CurrentDirectory ? DosOk : error;
}

int ParamCount() {
  return static_cast<int>(PC.ProgramArguments.size());
}

// Any number out of range, 0 included, gives an empty view. The view points into
// PC.ProgramArguments, so it does not outlast the next reset.
std::string_view ParamStr(int index) {
  if (index < 1 || index > ParamCount()) return {};
  return PC.ProgramArguments[static_cast<std::size_t>(index - 1)];
}

}  // namespace pc
