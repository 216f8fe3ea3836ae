/*
 * Turns the command line into platform options, a request for information or a usage error, and
 * reads the key script file. One table drives both the help text and the parsing. ParseCommandLine
 * first splits the words into table rows with their values, then answers help and version, and
 * only then applies the values in order and checks which options go together. Words meant for the
 * program itself are passed on without being interpreted.
 */
#include "app/quendral/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "cli/help_line.h"
#include "cli/version.h"
#include "issue/format.h"

namespace quendral_app {
namespace {

// The platform options, in the order of the help. Value: the name of the option's value in
// the help; empty for a flag.
struct OptionRow {
  // Name includes the leading dashes, because it is compared with the word as typed.
  std::string_view Name;
  std::string_view Value;
  std::string_view Help;
};

// The parser learns from this table which options exist and whether they take a value. A new row
// also needs its line in SetOption, which ignores a name it has no line for. Help and version have
// none there, since they are answered earlier.
constexpr std::array<OptionRow, 15> Options = {{
    {"--help", "", "Print this help message and exit"},
    {"--version", "", "Print the version and exit"},
    {"--issue", "DIR", "Issue directory (the DOS current directory), or an archive that holds one"},
    {"--mono", "", "Monochrome display (BIOS mode 7)"},
    {"--printer", "PATH", "Where LPT1 output is appended"},
    {"--keys", "SCRIPT", "Keyboard script"},
    {"--keys-file", "FILE", "Keyboard script file"},
    {"--headless", "", "No terminal: the screen lives in memory only"},
    {"--plain", "",
     "Plain text: each screen's new text as lines, a menu's choices one per line; no cursor "
     "addressing, no colour (screen readers, braille, logs)"},
    {"--in-memory", "",
     "Play a copy of the issue held in memory: nothing is written to its folder"},
    {"--utf8", "", "Take the terminal to speak UTF-8 whatever the locale says"},
    {"--snapshots", "FILE", "Write frames as JSON Lines"},
    {"--folder", "NAME", "The issue's folder in an archive that holds several"},
    {"--max-unpacked-mib", "MIB", "Refuse archives that unpack to more (default 64)"},
    {"--max-records", "N",
     "End the run with status 125 once N records have run (default: no bound)"},
}};

// This is 1048576 MiB. Shifted left by 20 to give bytes it becomes 2 to the power 40, which fits
// well within 64 bits.
constexpr std::uint64_t MaxUnpackedMibLimit = std::uint64_t{1} << 20;

const OptionRow* FindOption(std::string_view name) {
  const auto* found = std::find_if(Options.begin(), Options.end(),
                                   [name](const OptionRow& o) { return o.Name == name; });
  return found == Options.end() ? nullptr : found;
}

// An unknown name counts as taking no value.
bool TakesValue(std::string_view option) {
  const OptionRow* row = FindOption(option);
  return row != nullptr && !row->Value.empty();
}

// ".ND1" of "QUENDRAL.ND1".
std::string Extension(std::string_view name) {
  // The name must hold a dot; without one, substr would throw.
  return std::string(name.substr(name.find('.')));
}

std::string Help() {
  std::string help = "The Quendral Magazine Software: plays an issue (" +
                     std::string(issue::ScriptFileName) + ", " +
                     Extension(issue::RecordTableFileName) + ", " +
                     Extension(issue::LabelIndexFileName) + ") on an 80x25 text screen.\n";
  help +=
      "Usage: quendral [PLATFORM OPTIONS] [ISSUE-DIR] [-SWITCHES] [--] [PROGRAM ARGUMENTS...]\n";
  help += "\nOptions:\n";
  for (const OptionRow& o : Options) {
    std::string name(o.Name);
    // The value's name is shown after the option, as in "--issue DIR"; a flag stands alone.
    if (!o.Value.empty()) {
      name += ' ';
      name += o.Value;
    }
    help += cli::HelpLine(name, o.Help);
  }
  help +=
      "\n"
      "Words that begin with one '-' (such as -S, the snow check) and every word after '--' are\n"
      "the program's own arguments. Keys: F1 help, Home main menu, F10 quit, Ctrl-C break,\n"
      "Ctrl-Z suspend.\n"
      "Exit status: the program's exit code; 124 when a headless key script is used up;\n"
      "74 when the --snapshots file cannot be written; 125 when --max-records is used up; 64\n"
      "for a wrong option. A run ended by a missing file or a runtime error adds one line on\n"
      "standard error: what happened, where, and what to do. See quendral(1).\n";
  return help;
}

// A whole decimal number from low to high, or nullopt.
template <typename Number>
std::optional<Number> WholeNumber(std::string_view text, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12x" stops at the x and is refused. from_chars also takes no
  // leading space or plus sign, and reports a number too large for the type as an error.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return {};
  if (value < low || value > high) return {};
  return value;
}

// A flag given a value ("--mono=no"): the words and numbers that mean on and off.
std::optional<bool> FlagValue(std::string_view text) {
  // Lower case first, so "YES" and "Yes" count as "yes". The cast to unsigned char matters because
  // tolower is undefined for negative values other than EOF.
  std::string word(text);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view on : {"true", "on", "yes", "enable", "t", "y", "+"}) {
    if (word == on) return true;
  }
  for (std::string_view off : {"false", "off", "no", "disable", "f", "n", "-"}) {
    if (word == off) return false;
  }
  // Other text must be a whole number, and only one above zero means on: "2" is on, "0" and "-3"
  // are off. Empty text, as in "--mono=", is neither and gives nullopt.
  const auto number = WholeNumber<std::int64_t>(word, std::numeric_limits<std::int64_t>::min(),
                                                std::numeric_limits<std::int64_t>::max());
  if (!number) return {};
  return *number > 0;
}

// Sets one option of options from its value (for a flag: nullopt, or the value it was given).
std::optional<UsageError> SetOption(const OptionRow& row, const std::optional<std::string>& value,
                                    PlatformOptions& options) {
  const std::string_view name = row.Name;
  if (row.Value.empty()) {
    // A bare flag means on; a value can also turn it off, which lets a later "--mono=no" undo an
    // earlier "--mono".
    bool on = true;
    if (value) {
      const std::optional<bool> given = FlagValue(*value);
      if (!given)
        return UsageError{std::string(name) + ": takes no value, or yes or no: " + *value};
      on = *given;
    }
    if (name == "--mono") options.Mono = on;
    if (name == "--headless") options.Headless = on;
    if (name == "--plain") options.Plain = on;
    if (name == "--in-memory") options.InMemory = on;
    if (name == "--utf8") options.Utf8 = on;
    return {};
  }
  // A value is present here: the parser has refused a value option without one, and a bare word is
  // its own value.
  const std::string& text = *value;
  if (name == "--issue") options.Issue = text;
  if (name == "--printer") options.Printer = text;
  if (name == "--keys") options.Keys = text;
  if (name == "--keys-file") options.KeysFile = text;
  if (name == "--snapshots") options.Snapshots = text;
  if (name == "--folder") options.Folder = text;
  if (name == "--max-unpacked-mib") {
    // Both ends are allowed, so 1 and 1048576 pass while 0 and 1048577 are refused.
    const auto mib = WholeNumber<std::uint64_t>(text, 1, MaxUnpackedMibLimit);
    if (!mib) {
      return UsageError{"--max-unpacked-mib: Value " + text + " not in range 1 to " +
                        std::to_string(MaxUnpackedMibLimit)};
    }
    options.MaxUnpackedMib = *mib;
  }
  if (name == "--max-records") {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    // Zero is a bound of its own here and differs from leaving the option out, which leaves
    // MaxRecords unset.
    const auto records = WholeNumber<std::int64_t>(text, 0, most);
    if (!records) {
      return UsageError{"--max-records: Value " + text + " not in range 0 to " +
                        std::to_string(most)};
    }
    options.MaxRecords = *records;
  }
  return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  PlatformOptions options;
  // Split the words first: an option, with its value where it takes one, in their order.
  struct Given {
    const OptionRow* Row = nullptr;
    std::optional<std::string> Value;
  };
  std::vector<Given> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Tested before the options, because this word begins with two dashes itself. What follows it
    // is copied unread, even words that look like options.
    if (word == "--") {
      options.ProgramArguments.insert(options.ProgramArguments.end(), args.begin() + i + 1,
                                      args.end());
      break;
    }
    if (word.starts_with("--")) {
      // Only the first equals sign splits the word, so "--keys=a=b" has the value "a=b". Without
      // one, find gives npos and the name is the whole word.
      const std::size_t equals = word.find('=');
      const std::string name = word.substr(0, equals);
      const OptionRow* row = FindOption(name);
      if (row == nullptr) return UsageError{"The following argument was not expected: " + word};
      std::optional<std::string> value;
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);  // "--keys=" is an empty script
      } else if (TakesValue(name)) {
        if (i + 1 >= args.size()) return UsageError{"option " + word + " needs a value"};
        // The next word is taken whatever it looks like, so "--keys --mono" makes "--mono" the
        // script. Moving i on keeps that word from being read again.
        value = args[++i];
      }
      given.push_back({row, std::move(value)});
    } else if (word.size() > 1 && word[0] == '-') {
      options.ProgramArguments.push_back(word);
    } else {
      // A bare word is treated as --issue. The two forms share one row, so whichever comes last
      // names the issue.
      given.push_back({FindOption("--issue"), word});
    }
  }

  // A pass of its own before any value is looked at: a request for help is answered even when
  // another option's value is wrong. An unknown option has already failed above.
  for (const Given& g : given) {
    if (g.Row->Name == "--help") return InfoRequest{Help()};
    if (g.Row->Name == "--version") return InfoRequest{cli::VersionLine("quendral")};
  }
  // An option given twice counts with its last value.
  for (const Given& g : given) {
    if (auto error = SetOption(*g.Row, g.Value, options)) return *error;
  }
  // These tests wait until all options are set, so the order of the words does not matter. An
  // empty script given with --keys= still counts as given.
  if (options.Keys && options.KeysFile) return UsageError{"--keys excludes --keys-file"};
  if (options.Headless && !options.Keys && !options.KeysFile) {
    return UsageError{"--headless needs --keys or --keys-file"};
  }
  return options;
}

// Reads until the end or until the limit is passed, so a path that never ends, such as an open
// pipe or a device, cannot fill the memory.
std::variant<std::string, UsageError> ReadKeysFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return UsageError{"--keys-file: cannot read " + path};
  std::string text;
  std::array<char, 65536> block{};
  bool failed = false;
  // Goes on while the text is no longer than the limit, so a file of exactly that size is read to
  // its end and accepted. At most one block is kept beyond the limit.
  while (text.size() <= MaxKeysFileBytes) {
    const ssize_t n = read(fd, block.data(), block.size());
    // A signal that interrupts the read is no failure, and the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    text.append(block.data(), static_cast<std::size_t>(n));
  }
  // Closed before the results are judged, so that both error returns below leave no descriptor
  // open.
  close(fd);
  if (failed) return UsageError{"--keys-file: cannot read " + path};
  if (text.size() > MaxKeysFileBytes) {
    return UsageError{"--keys-file: larger than " + std::to_string(MaxKeysFileBytes >> 20) +
                      " MiB: " + path};
  }
  return text;
}

}  // namespace quendral_app
