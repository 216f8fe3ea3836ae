// The search tests' issues and site; see search_fixture.h.
#include "search_fixture.h"

#include "export/issue_export.h"
#include "tools/issue/export_command.h"
#include "tools/issue/issue_text.h"

namespace search_test {

namespace {

// Builds three small issues with known words and turns them into a searchable site. PlantedIssues
// makes the data; ExportSearchable exports one issue and writes its words file, which needs the
// list of exported pages and so comes second; MakeSearchSite does this for each issue and then
// writes the index over the folders. The first error ends the work and is handed back as text.
issue::Bytes ArticleFrame() {
  return issue::FilledScreen(0xB0, 0x13);
}

}  // namespace

std::vector<PlantedIssue> PlantedIssues() {
  std::vector<PlantedIssue> issues;
  {
    issue::IssueWriter w;
    w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x1F, "Spring cover Zephyrine"));
    w.Label("READING");
    w.Record(issue::OpSetListFrame, ArticleFrame());
    std::string text = "Spring Reading\r\n";
    for (int line = 2; line <= 21; ++line) text += "plain line " + std::to_string(line) + "\r\n";
    // Page 2: "Crème brûlée" in code page 437.
    text +=
        "second page\r\nof the article\r\nwith Cr\x8Ame br\x96l\x82"
        "e at last\r\n";
    w.Record(issue::OpList, issue::ListData(text, "READING"));
    w.Label("NOTE");
    // The literal is split after \xE1 because the letter e is a hex digit and would be read into
    // the escape.
    w.Record(issue::OpShowText,
             "A note on the Stra\xE1"
             "e of the town\r\n");
    w.Record(issue::OpQuit);
    issues.push_back({"Spring 1994", "spring-1994", w.Build(), {}});
  }
  {
    issue::IssueWriter w;
    w.Label("MAINMENU");
    w.Record(issue::OpSetListFrame, ArticleFrame());
    // Record returns the record's number, which serves as the key of the key path below.
    const int article = w.Record(
        issue::OpList, issue::ListData("Cold facts\r\nthe \x8Fngstr\x94m unit\r\n", "MAINMENU"));
    w.Record(issue::OpQuit);
    issues.push_back({"<b>Winter</b>\x1b[31m", "winter", w.Build(), {{article, "Enter Down"}}});
  }
  {
    issue::IssueWriter w;
    w.Record(issue::OpQuit);
    issues.push_back({"Empty", "empty", w.Build(), {}});
  }
  return issues;
}

std::string ExportSearchable(const PlantedIssue& planted, const std::filesystem::path& dir) {
  const issue_tool::IssueView view(planted.Files);
  std::string error;
  const screen_export::ExportPlan plan =
      issue_tool::PlanExport(view, planted.Name, std::nullopt, error);
  if (!error.empty()) return error;
  screen_export::ExportOptions options;
  options.Png = false;
  const screen_export::ExportResult exported = screen_export::ExportIssue(plan, dir, options);
  if (!exported.Error.empty()) return exported.Error;
  issue_tool::IssueWords words = issue_tool::ReadIssueWords(view);
  for (issue_tool::RecordWords& r : words.Records) {
    // A record without a planted path keeps its keys as they were read.
    if (const auto keys = planted.Keys.find(r.Record); keys != planted.Keys.end())
      r.Keys = keys->second;
  }
  return issue_tool::WriteIssueSearchWords(dir, {planted.Name, "play/index.html"}, words,
                                           exported.Exported);
}

issue_tool::SiteSearchResult MakeSearchSite(const std::filesystem::path& out) {
  std::vector<std::string> folders;
  for (const PlantedIssue& planted : PlantedIssues()) {
    // The folder is stored relative to out, the form in which the search takes it; the export gets
    // it joined to out.
    folders.push_back("issues/" + planted.Folder);
    if (std::string error = ExportSearchable(planted, out / folders.back()); !error.empty()) {
      issue_tool::SiteSearchResult failed;
      failed.Error = std::move(error);
      return failed;
    }
  }
  // This runs after the loop because it reads the words files written there.
  return issue_tool::WriteSiteSearch(out, folders);
}

}  // namespace search_test
