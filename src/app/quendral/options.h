// The reader's command line: platform options (long, before "--"), the issue directory
// (a bare word), and the program's own arguments (words beginning with one "-" before
// "--", and every word after it).
//
//   quendral --mono ~/issue5 -S -- /s    ->  issue "~/issue5", mono, arguments "-S" "/s"
//
// The issue may be a directory or an archive file that holds one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quendral_app {

struct PlatformOptions {
  std::string Issue = ".";
  bool Mono = false;
  std::optional<std::string> Printer;
  std::optional<std::string> Keys;
  std::optional<std::string> KeysFile;
  bool Headless = false;
  bool Plain = false;     // plain text lines, for any standard output
  bool InMemory = false;  // play a copy of the issue folder held in memory
  bool Utf8 = false;      // the terminal speaks UTF-8, whatever the locale says
  std::optional<std::string> Snapshots;
  std::optional<std::string> Folder;  // the issue's folder inside an archive
  std::uint64_t MaxUnpackedMib = 64;
  std::optional<std::int64_t> MaxRecords;  // the run ends with 125 once so many have run
  std::vector<std::string> ProgramArguments;
};

struct InfoRequest {
  std::string Text;  // --help or --version output
};

struct UsageError {
  std::string Message;
};

using ParsedCommandLine = std::variant<PlatformOptions, InfoRequest, UsageError>;

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// A key script file is read whole, up to this size.
inline constexpr std::size_t MaxKeysFileBytes = 1 << 20;

// The text of a --keys-file; a UsageError naming the option when the file cannot be read
// or is larger than MaxKeysFileBytes.
std::variant<std::string, UsageError> ReadKeysFile(const std::string& path);

}  // namespace quendral_app
