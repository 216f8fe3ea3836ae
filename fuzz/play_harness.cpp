/*
 * Lays the input out as a directory of issue files, plays it through RunReader and then compares
 * the directories, the cursor and the noted records with what is allowed. Setup must be complete
 * before the run, since the configuration is moved into it, and the split input stays untouched so
 * that the files can be compared with it afterwards. A broken rule does not stop the later checks,
 * but the outcome keeps only the first one.
 */
#include "play_harness.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <variant>
#include <vector>

#include "core/globals.h"
#include "fuzz_input.h"
#include "issue/issue_view.h"
#include "issue/play_flow.h"
#include "pc/dos_errors.h"
#include "pc/key_script.h"
#include "pc/machine.h"
#include "pc/memory_volume.h"
#include "pc/program.h"
#include "player/run_reader.h"
#include "work_area.h"

namespace quendral_fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view OutsideName = "TARGET";
// Links in the issue directory point at the file with these bytes, so a write through a link shows
// as a difference.
constexpr std::string_view OutsideBytes = "a file outside the issue directory\r\n";

// Every exit code a run of the reader may end with.
constexpr std::array AllowedExitCodes = {
    0,
    pc::DosFileNotFound,
    pc::DosPathNotFound,
    pc::DosTooManyOpenFiles,
    pc::DosAccessDenied,
    pc::DosReadPastEnd,
    pc::DosDiskWriteError,
    pc::DosFileNotOpen,
    pc::DosWriteProtected,
    pc::DosDeviceNotReady,
    pc::DosPrinterOutOfPaper,
    pc::DosDeviceWriteFault,
    pc::ExitKeysExhausted,
    quendral::ExitRecordBudgetUsed,
    pc::RangeCheckError,
    pc::ExitBreak,
};

// Content is borrowed from the split input, which has to outlive the entry. LeaveOut and ReadOnly
// are flag bits tested against the input's Flags.
struct IssueFile {
  std::string_view Name;
  const Bytes* Content;
  std::uint16_t LeaveOut;
  std::uint16_t ReadOnly;
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A directory that cannot be opened gives an empty set. Links are listed by their own names, and
// hidden files are included.
std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string AsString(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A plain function with a context pointer, as RunReader takes it; the context must be the vector
// paired with it in that call.
void NoteRecord(void* context, std::int32_t record) {
  static_cast<std::vector<std::int32_t>*>(context)->push_back(record);
}

}  // namespace

bool IsReaderExitCode(int exit_code) {
  return std::find(AllowedExitCodes.begin(), AllowedExitCodes.end(), exit_code) !=
         AllowedExitCodes.end();
}

PlayOutcome PlayFuzzInput(std::span<const std::uint8_t> input) {
  const FuzzIssue issue = SplitFuzzInput(input);
  const fs::path issue_dir = WorkArea("issue");
  const fs::path outside_dir = WorkArea("outside");
  const fs::path printer_dir = WorkArea("printer");
  for (const fs::path& dir : {issue_dir, outside_dir, printer_dir}) EmptyDirectory(dir);
  WriteWhole(outside_dir / OutsideName, OutsideBytes);

  const std::array files = {
      IssueFile{quendral::ScriptName, &issue.Script, FlagNoScript, FlagScriptReadOnly},
      IssueFile{quendral::RecordTableName, &issue.RecordTable, FlagNoTable, FlagTableReadOnly},
      IssueFile{quendral::LabelIndexName, &issue.LabelIndex, FlagNoLabels, FlagLabelsReadOnly},
  };
  for (const IssueFile& file : files) {
    if ((issue.Flags & file.LeaveOut) != 0) continue;
    const fs::path path = issue_dir / file.Name;
    WriteWhole(path, AsString(*file.Content));
    if ((issue.Flags & file.ReadOnly) != 0) {
      // Done after the write, because a read-only file could not be opened for it. The call
      // replaces the permissions, so the owner's write bit goes too.
      fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
  }
  const std::array links = {
      std::pair{quendral::MenuFileName, FlagMenuFileLink},
      std::pair{quendral::MenuTextFileName, FlagMenuTextLink},
      std::pair{quendral::ListFrameFileName, FlagFrameFileLink},
  };
  for (const auto& [name, flag] : links) {
    if ((issue.Flags & flag) == 0) continue;
    std::error_code ec;
    // The target is resolved from the directory that holds the link, so the issue and outside
    // directories must be siblings.
    fs::create_symlink(fs::path("..") / "outside" / OutsideName, issue_dir / name, ec);
  }

  pc::MachineConfig config;
  config.IssueDirectory = issue_dir.string();
  // Kept here as well as in the configuration, so the volume is still alive and readable after the
  // run. The same files are also on disk, and both copies are compared later.
  std::shared_ptr<pc::MemoryVolume> memory;
  if ((issue.Flags & FlagMemoryVolume) != 0) {
    memory = std::make_shared<pc::MemoryVolume>();
    for (const IssueFile& file : files) {
      if ((issue.Flags & file.LeaveOut) == 0)
        memory->AddFile(std::string(file.Name), *file.Content);
    }
    config.IssueVolume = memory;
  }
  config.Monochrome = (issue.Flags & FlagMonochrome) != 0;
  config.Printer.Path = (printer_dir / "PRINTER.OUT").string();
  if ((issue.Flags & FlagSnowArgument) != 0) config.ProgramArguments = {"-S"};
  auto script = pc::ParseKeyScript(issue.Keys);
  // Text that is not a key script is no fault: the run goes on with the configuration's default
  // keys.
  if (auto* keys = std::get_if<pc::KeyScript>(&script)) config.Keys = std::move(*keys);

  PlayOutcome outcome;
  std::vector<std::int32_t> records;
  // Room for the whole budget at once, so noting a record within it does not reallocate during the
  // run.
  records.reserve(static_cast<std::size_t>(PlayRecordBudget));
  outcome.ExitCode =
      quendral::RunReader(std::move(config), PlayRecordBudget, {NoteRecord, &records});
  // The cursor belongs to the global machine, so it is read as soon as the run is over.
  const int cursor_column = pc::PC.Console.CursorColumn;
  const int cursor_row = pc::PC.Console.CursorRow;

  // Keeps the first message and drops later ones, so the checks can go on without testing for an
  // earlier fault.
  auto fault = [&outcome](std::string text) {
    if (!outcome.Fault) outcome.Fault = std::move(text);
  };
  if (!IsReaderExitCode(outcome.ExitCode)) {
    fault(fmt::format("the run ended with exit code {}, which the reader never gives",
                      outcome.ExitCode));
  }
  if (cursor_column < 1 || cursor_column > pc::ScreenColumns || cursor_row < 1 ||
      cursor_row > pc::ScreenRows) {
    fault(fmt::format("the cursor ended at column {}, row {}", cursor_column, cursor_row));
  }
  for (const IssueFile& file : files) {
    if ((issue.Flags & file.LeaveOut) != 0) continue;
    if (ReadWhole(issue_dir / file.Name) != AsString(*file.Content)) {
      fault(fmt::format("{} was changed", file.Name));
    }
    if (memory) {
      const Bytes* held = memory->FileBytes(file.Name);
      if (held == nullptr || *held != *file.Content) {
        fault(fmt::format("{} was changed in memory", file.Name));
      }
    }
  }
  // The names reveal a file added or removed, the bytes a write through one of the links.
  if (Entries(outside_dir) != std::set<std::string>{std::string(OutsideName)} ||
      ReadWhole(outside_dir / OutsideName) != OutsideBytes) {
    fault("the directory beside the issue directory was written");
  }
  std::set<std::string> allowed;
  for (const IssueFile& file : files) allowed.insert(std::string(file.Name));
  // These names are allowed whether or not their flag was set, since the reader may leave its own
  // temporary files under them.
  for (const auto& [name, flag] : links) allowed.insert(std::string(name));
  for (const std::string& name : Entries(issue_dir)) {
    if (allowed.count(name) == 0) fault(fmt::format("the run left a file named {}", name));
  }
  for (const auto& [name, flag] : links) {
    const fs::path path = issue_dir / name;
    std::error_code ec;
    // symlink_status looks at the link and not at its target. A link that was removed passes; an
    // ordinary file standing in its place does not.
    if ((issue.Flags & flag) != 0 && fs::exists(fs::symlink_status(path, ec)) &&
        !fs::is_symlink(fs::symlink_status(path, ec))) {
      fault(fmt::format("the link {} was replaced by a file", name));
    }
  }
  // Every step of play is one `quendral-issue check` follows.
  const issue::IssueFiles played{issue.Script, issue.RecordTable, issue.LabelIndex};
  const issue::IssueView view(played);
  // Records 1, 2, 5 are checked as the steps 1 to 2 and 2 to 5. With fewer than two records there
  // is no step to check.
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (!issue::FlowAllows(view, records[i - 1], records[i])) {
      fault(
          fmt::format("the reader went from record {} to record {}, a step the flow of "
                      "play does not know",
                      records[i - 1], records[i]));
      break;
    }
  }
  const std::set<std::string> printed = Entries(printer_dir);
  // A run that prints nothing leaves the directory empty, which is allowed.
  if (!printed.empty() && printed != std::set<std::string>{"PRINTER.OUT"}) {
    fault("the printer wrote somewhere else than its path");
  }
  return outcome;
}

}  // namespace quendral_fuzz
