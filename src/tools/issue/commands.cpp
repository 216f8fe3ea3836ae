// Wiring the subcommands to the library; see commands.h.
#include "tools/issue/commands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "cli/help_format.h"
#include "cli/version.h"
#include "pc/printable_text.h"
#include "tools/issue/check.h"
#include "tools/issue/export_command.h"
#include "tools/issue/issue_dir.h"
#include "tools/issue/show.h"
#include "tools/issue/site_command.h"
#include "tools/issue/source_tree.h"
#include "tools/issue/text_command.h"
#include "tools/issue/web_site.h"

namespace issue_tool {
namespace {

// Loads and prints in one pass. A non-empty Error is the sign that loading failed: its text goes
// to err, out stays untouched and the status is 1. Check and Unpack open the same way.
int Show(const std::string& directory, const std::optional<std::string>& folder, std::ostream& out,
         std::ostream& err) {
  const LoadedIssue loaded = LoadIssue(directory, folder);
  if (!loaded.Error.empty()) {
    err << "quendral-issue: " << loaded.Error << "\n";
    return ExitProblems;
  }
  out << ShowIssue(IssueView(loaded.Files));
  return ExitOk;
}

// Every problem, then the summary line; the status of check.
int ReportCheck(const issue::IssueFiles& files, std::ostream& out) {
  // Takes files that are already in memory, so Build can judge what it has just made without
  // reading it back from disk.
  const IssueView view(files);
  const std::vector<Problem> problems = CheckIssue(view);
  for (const Problem& p : problems) out << FormatProblem(p) << "\n";
  out << CheckSummary(view, problems) << "\n";
  return HasErrors(problems) ? ExitProblems : ExitOk;
}

// Does what ReportCheck does, but also reports what LoadIssue noted while finding the files.
int Check(const std::string& directory, const std::optional<std::string>& folder, std::ostream& out,
          std::ostream& err) {
  const LoadedIssue loaded = LoadIssue(directory, folder);
  if (!loaded.Error.empty()) {
    err << "quendral-issue: " << loaded.Error << "\n";
    return ExitProblems;
  }
  const IssueView view(loaded.Files);
  // Load notes go in first, as warnings against the path given on the command line. The summary
  // and the exit status are then both worked out from the merged list.
  std::vector<Problem> problems;
  for (const std::string& note : loaded.Notes) {
    problems.push_back(Problem{Severity::Warning, directory, "", note});
  }
  for (Problem& p : CheckIssue(view)) problems.push_back(std::move(p));
  for (const Problem& p : problems) out << FormatProblem(p) << "\n";
  out << CheckSummary(view, problems) << "\n";
  return HasErrors(problems) ? ExitProblems : ExitOk;
}

// The issue is loaded whole before UnpackIssue runs, so an issue that cannot be read leaves the
// source tree untouched.
int Unpack(const std::string& directory, const std::optional<std::string>& folder,
           const std::string& source, std::ostream& out, std::ostream& err) {
  const LoadedIssue loaded = LoadIssue(directory, folder);
  if (!loaded.Error.empty()) {
    err << "quendral-issue: " << loaded.Error << "\n";
    return ExitProblems;
  }
  // An empty string from UnpackIssue means success; otherwise it is the message to print.
  if (const std::string error = UnpackIssue(loaded.Files, source); !error.empty()) {
    err << "quendral-issue: " << error << "\n";
    return ExitProblems;
  }
  out << "unpacked " << pc::PrintableText(directory) << " into " << pc::PrintableText(source)
      << "\n";
  return ExitOk;
}

// Goes from source tree to memory, to disk, to report. One source error is enough to stop before
// SaveIssue, so an existing issue in directory is then left as it was.
int Build(const std::string& source, const std::string& directory, std::ostream& out,
          std::ostream& err) {
  const BuildResult built = BuildIssue(source);
  // Every source error is listed before the count, so that one run shows them all.
  for (const SourceError& e : built.Errors) err << FormatSourceError(e) << "\n";
  if (!built.Errors.empty()) {
    err << "quendral-issue: nothing written: " << built.Errors.size() << " error"
        << (built.Errors.size() == 1 ? "" : "s") << "\n";
    return ExitProblems;
  }
  if (const std::string error = SaveIssue(directory, built.Files); !error.empty()) {
    err << "quendral-issue: " << error << "\n";
    return ExitProblems;
  }
  // Notes go to err, which leaves out with just the result line and the check report.
  for (const std::string& note : built.Notes) err << note << "\n";
  // The record count is the table's size divided by the size of one entry.
  out << "built " << pc::PrintableText(directory) << " from " << pc::PrintableText(source) << " ("
      << built.Files.RecordTable.size() / issue::TableEntryBytes << " records)\n";
  // The files are already saved here: an issue with check errors stays on disk, and the errors
  // show in the status, 1.
  return ReportCheck(built.Files, out);
}

// The subcommands; out and err reach the user through the printable-text rule, progress
// (a terminal's own stream, or null) is for the export's progress line.
int RunCommands(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::ostream* progress) {
  CLI::App app("quendral-issue: look into, check, unpack, build and export issues of the reader",
               "quendral-issue");
  cli::UsePlainHelp(app);
  app.set_version_flag("--version", std::string(cli::ProgramVersion()),
                       "Print the version and exit");
  app.require_subcommand(1);
  // The subcommands below share these three variables. That works because exactly one subcommand
  // is accepted per run, so a single set of values is filled in. The parser keeps references to
  // them, so they must outlive the parse.
  std::string dir;
  std::string src;
  std::optional<std::string> folder;

  CLI::App* show = app.add_subcommand("show", "List an issue's records and labels");
  show->add_option("DIR", dir, "The issue directory or archive")->required();
  AddFolderOption(show, folder);
  CLI::App* check = app.add_subcommand(
      "check", "Report every problem the reader would meet playing an issue (status 1 on errors)");
  check->add_option("DIR", dir, "The issue directory or archive")->required();
  AddFolderOption(check, folder);
  CLI::App* unpack = app.add_subcommand("unpack", "Write an issue as an editable source tree");
  unpack->add_option("DIR", dir, "The issue directory or archive")->required();
  AddFolderOption(unpack, folder);
  unpack->add_option("SRC", src, "The source tree to write (a new or empty directory)")->required();
  CLI::App* build = app.add_subcommand("build", "Build an issue from its source tree");
  // Positional arguments are matched in the order they are added: build takes SRC and then DIR,
  // the reverse of unpack.
  build->add_option("SRC", src, "The source tree (holding script.txt)")->required();
  build->add_option("DIR", dir, "The issue directory to write")->required();
  WebArgs web_args;
  CLI::App* web = AddWebCommand(app, web_args);
  TextArgs text_args;
  CLI::App* text = AddTextCommand(app, text_args);
  SiteArgs site_args;
  CLI::App* site = AddSiteCommand(app, site_args);
  // The constructor binds options to this object's own members, so it must stay in place until Run
  // has read them.
  ExportCommands exports(app);
  // After the subcommands: each has a footer of its own, if any.
  app.footer(
      "Each subcommand has its own --help. Exit status: 0 done (check: no errors), 1 the issue\n"
      "or source has errors or a file could not be read or written, 64 a wrong command line.\n"
      "See quendral-issue(1).");

  // CLI11's parse of a vector takes arguments from the back, so {"check", "issues/7"} is handed
  // over as {"issues/7", "check"}.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    // CLI11 reports help and version requests as exceptions derived from ParseError. Their
    // handlers must come before the general one, or --help would end with status 64.
    app.parse(reversed);
  } catch (const CLI::CallForHelp& e) {
    app.exit(e, out, err);
    return ExitOk;
  } catch (const CLI::CallForAllHelp& e) {
    app.exit(e, out, err);
    return ExitOk;
  } catch (const CLI::CallForVersion&) {
    out << cli::VersionLine("quendral-issue");
    return ExitOk;
  } catch (const CLI::ParseError& e) {
    // exit prints the message; the code it returns is dropped in favour of ExitUsage.
    app.exit(e, out, err);
    return ExitUsage;
  }
  // An empty result means that neither export nor render was parsed, and the search goes on below.
  if (const auto status = exports.Run(out, err, progress)) return *status;
  if (show->parsed()) return Show(dir, folder, out, err);
  if (check->parsed()) return Check(dir, folder, out, err);
  if (unpack->parsed()) return Unpack(dir, folder, src, out, err);
  if (web->parsed()) return RunWebCommand(web_args, out, err);
  if (text->parsed()) return RunTextCommand(text_args, out, err);
  if (site->parsed()) return RunSiteCommand(site_args, out, err, progress);
  // Build is what remains once the others are ruled out. A new subcommand needs its own test above
  // this line, or it would run Build.
  return Build(src, dir, out, err);
}

}  // namespace

void AddFolderOption(CLI::App* app, std::optional<std::string>& folder) {
  // folder stays empty when the option is absent, and LoadIssue relies on that to tell "not given"
  // from a name. The caller's variable must live until parsing is done.
  app->add_option("--folder", folder,
                  "The issue's folder, in an archive that holds several (as the reader's "
                  "--folder)")
      ->type_name("NAME");
}

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // A progress line only for a person watching a terminal.
  std::ostream* progress = &err == &std::cerr && isatty(STDERR_FILENO) == 1 ? &err : nullptr;
  // The wrapping comes after the choice of progress, which compares the caller's own stream with
  // std::cerr. A caller that passes some other stream as err gets no progress line.
  pc::PrintableStream printable_out(out);
  pc::PrintableStream printable_err(err);
  return RunCommands(args, printable_out, printable_err, progress);
}

}  // namespace issue_tool
