// quendral: the reader. Parses the platform options, sets up the PC (issue directory,
// printer, keyboard script, front-end, frame recorder), runs the program and ends with
// its exit code.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/quendral/options.h"
#include "archive/issue_archive.h"
#include "frontends/terminal/terminal_frontend.h"
#include "pc/machine.h"
#include "pc/printable_text.h"
#include "player/run_reader.h"

namespace {

constexpr int ExitUsage = 64;

int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "quendral: %s\n", pc::PrintableText(message).c_str());
  std::fprintf(stderr, "Try 'quendral --help' for more information.\n");
  return ExitUsage;
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = quendral_app::ParseCommandLine(args);
  if (const auto* info = std::get_if<quendral_app::InfoRequest>(&parsed)) {
    std::fputs(info->Text.c_str(), stdout);
    return 0;
  }
  if (const auto* error = std::get_if<quendral_app::UsageError>(&parsed)) {
    return UsageFailure(error->Message);
  }
  const auto& options = std::get<quendral_app::PlatformOptions>(parsed);

  pc::MachineConfig config;
  config.IssueDirectory = options.Issue;
  config.Monochrome = options.Mono;
  config.ProgramArguments = options.ProgramArguments;
  if (options.Printer) config.Printer = pc::PrinterConfig{*options.Printer, false};

  std::string script_text;
  if (options.Keys) script_text = *options.Keys;
  if (options.KeysFile) {
    std::ifstream in(*options.KeysFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || in.bad()) return UsageFailure("--keys-file: cannot read " + *options.KeysFile);
    script_text = text.str();
  }
  auto script = pc::ParseKeyScript(script_text);
  if (const auto* error = std::get_if<pc::KeyScriptError>(&script)) {
    return UsageFailure(std::string(options.KeysFile ? "--keys-file: " : "--keys: ") +
                        error->Message);
  }
  config.Keys = std::get<pc::KeyScript>(std::move(script));

  std::error_code ec;
  if (!std::filesystem::is_directory(options.Issue, ec)) {
    if (!std::filesystem::is_regular_file(options.Issue, ec)) {
      return UsageFailure("--issue: not a directory or an archive: " + options.Issue);
    }
    issue_archive::ArchiveOptions archive_options;
    archive_options.Folder = options.Folder;
    archive_options.UnpackedLimitBytes = options.MaxUnpackedMib << 20;
    auto opened = issue_archive::OpenIssueArchive(options.Issue, archive_options);
    if (auto* error = std::get_if<issue_archive::ArchiveError>(&opened)) {
      std::fprintf(stderr, "quendral: --issue: %s\n", pc::PrintableText(error->Message).c_str());
      return ExitUsage;
    }
    config.IssueVolume = std::get<issue_archive::ArchiveIssue>(opened).Volume;
  }

  std::unique_ptr<std::FILE, FileCloser> snapshot_file;
  std::unique_ptr<pc::SnapshotWriter> snapshots;
  if (options.Snapshots) {
    snapshot_file.reset(std::fopen(options.Snapshots->c_str(), "wb"));
    if (!snapshot_file) return UsageFailure("--snapshots: cannot create " + *options.Snapshots);
    snapshots = std::make_unique<pc::SnapshotWriter>(snapshot_file.get());
    config.Sinks.push_back(snapshots.get());
  }
  std::unique_ptr<terminal::TerminalFrontEnd> terminal_frontend;
  if (!options.Headless) {
    std::string why;
    terminal_frontend = terminal::TerminalFrontEnd::Open(why);
    if (!terminal_frontend) return UsageFailure(why + " (use --headless with --keys)");
  }

  if (terminal_frontend) {
    config.Sinks.push_back(terminal_frontend.get());
    config.Live = terminal_frontend.get();
  }

  const int exit_code = quendral::RunReader(std::move(config));
  if (terminal_frontend) terminal_frontend->Close();
  if (exit_code < 0) return UsageFailure("--issue: cannot open " + options.Issue);
  return exit_code;
}
