// The site's front page, OUT/index.html: every issue as an entry (its name as text, the
// first screen the reader shows, its number of articles, links to its contents, articles,
// player, words and files), broken issues with their reason, a link to the search, and a
// filter box (a script that works from disk; without script every entry shows). The page
// is written from each issue's summary (site_issue.h), read one at a time.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace issue_tool {

struct SiteIndexEntry {
  std::string Name;   // as found on disk: shown through PrintableText, escaped
  std::string Slug;   // its folder under OUT/issues
  std::string Error;  // printable: why it has no folder of its own (its summary says otherwise)
};

// The page's HTML.
std::string SiteIndexHtml(const std::filesystem::path& out, const std::string& title,
                          const std::vector<SiteIndexEntry>& entries);

}  // namespace issue_tool
