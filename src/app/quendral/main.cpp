// quendral: the reader. Parses the platform options, sets up the PC (issue directory,
// printer, keyboard script, front-end, frame recorder), runs the program and ends with
// its exit code.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/quendral/end_report.h"
#include "app/quendral/options.h"
#include "app/quendral/twin.h"
#include "archive/issue_archive.h"
#include "archive/issue_folder.h"
#include "cli/exit_status.h"
#include "core/globals.h"
#include "frontends/terminal/terminal_frontend.h"
#include "pc/file_size_signal.h"
#include "pc/machine.h"
#include "pc/printable_text.h"
#include "pc/program.h"
#include "player/run_reader.h"

namespace {

using cli::ExitUsage;

int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "quendral: %s\n", pc::PrintableLines(message).c_str());
  std::fprintf(stderr, "Try 'quendral --help' for more information.\n");
  return ExitUsage;
}

// The frames file: created or emptied before the program starts; closed (and the close
// checked) after it ends.
class FramesFile {
 public:
  FramesFile() = default;
  FramesFile(const FramesFile&) = delete;
  FramesFile& operator=(const FramesFile&) = delete;
  ~FramesFile() { Close(); }
  bool Create(const std::string& path) {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  int Fd() const { return fd_; }
  // Returns true when nothing is open, so the destructor can call it after main has closed the
  // file and checked the result.
  bool Close() {
    if (fd_ < 0) return true;
    const bool closed = close(fd_) == 0;
    // Forgotten even when close failed: Linux has released the descriptor by then, and a second
    // close could hit another file that took its number.
    fd_ = -1;
    return closed;
  }

 private:
  int fd_ = -1;
};

// The files the reader opens in its issue folder: all that --in-memory needs to copy.
constexpr std::array<std::string_view, 6> TemporaryAndIssueFiles = {
    quendral::RecordTableName, quendral::LabelIndexName,   quendral::ScriptName,
    quendral::MenuFileName,    quendral::MenuTextFileName, quendral::ListFrameFileName};

// After the terminal is given back: a line on standard error for a run that ended by a
// missing file or a runtime error.
void ReportEnd(const quendral_app::PlatformOptions& options, bool from_folder) {
  if (pc::PC.End.Cause == pc::EndCause::Orderly) return;  // nothing to say, nothing to look at
  quendral_app::EndContext context;
  context.Issue = options.Issue;
  // Anything but a folder was an archive, and archives are played from memory.
  context.InMemory = options.InMemory || !from_folder;
  // Only a folder is tested for writing; for an archive the question does not arise and the answer
  // stays true.
  context.FolderWritable = !from_folder || access(options.Issue.c_str(), W_OK) == 0;
  // Without --printer, the path comes from a default PrinterConfig, the same default that the
  // machine's configuration was left with.
  context.Printer = options.Printer ? *options.Printer : pc::PrinterConfig{}.Path;
  // Without a volume to search, NoIssueFiles stays false and the report speaks of the one missing
  // file.
  if (const auto& volume = pc::PC.Dos.CurrentDirectory) {
    context.NoIssueFiles = true;
    // Relies on the array's order: its first three names are the issue's own files, the rest are
    // temporary. One file found is enough to make this a damaged issue and not an empty folder.
    for (std::string_view name : std::span(TemporaryAndIssueFiles).first<3>()) {
      if (volume->Find(name).Error == 0) context.NoIssueFiles = false;
    }
  }
  const std::string line = quendral_app::EndReport(pc::PC.End, context);
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

// A snapshot file that could not be written ends the run with this report.
int SnapshotFailure(const std::string& path, int error) {
  std::fprintf(stderr, "quendral: --snapshots: cannot write %s: %s\n",
               pc::PrintableText(path).c_str(), std::strerror(error));
  return pc::ExitPlatformFailure;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name is left out, so the parser sees only what the user typed after it.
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

  // Before anything is read (a key file may be a pipe): a run this build cannot play goes to
  // its twin.
  std::error_code ec;
  // With an error code in place of exceptions, a path that cannot be examined is neither folder
  // nor archive, and is refused further down.
  const bool from_folder = std::filesystem::is_directory(options.Issue, ec);
  const bool from_archive = !from_folder && std::filesystem::is_regular_file(options.Issue, ec);
  quendral_app::SharedLibraryNeeds needs;
  if (from_archive) needs.Archive = options.Issue;
  // A headless run without --plain opens no front-end, so the terminal's character set does not
  // matter to it.
  if (options.Plain || !options.Headless) {
    needs.ConvertedCharset = terminal::ConvertedCharset(terminal::TerminalOptions{options.Utf8});
  }
  // On success the process has become the twin and nothing below runs here. A value means that the
  // hand-off failed, and it is the exit status.
  if (const auto failed = quendral_app::HandOffIfNeeded(needs, argv)) return *failed;

  pc::MachineConfig config;
  config.IssueDirectory = options.Issue;
  config.Monochrome = options.Mono;
  config.ProgramArguments = options.ProgramArguments;
  if (options.Printer) config.Printer = pc::PrinterConfig{*options.Printer, false};

  // The parser refuses --keys together with --keys-file, so at most one of them fills this text.
  // With neither it stays empty and is still parsed.
  std::string script_text;
  if (options.Keys) script_text = *options.Keys;
  if (options.KeysFile) {
    auto text = quendral_app::ReadKeysFile(*options.KeysFile);
    if (const auto* error = std::get_if<quendral_app::UsageError>(&text)) {
      return UsageFailure(error->Message);
    }
    script_text = std::get<std::string>(std::move(text));
  }
  auto script = pc::ParseKeyScript(script_text);
  if (const auto* error = std::get_if<pc::KeyScriptError>(&script)) {
    // The message names the option that the script came from, since the parser of key scripts does
    // not know it.
    return UsageFailure(std::string(options.KeysFile ? "--keys-file: " : "--keys: ") +
                        error->Message);
  }
  config.Keys = std::get<pc::KeyScript>(std::move(script));

  if (from_folder && options.InMemory) {
    // The limit is given in MiB and passed on in bytes: 64 << 20 is 67108864.
    auto copied = issue_archive::CopyIssueFolder(options.Issue, TemporaryAndIssueFiles,
                                                 options.MaxUnpackedMib << 20);
    if (auto* error = std::get_if<issue_archive::ArchiveError>(&copied)) {
      std::fprintf(stderr, "quendral: --in-memory: %s\n",
                   pc::PrintableText(error->Message).c_str());
      return ExitUsage;
    }
    config.IssueVolume = std::get<issue_archive::ArchiveIssue>(copied).Volume;
  }
  if (!from_folder) {
    // The path was neither a folder nor a regular file: it is missing, cannot be examined or is of
    // some other kind.
    if (!from_archive) {
      return UsageFailure("--issue: not a directory or an archive: " + options.Issue);
    }
    issue_archive::ArchiveOptions archive_options;
    archive_options.Folder = options.Folder;
    archive_options.UnpackedLimitBytes = options.MaxUnpackedMib << 20;
    auto opened = quendral_app::OpenArchive(options.Issue, archive_options);
    if (auto* error = std::get_if<issue_archive::ArchiveError>(&opened)) {
      std::fprintf(stderr, "quendral: --issue: %s\n", pc::PrintableLines(error->Message).c_str());
      return ExitUsage;
    }
    config.IssueVolume = std::get<issue_archive::ArchiveIssue>(opened).Volume;
  }

  // Declared before the writer that uses its descriptor, so that it is destroyed after the writer.
  FramesFile snapshot_file;
  std::unique_ptr<pc::SnapshotWriter> snapshots;
  if (options.Snapshots) {
    // Creating the file empties an old one, so it waits until the key script and the issue have
    // been accepted; a mistake in those leaves the old file as it was.
    if (!snapshot_file.Create(*options.Snapshots)) {
      return UsageFailure("--snapshots: cannot create " + *options.Snapshots);
    }
    snapshots = std::make_unique<pc::SnapshotWriter>(snapshot_file.Fd());
    // The configuration holds plain pointers to the sinks. Their owners are locals of main and so
    // outlive the run.
    config.Sinks.push_back(snapshots.get());
  }
  std::unique_ptr<terminal::TerminalFrontEnd> terminal_frontend;
  std::unique_ptr<terminal::PlainFrontEnd> plain_frontend;
  std::string terminal_note;
  if (options.Headless) pc::FailWritesPastTheFileSizeLimit();
  if (options.Plain) {
    std::string why;
    terminal::TerminalOptions terminal_options;
    terminal_options.ForceUtf8 = options.Utf8;
    plain_frontend = terminal::PlainFrontEnd::Open(terminal_options, why);
    if (!plain_frontend) return UsageFailure("--plain: " + why);
    config.Sinks.push_back(plain_frontend.get());
    config.TellWaitPlace = true;
    // --plain may be joined with --headless. The lines are then still written, but keys come from
    // the script alone and no live keyboard is set.
    if (plain_frontend->HasKeyboard() && !options.Headless) config.Live = plain_frontend.get();
    // A headless run has already made this call above.
    if (!plain_frontend->HasKeyboard() && !options.Headless) pc::FailWritesPastTheFileSizeLimit();
  } else if (!options.Headless) {
    std::string why;
    terminal::TerminalOptions terminal_options;
    terminal_options.ForceUtf8 = options.Utf8;
    terminal_frontend = terminal::TerminalFrontEnd::Open(terminal_options, why, terminal_note);
    if (!terminal_frontend) return UsageFailure(why + " (use --headless with --keys)");
  }

  if (terminal_frontend) {
    config.Sinks.push_back(terminal_frontend.get());
    config.Live = terminal_frontend.get();
  }

  // -1 stands for no bound; the option's range starts at 0, so a user cannot give that value.
  const int exit_code = quendral::RunReader(std::move(config), options.MaxRecords.value_or(-1));
  // The front-ends are closed before anything is printed below, so that the messages land on the
  // user's ordinary screen.
  if (terminal_frontend) terminal_frontend->Close();
  if (plain_frontend) {
    plain_frontend->Close();
    // Lost output is reported but does not change the exit status.
    if (plain_frontend->Failed()) {
      std::fprintf(stderr, "quendral: --plain: cannot write every line to standard output\n");
    }
  }
  if (!terminal_note.empty()) std::fprintf(stderr, "%s\n", terminal_note.c_str());
  // A negative result is no exit code of the program: the issue could not be opened, so there is
  // no end to report.
  if (exit_code < 0) return UsageFailure("--issue: cannot open " + options.Issue);
  ReportEnd(options, from_folder);
  if (snapshots) {
    int error = snapshots->Error();
    // Close is called even when the writer has already failed, because it stands first in the
    // test. The writer's error came earlier and is the one kept; errno counts only when closing
    // was the first thing to fail.
    if (!snapshot_file.Close() && error == 0) error = errno;
    // A failed snapshot file overrides the program's own exit code, since its reader would
    // otherwise take a cut file for a whole one.
    if (error != 0) return SnapshotFailure(*options.Snapshots, error);
  }
  return exit_code;
}
