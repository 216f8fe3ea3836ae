// quendral-frames: prints the frames of a --snapshots file as text screens; the command line
// (--help, --version) is here, all of the work is in quendral_frames_tool.
//
//   quendral-frames FRAMES.jsonl
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/help_format.h"
#include "cli/version.h"
#include "pc/printable_text.h"
#include "tools/frames/frames_printer.h"

int main(int argc, char** argv) {
  CLI::App app{"Prints the frames of a --snapshots file (JSON Lines) as 80x25 text screens.",
               "quendral-frames"};
  cli::UsePlainHelp(app, "quendral-frames FRAMES.jsonl");
  app.footer(
      "Exit status: 0 done, 65 a line is not a frame, 66 the file cannot be read, 64 a wrong\n"
      "command line. See quendral-frames(1).");
  app.set_version_flag("--version", std::string(cli::ProgramVersion()),
                       "Print the version and exit");
  std::string path;
  // Without a file name parse throws, so path has been given by the time RunFrames is called.
  app.add_option("FRAMES", path, "The snapshots file")->required();
  // Help and version requests arrive as exceptions too. ParseError is a base class of both, so its
  // handler has to come last; placed first, it would report them as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return frames_tool::ExitOk;
  } catch (const CLI::CallForVersion&) {
    std::fputs(cli::VersionLine("quendral-frames").c_str(), stdout);
    return frames_tool::ExitOk;
  } catch (const CLI::ParseError& e) {
    // The message can quote the user's arguments, so it is made printable before it reaches the
    // terminal.
    std::fprintf(stderr, "quendral-frames: %s\n", pc::PrintableText(e.what()).c_str());
    std::fprintf(stderr, "Try 'quendral-frames --help' for more information.\n");
    return frames_tool::ExitUsage;
  }
  return frames_tool::RunFrames({path}, std::cout, std::cerr);
}
