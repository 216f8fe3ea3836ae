/*
 * Turns the way a run ended into one line for the shell, or into nothing after an orderly end. The
 * cause picks the form of the line; a runtime error's number then picks the advice, which also
 * depends on where the issue was held and whether its folder can be written. Outside text goes
 * through PrintableText before it joins the line, and the suggested check command quotes the
 * issue's path first.
 */
#include "app/quendral/end_report.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "core/globals.h"
#include "pc/dos_errors.h"
#include "pc/printable_text.h"

namespace quendral_app {
namespace {

// A word for a shell: quoted when it holds anything but plain path characters.
std::string ShellWord(const std::string& word) {
  // An empty word is not plain, so it comes out as two quotes and still counts as one argument.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789/._-+~,:@") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the run, adds an escaped
  // quote and opens a new run: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool IsIssueFile(std::string_view name) {
  constexpr std::array<std::string_view, 3> IssueFiles = {
      quendral::RecordTableName, quendral::LabelIndexName, quendral::ScriptName};
  for (std::string_view file : IssueFiles) {
    if (file == name) return true;
  }
  return false;
}

// What a runtime error's number means, and what to do about it.
std::string RuntimeAdvice(int error, const EndContext& context, const std::string& check) {
  switch (error) {
    case pc::DosAccessDenied:
      // This comes first because --in-memory is no remedy for a run that was already held in
      // memory.
      if (context.InMemory) return "access refused; see " + check;
      if (!context.FolderWritable) {
        return "access refused: the folder cannot be written; play it with --in-memory";
      }
      return "access refused (a read-only issue file, or a link in place of a temporary "
             "file); play it with --in-memory, or see " +
             check;
    case pc::DosFileNotFound:
    case pc::DosPathNotFound:
      return "a file the issue needs is missing; see " + check;
    case pc::DosTooManyOpenFiles:
      return "too many open files";
    case pc::DosReadPastEnd:
      return "an issue file ends too soon (damaged or cut short); see " + check;
    case pc::DosDiskWriteError:
      return "the disk is full; free some space or play it with --in-memory";
    case pc::DosWriteProtected:
      return "the medium is write-protected; play it with --in-memory";
    case pc::DosDeviceNotReady:  // the printer's errors
    case pc::DosPrinterOutOfPaper:
    case pc::DosDeviceWriteFault:
      return "the printer output " + pc::PrintableText(context.Printer) +
             " cannot be written; name another with --printer";
    // Any other number is put down to the issue's data.
    default:
      return "the issue is damaged; see " + check;
  }
}

}  // namespace

std::string EndReport(const pc::ProgramEnd& end, const EndContext& context) {
  const std::string where = pc::PrintableText(context.Issue);
  const std::string check = "quendral-issue check " + pc::PrintableText(ShellWord(context.Issue));
  switch (end.Cause) {
    case pc::EndCause::Orderly:
      return {};
    case pc::EndCause::MissingFile: {
      const std::string file = pc::PrintableText(end.File.View());
      // The raw name is compared, since the printable form may differ from it.
      if (IsIssueFile(end.File.View())) {
        // With none of the three files there, the user probably named the wrong folder, so a check
        // of that folder is not suggested.
        if (context.NoIssueFiles) {
          return fmt::format("quendral: {}: no issue here; name the issue's folder or archive",
                             where);
        }
        return fmt::format("quendral: {}: {} not found: not a whole issue; see {}", where, file,
                           check);
      }
      return fmt::format(
          "quendral: {}: the temporary file {} was gone right after the reader wrote it; see {}",
          where, file, check);
    }
    case pc::EndCause::RuntimeError:
      return fmt::format("quendral: {}: runtime error {} at {}: {}", where, end.Error,
                         pc::PrintableText(end.Place.View()),
                         RuntimeAdvice(end.Error, context, check));
  }
  // Each case above returns, so only a cause outside the listed ones gets here.
  return {};
}

}  // namespace quendral_app
