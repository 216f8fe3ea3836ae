// quendral-frames: prints the frames of a --snapshots file as text screens; all of the
// work is in quendral_frames_tool.
//
//   quendral-frames FRAMES.jsonl
#include <iostream>

#include "tools/frames/frames_printer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return frames_tool::RunFrames(args, std::cout, std::cerr);
}
