// The three programs' --help and --version, and the man pages and shell completion that
// describe the same command lines: every option a program takes is in both, and the exit
// statuses are one table in every man page and the README.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/version.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;

// Runs the built programs for their help and version texts and holds these against the man pages,
// the bash completion and the README in the source tree. The tests loop over one table of programs
// and subcommands, collect the help texts, pick out the long options and search the documents for
// them. A file that cannot be opened is read here as an empty string, so a test has to make sure
// itself that it got some text.
std::string ReadSource(const std::string& path) {
  std::ifstream in(fs::path(QUENDRAL_SOURCE_DIR) / path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Name does more than label: the man page's file name, the usage line, the version line and the
// completion function are all derived from it.
struct Program {
  const char* Name;
  std::string Binary;
  std::vector<std::string> Subcommands;
};

const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {"quendral", QUENDRAL_BINARY, {}},
      {"quendral-issue",
       QUENDRAL_ISSUE_BINARY,
       {"show", "check", "text", "unpack", "build", "export", "render", "web", "site"}},
      {"quendral-frames", QUENDRAL_FRAMES_BINARY, {}},
  };
  return programs;
}

// The long options a help text lists, one per line: "  --keys SCRIPT   Keyboard script",
// "  -h,--help   Print ...".
std::set<std::string> LongOptions(const std::string& help) {
  std::set<std::string> options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    // Skips empty lines and those that start at the margin, such as headings; what is left must
    // begin with a dash.
    if (start == 0 || start == std::string::npos || line[start] != '-') continue;
    const std::size_t at = line.find("--", start);
    // In "-h,--help" the long name starts three characters after the short one. Dashes further
    // right belong to the description.
    if (at == std::string::npos || at > start + 3) continue;
    // Without a blank or comma after the name the length becomes huge, and substr stops at the end
    // of the line.
    options.insert(line.substr(at, line.find_first_of(" ,", at) - at));
  }
  return options;
}

// Every '-' written as a man page writes it, "\-".
std::string ManDashes(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// Each help text of a program: its own and each subcommand's.
std::vector<std::pair<std::string, std::string>> HelpTexts(const Program& program) {
  std::vector<std::pair<std::string, std::string>> texts;
  const auto top = RunProgram(program.Binary, {"--help"});
  // EXPECT and not ASSERT, which works only in functions that return void.
  EXPECT_EQ(top.ExitCode, 0) << program.Name;
  texts.emplace_back(program.Name, top.Stdout);
  for (const std::string& sub : program.Subcommands) {
    const auto run = RunProgram(program.Binary, {sub, "--help"});
    EXPECT_EQ(run.ExitCode, 0) << program.Name << " " << sub;
    texts.emplace_back(std::string(program.Name) + " " + sub, run.Stdout);
  }
  return texts;
}

TEST(Help, OneUsageLineAndNoneOfTheOptionLibrarysNotes) {
  for (const Program& program : Programs()) {
    for (const auto& [name, help] : HelpTexts(program)) {
      SCOPED_TRACE(name);
      std::size_t usage_lines = 0;
      for (std::size_t at = help.find("Usage:"); at != std::string::npos;
           at = help.find("Usage:", at + 1)) {
        ++usage_lines;
      }
      EXPECT_EQ(usage_lines, 1u) << help;
      EXPECT_NE(help.find("Usage: " + name), std::string::npos) << help;
      // Notes the option library would add by itself. The search minds case, so "needs" in a
      // sentence is allowed.
      for (const char* clutter :
           {"REQUIRED", "Excludes", "Needs", "TEXT", "UINT", ":INT", " in ["}) {
        EXPECT_EQ(help.find(clutter), std::string::npos) << clutter << " in\n" << help;
      }
    }
  }
}

TEST(Help, VersionOfEveryProgram) {
  for (const Program& program : Programs()) {
    const auto run = RunProgram(program.Binary, {"--version"});
    EXPECT_EQ(run.ExitCode, 0) << program.Name;
    EXPECT_EQ(run.Stdout,
              std::string(program.Name) + " " + std::string(cli::ProgramVersion()) + "\n");
  }
}

TEST(Help, ManPageAndCompletionNameEveryOptionAndSubcommand) {
  const std::string completion = ReadSource("packaging/bash-completion");
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.Name);
    const std::string page = ReadSource("docs/man/" + std::string(program.Name) + ".1.in");
    // Stops here if the page is missing, instead of reporting each option as undocumented.
    ASSERT_FALSE(page.empty());
    std::string function = program.Name;
    // "quendral-issue" is completed by the function _quendral_issue.
    std::replace(function.begin(), function.end(), '-', '_');
    EXPECT_NE(completion.find("complete -F _" + function + " " + program.Name), std::string::npos);
    for (const auto& [name, help] : HelpTexts(program)) {
      for (const std::string& option : LongOptions(help)) {
        EXPECT_NE(page.find(ManDashes(option)), std::string::npos) << name << ": " << option;
        EXPECT_NE(completion.find(option), std::string::npos) << name << ": " << option;
      }
    }
    const std::size_t list = completion.find("subcommands=\"");
    std::string listed = " ";
    // 13 is the length of subcommands=" with its quote; the text runs to the closing quote. The
    // blanks put around it let the first and last word be found as whole words too.
    listed += completion.substr(list + 13, completion.find('"', list + 13) - list - 13);
    listed += " ";
    for (const std::string& sub : program.Subcommands) {
      EXPECT_NE(page.find(".BI " + sub + " "), std::string::npos) << sub;
      EXPECT_NE(listed.find(" " + sub + " "), std::string::npos) << sub;
    }
  }
}

// The exit status section from its heading to the next.
std::string Section(const std::string& page, const std::string& heading) {
  const std::size_t start = page.find(heading);
  if (start == std::string::npos) return "";
  // If no further .SH follows, the section runs to the end of the text, as it does for a README
  // with Markdown headings.
  return page.substr(start, page.find("\n.SH ", start + 1) - start);
}

TEST(Help, OneTableOfExitStatusesInEveryManPage) {
  const std::string table = Section(ReadSource("docs/man/quendral.1.in"), ".SH EXIT STATUS");
  // Without this, pages that all lacked the section would compare equal as empty strings.
  ASSERT_NE(table.find(".B 64"), std::string::npos);
  for (const char* page : {"quendral-issue", "quendral-frames"}) {
    EXPECT_EQ(Section(ReadSource("docs/man/" + std::string(page) + ".1.in"), ".SH EXIT STATUS"),
              table)
        << page;
  }
  // The README's table has a row for every status of the man pages (".B 64", ".B 2 to 254").
  const std::string readme = Section(ReadSource("README.md"), "## Exit status");
  std::istringstream lines(table);
  int statuses = 0;
  for (std::string line; std::getline(lines, line);) {
    // Takes ".B 2 to 254", which must be the row "| 2 to 254 |", and passes over bold text with
    // other characters.
    if (!line.starts_with(".B ") || line.find_first_not_of("0123456789 to", 3) != std::string::npos)
      continue;
    ++statuses;
    EXPECT_NE(readme.find("| " + line.substr(3) + " |"), std::string::npos) << line;
  }
  // Guards against a filter that matches nothing; a new status in the table changes this number.
  EXPECT_EQ(statuses, 10);
}

}  // namespace
