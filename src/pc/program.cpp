/*
 * Ends a running program by throwing a ProgramHalt that RunProgram catches, so the stack unwinds
 * from any depth. A missing file or runtime error is noted in PC.End before the throw. FrameTaken
 * in the halt tells RunProgram whether the last frame still has to be taken.
 */
#include "pc/program.h"

#include "pc/console.h"
#include "pc/created_files.h"
#include "pc/decimal.h"
#include "pc/frames.h"
#include "pc/machine.h"

namespace pc {

void Halt(int exit_code) {
  throw ProgramHalt{exit_code, false};
}

void HaltAfterFrame(int exit_code) {
  throw ProgramHalt{exit_code, true};
}

void HaltForMissingFile(std::string_view name) {
  PC.End.Cause = EndCause::MissingFile;
  PC.End.File.Assign(name);
  Halt(0);
}

void RunError(int error, std::string_view place) {
  PC.End.Cause = EndCause::RuntimeError;
  PC.End.Error = error;
  PC.End.Place.Assign(place);
  WriteStringUnchecked("Runtime error ");
  WriteStringUnchecked(DecimalText(error).View());
  WriteStringUnchecked(" at ");
  WriteStringUnchecked(place);
  WriteStringUnchecked("\r\n");
  Halt(error);
}

int RunProgram(const std::function<void()>& program) {
  ProgramHalt end;
  // Any other exception passes through and skips the steps below.
  try {
    program();
  } catch (const ProgramHalt& halt) {
    end = halt;
  }
  ForgetCreatedFiles();  // the program ended by itself: what it left stays
  if (!end.FrameTaken) TakeFrame(FrameReason::Exit, end.ExitCode);
  return end.ExitCode;
}

}  // namespace pc
