// The issues of the search tests, with words planted in known articles and pages, and a
// small site made of them as the site command makes one: each issue exported into
// OUT/issues/FOLDER, its words file written beside the export, then the search over all.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "issue/writer.h"
#include "tools/issue/site_search.h"

namespace search_test {

struct PlantedIssue {
  std::string Name;    // as the site would show it (the second holds markup and an escape)
  std::string Folder;  // under OUT/issues/
  issue::IssueFiles Files;
  std::map<int, std::string> Keys;  // key paths to its articles
};

// "Spring 1994": a cover, the article READING of two pages ("Crème brûlée" on page 2, line
// 3) and a text record ("Straße"); "<b>Winter</b>\x1b[31m": an article ("Ångström"), with a
// key path; "Empty": no article, no words.
std::vector<PlantedIssue> PlantedIssues();

// Exports the issue into dir and writes its words file there; an error message, or empty.
std::string ExportSearchable(const PlantedIssue& planted, const std::filesystem::path& dir);

// The site of PlantedIssues in out: their exports, words files and the search.
issue_tool::SiteSearchResult MakeSearchSite(const std::filesystem::path& out);

}  // namespace search_test
