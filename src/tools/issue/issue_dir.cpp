// Finding, reading and writing an issue's files; see issue_dir.h.
#include "tools/issue/issue_dir.h"

#include "archive/issue_archive.h"
#include "export/output_file.h"
#include "pc/dos_names.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace issue_tool {
namespace {

namespace fs = std::filesystem;

// 2 to the power 30, or 1,073,741,824 bytes. It caps both the reported size and the bytes actually
// read.
constexpr std::uintmax_t LargestFileBytes = std::uintmax_t{1} << 30;

// Tries the exact name first, then scans for a name equal under DOS rules. If several match, the
// first in directory order wins, and that order is not fixed. A directory that cannot be opened
// gives an empty result.
std::optional<fs::path> FindByDosName(const fs::path& directory, std::string_view name) {
  std::error_code ec;
  if (fs::exists(directory / name, ec)) return directory / name;
  std::optional<fs::path> found;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    const std::string candidate = entry.path().filename().string();
    if (pc::SameDosName(candidate, name)) {
      found = entry.path();
      break;
    }
  }
  return found;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path, std::string& error, LastLink links) {
  // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the file type test
  // below then refuses it.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  // This concerns the last part of the path only; links in the directories before it are still
  // followed.
  if (links == LastLink::Refuse) flags |= O_NOFOLLOW;
  const int fd = open(path.c_str(), flags);
  if (fd < 0) {
    error = errno == ELOOP && links == LastLink::Refuse
                ? fmt::format("{}: a symbolic link, not read", path.string())
                : fmt::format("{}: not a readable file: {}", path.string(), std::strerror(errno));
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> bytes;
  // The open descriptor is examined, not the path, so the file tested is the one read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = fmt::format("{}: not a readable file", path.string());
  } else if (static_cast<std::uintmax_t>(st.st_size) > LargestFileBytes) {
    error = fmt::format("{}: larger than 1 GiB", path.string());
  } else {
    // Read to the end, but never past the bound, whatever the size said.
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    for (;;) {
      // The reported size is only a first guess. For 100 bytes, the first read fills the buffer,
      // it grows to 65,636, the next read returns 0 and the text is cut back to 100.
      if (done == text.size()) {
        if (text.size() >= LargestFileBytes) break;
        text.resize(std::min<std::size_t>(text.size() + 65536, LargestFileBytes));
      }
      const ssize_t n = read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = fmt::format("{}: read failed: {}", path.string(), std::strerror(errno));
        break;
      }
      // The growth above means that read never gets a zero length, so 0 can only be the end of the
      // file.
      if (n == 0) {
        text.resize(done);
        bytes = std::move(text);
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    // Leaving the loop at the bound sets neither bytes nor error; this supplies the message.
    if (!bytes && error.empty()) error = fmt::format("{}: larger than 1 GiB", path.string());
  }
  // Every branch after the open comes through here, which is why they set bytes or error and do
  // not return.
  close(fd);
  return bytes;
}

// The three files of an issue inside an archive, found as the reader finds them.
LoadedIssue LoadIssueFromArchive(const fs::path& path, const std::optional<std::string>& folder) {
  LoadedIssue loaded;
  issue_archive::ArchiveOptions options;
  options.Folder = folder;
  auto opened = issue_archive::OpenIssueArchive(path.string(), options);
  if (const auto* error = std::get_if<issue_archive::ArchiveError>(&opened)) {
    loaded.Error = error->Message;
    return loaded;
  }
  auto& issue = std::get<issue_archive::ArchiveIssue>(opened);
  loaded.Notes = std::move(issue.Notes);
  pc::MemoryVolume& volume = *issue.Volume;
  // Pairs each file name with the member it fills, so that one loop serves all three.
  const std::pair<std::string_view, issue::Bytes*> files[] = {
      {ScriptFileName, &loaded.Files.Script},
      {TableFileName, &loaded.Files.RecordTable},
      {IndexFileName, &loaded.Files.LabelIndex}};
  for (const auto& [name, bytes] : files) {
    const pc::VolumeEntry entry = volume.Find(name);
    // The bytes are fetched by the name the volume returned, not by the one asked for.
    const std::vector<pc::Byte>* found = entry.Error == 0 ? volume.FileBytes(entry.Name) : nullptr;
    if (found == nullptr) {
      loaded.Error = fmt::format("{}: not found in {}", name, path.string());
      return loaded;
    }
    bytes->assign(found->begin(), found->end());
  }
  return loaded;
}

// A regular file is taken as an archive, and a directory is read file by file. On failure Error is
// set and Files may be partly filled, so callers must test Error before using them.
LoadedIssue LoadIssue(const fs::path& directory, const std::optional<std::string>& folder,
                      LastLink links) {
  LoadedIssue loaded;
  std::error_code ec;
  if (fs::is_regular_file(directory, ec)) return LoadIssueFromArchive(directory, folder);
  if (!fs::is_directory(directory, ec)) {
    loaded.Error = fmt::format("{}: not a directory or an archive", directory.string());
    return loaded;
  }
  // Refused rather than ignored, so that a user does not get a different issue from the one named.
  if (folder) {
    loaded.Error = fmt::format(
        "{}: --folder names a folder inside an archive; this is a directory: give "
        "the issue's own folder instead",
        directory.string());
    return loaded;
  }
  const std::pair<std::string_view, issue::Bytes*> files[] = {
      {ScriptFileName, &loaded.Files.Script},
      {TableFileName, &loaded.Files.RecordTable},
      {IndexFileName, &loaded.Files.LabelIndex}};
  for (const auto& [name, bytes] : files) {
    const auto path = FindByDosName(directory, name);
    if (!path) {
      loaded.Error = fmt::format("{}: not found in {}", name, directory.string());
      return loaded;
    }
    const auto text = ReadWholeFile(*path, loaded.Error, links);
    // ReadWholeFile has already put its message in loaded.Error.
    if (!text) return loaded;
    bytes->assign(text->begin(), text->end());
  }
  return loaded;
}

// Creates missing parent directories too; a directory that already exists is no error. An empty
// result means success.
std::string SaveIssue(const fs::path& directory, const issue::IssueFiles& files) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return fmt::format("{}: cannot create: {}", directory.string(), ec.message());
  const std::pair<std::string_view, const issue::Bytes*> outputs[] = {
      {ScriptFileName, &files.Script},
      {TableFileName, &files.RecordTable},
      {IndexFileName, &files.LabelIndex}};
  // Each file is replaced on its own. The first failure ends the loop, and files written before it
  // stay in their new form.
  for (const auto& [name, bytes] : outputs) {
    const std::string error = screen_export::WriteFileAtomically(directory / name, *bytes);
    if (!error.empty()) return error;
  }
  return {};
}

}  // namespace issue_tool
