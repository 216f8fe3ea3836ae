#include "app/quendral/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <string_view>

#include "cli/help_format.h"
#include "cli/version.h"
#include "issue/format.h"

namespace quendral_app {
namespace {

constexpr std::array<std::string_view, 8> ValueOptions = {
    "--issue",  "--printer",          "--keys",       "--keys-file", "--snapshots",
    "--folder", "--max-unpacked-mib", "--max-records"};

bool TakesValue(std::string_view option) {
  return std::find(ValueOptions.begin(), ValueOptions.end(), option) != ValueOptions.end();
}

// ".ND1" of "QUENDRAL.ND1".
std::string Extension(std::string_view name) {
  return std::string(name.substr(name.find('.')));
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  PlatformOptions options;
  // Split the words first: CLI11 sees only the platform options, in their order.
  std::vector<std::string> platform;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      options.ProgramArguments.insert(options.ProgramArguments.end(), args.begin() + i + 1,
                                      args.end());
      break;
    }
    if (word.starts_with("--")) {
      const std::size_t equals = word.find('=');
      const std::string name = word.substr(0, equals);
      if (!TakesValue(name)) {
        platform.push_back(word);
      } else if (equals != std::string::npos) {
        platform.push_back(name);  // "--keys=" is an empty script
        platform.push_back(word.substr(equals + 1));
      } else {
        if (i + 1 >= args.size()) return UsageError{"option " + word + " needs a value"};
        platform.push_back(name);
        platform.push_back(args[++i]);
      }
    } else if (word.size() > 1 && word[0] == '-') {
      options.ProgramArguments.push_back(word);
    } else {
      platform.push_back("--issue=" + word);
    }
  }

  CLI::App app{"The Quendral Magazine Software: plays an issue (" +
                   std::string(issue::ScriptFileName) + ", " +
                   Extension(issue::RecordTableFileName) + ", " +
                   Extension(issue::LabelIndexFileName) + ") on an 80x25 text screen.",
               "quendral"};
  cli::UsePlainHelp(
      app, "quendral [PLATFORM OPTIONS] [ISSUE-DIR] [-SWITCHES] [--] [PROGRAM ARGUMENTS...]");
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // A word with one dash is the program's own argument, so help has only its long form.
  app.set_help_flag("--help", "Print this help message and exit");
  app.footer(
      "Words that begin with one '-' (such as -S, the snow check) and every word after '--' are\n"
      "the program's own arguments. Keys: F1 help, Home main menu, F10 quit, Ctrl-C break,\n"
      "Ctrl-Z suspend.\n"
      "Exit status: the program's exit code; 124 when a headless key script is used up;\n"
      "74 when the --snapshots file cannot be written; 125 when --max-records is used up; 64\n"
      "for a wrong option. A run ended by a missing file or a runtime error adds one line on\n"
      "standard error: what happened, where, and what to do. See quendral(1).");
  app.set_version_flag("--version", cli::VersionLine("quendral"), "Print the version and exit");
  app.add_option("--issue", options.Issue,
                 "Issue directory (the DOS current directory), or an archive that holds one")
      ->type_name("DIR");
  app.add_flag("--mono", options.Mono, "Monochrome display (BIOS mode 7)");
  app.add_option("--printer", options.Printer, "Where LPT1 output is appended")->type_name("PATH");
  auto* keys = app.add_option("--keys", options.Keys, "Keyboard script")->type_name("SCRIPT");
  auto* keys_file =
      app.add_option("--keys-file", options.KeysFile, "Keyboard script file")->type_name("FILE");
  keys->excludes(keys_file);
  app.add_flag("--headless", options.Headless, "No terminal: the screen lives in memory only");
  app.add_flag("--plain", options.Plain,
               "Plain text: each screen's new text as lines, a menu's choices one per line; "
               "no cursor addressing, no colour (screen readers, braille, logs)");
  app.add_flag("--in-memory", options.InMemory,
               "Play a copy of the issue held in memory: nothing is written to its folder");
  app.add_flag("--utf8", options.Utf8, "Take the terminal to speak UTF-8 whatever the locale says");
  app.add_option("--snapshots", options.Snapshots, "Write frames as JSON Lines")->type_name("FILE");
  app.add_option("--folder", options.Folder, "The issue's folder in an archive that holds several")
      ->type_name("NAME");
  app.add_option("--max-unpacked-mib", options.MaxUnpackedMib,
                 "Refuse archives that unpack to more (default 64)")
      ->type_name("MIB")
      ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 20));
  app.add_option("--max-records", options.MaxRecords,
                 "End the run with status 125 once N records have run (default: no bound)")
      ->type_name("N")
      ->check(CLI::Range(std::int64_t{0}, std::numeric_limits<std::int64_t>::max()));

  std::vector<std::string> reversed(platform.rbegin(), platform.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return InfoRequest{app.help()};
  } catch (const CLI::CallForVersion&) {
    return InfoRequest{cli::VersionLine("quendral")};
  } catch (const CLI::ParseError& e) {
    return UsageError{e.what()};
  }
  if (options.Headless && !options.Keys && !options.KeysFile) {
    return UsageError{"--headless needs --keys or --keys-file"};
  }
  return options;
}

std::variant<std::string, UsageError> ReadKeysFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return UsageError{"--keys-file: cannot read " + path};
  std::string text;
  std::array<char, 65536> block{};
  bool failed = false;
  while (text.size() <= MaxKeysFileBytes) {
    const ssize_t n = read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    text.append(block.data(), static_cast<std::size_t>(n));
  }
  close(fd);
  if (failed) return UsageError{"--keys-file: cannot read " + path};
  if (text.size() > MaxKeysFileBytes) {
    return UsageError{"--keys-file: larger than " + std::to_string(MaxKeysFileBytes >> 20) +
                      " MiB: " + path};
  }
  return text;
}

}  // namespace quendral_app
