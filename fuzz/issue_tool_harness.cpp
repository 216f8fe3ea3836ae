/*
 * Splits the input into three issue files and a script, then makes two passes over them. The first
 * judges the files as they came, unpacks them and builds the tree; the second builds a tree of
 * sources from the same bytes. Files that come out of a build go through CheckRoundTrip, and a
 * helper that finds a fault hands it straight up, nullopt meaning that all held. The trees live in
 * named work directories used again by the next input, so each is cleared before it is filled.
 */
#include "issue_tool_harness.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <vector>

#include "clean_text.h"
#include "fuzz_input.h"
#include "tools/issue/check.h"
#include "tools/issue/issue_view.h"
#include "tools/issue/show.h"
#include "tools/issue/source_tree.h"
#include "tools/issue/text_command.h"
#include "work_area.h"

namespace quendral_fuzz {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
  // Binary mode keeps line ends and zero bytes as the input gave them.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool SameFiles(const issue::IssueFiles& a, const issue::IssueFiles& b) {
  return a.Script == b.Script && a.RecordTable == b.RecordTable && a.LabelIndex == b.LabelIndex;
}

// Problems found in the files are no fault here, since fuzz input is mostly broken; only the
// wording of the reports is judged, so this may be called on files in any state.
std::optional<std::string> JudgeAndShow(const issue::IssueFiles& files) {
  const issue_tool::IssueView view(files);
  const auto problems = issue_tool::CheckIssue(view);
  std::string messages;
  for (const auto& problem : problems) messages += issue_tool::FormatProblem(problem) + "\n";
  messages += issue_tool::CheckSummary(view, problems);
  if (auto fault = Unclean("check's report", messages)) return fault;
  if (auto fault = Unclean("show's listing", issue_tool::ShowIssue(view))) return fault;
  // The issue's words: clean text in every format, and JSON that parses back.
  const issue_tool::IssueWords words = issue_tool::ReadIssueWords(view);
  for (const auto& [format, what] : {std::pair{issue_tool::TextFormat::Txt, "text's txt"},
                                     std::pair{issue_tool::TextFormat::Md, "text's md"},
                                     std::pair{issue_tool::TextFormat::Json, "text's json"}}) {
    const std::string text = issue_tool::FormatIssueWords(words, "fuzz", format);
    if (auto fault = Unclean(what, text)) return fault;
    // accept answers with a bool and does not throw on bad JSON, so a failure is reported with its
    // own message.
    if (format == issue_tool::TextFormat::Json && !nlohmann::json::accept(text)) {
      return std::string("text's json does not parse");
    }
  }
  return std::nullopt;
}

// Unpacks files and builds the tree; nullopt in built when unpack refused.
std::optional<std::string> UnpackAndBuild(const issue::IssueFiles& files, std::string_view name,
                                          std::optional<issue::IssueFiles>& built) {
  // Clears what the caller passed in, so every early return below leaves built empty.
  built.reset();
  const fs::path tree = WorkArea("unpack") / name;
  std::error_code ec;
  // Files left by an earlier input would otherwise join this build. The error_code form does not
  // throw, and a tree that is not there yet is no error.
  fs::remove_all(tree, ec);
  // A refusal is a permitted outcome as long as its message is clean; once unpack accepts, a
  // failing build is a fault.
  if (const std::string error = issue_tool::UnpackIssue(files, tree); !error.empty()) {
    return Unclean("unpack's message", error);
  }
  issue_tool::BuildResult result = issue_tool::BuildIssue(tree);
  if (!result.Errors.empty()) {
    return fmt::format("the tree unpack wrote does not build: {}",
                       issue_tool::FormatSourceError(result.Errors.front()));
  }
  built = std::move(result.Files);
  return std::nullopt;
}

// Unpacking and building a built issue gives it back.
std::optional<std::string> CheckRoundTrip(const issue::IssueFiles& files, std::string_view what) {
  std::optional<issue::IssueFiles> again;
  if (auto fault = UnpackAndBuild(files, "again", again)) return fault;
  // Unlike the first unpack, a refusal is a fault here, because these files came out of a build.
  if (!again) return fmt::format("unpack refused {}", what);
  if (!SameFiles(files, *again)) {
    return fmt::format("unpacking and building {} gives other files", what);
  }
  return std::nullopt;
}

// Records in table order, each with room for its header before the next (or the end).
bool BackToBack(const issue_tool::IssueView& view) {
  const auto& records = view.Records();
  for (std::size_t k = 0; k < records.size(); ++k) {
    // With offsets 0 and 300 in a script of 500 bytes the gaps are 300 and 200. Two equal offsets,
    // or a later one that is smaller, give a gap of 0 or less and fail. An empty table passes.
    const std::int64_t next = k + 1 < records.size()
                                  ? records[k + 1].Offset
                                  : static_cast<std::int64_t>(view.Files().Script.size());
    if (records[k].Offset < 0 || next - records[k].Offset < issue::HeaderBytes) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> CheckIssueTool(std::span<const std::uint8_t> input) {
  const FuzzIssue fuzz = SplitFuzzInput(input);
  const issue::IssueFiles files{fuzz.Script, fuzz.RecordTable, fuzz.LabelIndex};
  if (auto fault = JudgeAndShow(files)) return fault;

  std::optional<issue::IssueFiles> rebuilt;
  if (auto fault = UnpackAndBuild(files, "first", rebuilt)) return fault;
  const issue_tool::IssueView view(files);
  // Byte equality with the input is asked only of this layout; records that overlap or lie out of
  // order may be laid out anew, so for those only the rebuilt issue has to come back unchanged.
  if (rebuilt && BackToBack(view) && !SameFiles(files, *rebuilt)) {
    return "unpacking and building an issue whose records lie back to back gives other files";
  }
  if (rebuilt) {
    if (auto fault = CheckRoundTrip(*rebuilt, "an issue that unpack laid out")) return fault;
  }

  const fs::path source = WorkArea("source");
  EmptyDirectory(source);
  WriteBytes(source / issue_tool::ScriptSourceName,
             {reinterpret_cast<const std::uint8_t*>(fuzz.Keys.data()), fuzz.Keys.size()});
  WriteBytes(source / "a.bin", fuzz.Script);
  WriteBytes(source / "b.txt", fuzz.RecordTable);
  WriteBytes(source / "c.txt", fuzz.LabelIndex);
  const issue_tool::BuildResult built = issue_tool::BuildIssue(source);
  // Sources made of fuzz bytes may well be refused, so errors end the run with only their text
  // checked.
  if (!built.Errors.empty()) {
    std::string messages;
    for (const auto& error : built.Errors) messages += issue_tool::FormatSourceError(error) + "\n";
    return Unclean("build's messages", messages);
  }
  if (auto fault = JudgeAndShow(built.Files)) return fault;
  return CheckRoundTrip(built.Files, "an issue built from sources");
}

}  // namespace quendral_fuzz
