/*
 * Stores the fuzz bytes as an archive file, opens it, then either checks the text of the refusal
 * or plays the issue with a fixed key script. Printer output goes to a second directory, so the
 * listing of the first can treat any name but the archive's as a fault. The first fault found is
 * the one returned, and the later checks are skipped once one is set.
 */
#include "archive_harness.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <variant>

#include "archive/issue_archive.h"
#include "clean_text.h"
#include "pc/key_script.h"
#include "play_harness.h"
#include "player/run_reader.h"
#include "work_area.h"

namespace quendral_fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ArchiveName = "issue.zip";
// A tour that reaches menus, lists and help in most issues.
constexpr std::string_view Tour = "Enter A PgDn F1 Space Esc Esc Home B Esc";
// Small enough that a bomb is stopped quickly.
constexpr std::uint64_t UnpackedLimitBytes = 4u << 20;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::optional<std::string> CheckIssueArchive(std::span<const std::uint8_t> input) {
  const fs::path dir = WorkArea("archive");
  const fs::path printer = WorkArea("archive-printer");
  EmptyDirectory(dir);
  EmptyDirectory(printer);
  const fs::path path = dir / ArchiveName;
  const std::string bytes(reinterpret_cast<const char*>(input.data()), input.size());
  {
    // The inner scope closes the stream, so the bytes are flushed before the archive is opened by
    // path.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  issue_archive::ArchiveOptions options;
  options.UnpackedLimitBytes = UnpackedLimitBytes;
  auto opened = issue_archive::OpenIssueArchive(path.string(), options);
  std::optional<std::string> fault;
  if (const auto* error = std::get_if<issue_archive::ArchiveError>(&opened)) {
    fault = Unclean("the archive's refusal", error->Message);
  } else {
    const auto& found = std::get<issue_archive::ArchiveIssue>(opened);
    // A bad folder name is kept as the fault, but the issue is still played, so a crash there can
    // still show.
    if (auto unclean = Unclean("the issue folder's name", found.Folder)) fault = unclean;
    pc::MachineConfig config;
    config.IssueVolume = found.Volume;
    config.Printer.Path = (printer / "PRINTER.OUT").string();
    // std::get throws when the parse yields the other alternative, so an edited Tour must remain a
    // valid key script.
    config.Keys = std::get<pc::KeyScript>(pc::ParseKeyScript(Tour));
    const int exit_code = quendral::RunReader(std::move(config), PlayRecordBudget);
    if (!fault && !IsReaderExitCode(exit_code)) {
      fault = fmt::format("the issue from the archive ended with exit code {}", exit_code);
    }
  }
  // The copy in bytes is the reference: a changed, shortened or grown file differs from it.
  if (!fault && ReadWhole(path) != bytes) fault = "the archive file was written";
  if (!fault) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename() != ArchiveName) {
        fault = fmt::format("{} appeared beside the archive", entry.path().filename().string());
        break;
      }
    }
  }
  return fault;
}

}  // namespace quendral_fuzz
