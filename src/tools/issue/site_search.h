// The search of a site of many issues: each issue's searchable words, written into its
// folder right after its export (its articles page by page, its texts and the words of its
// pictures, each with the export's link to the page that shows it, and a link into the
// player where a key path reaches it), and at the end one search page over all of them:
// OUT/search.html with its script and style, and OUT/search-index.js, one script that sets
// one global, so that the page searches from disk as well as from a server, with no request.
// The words files are read back one at a time, so the site's issues are never all held.
//
//   WriteIssueSearchWords(out / "issues/five", {"Issue 5", "play/index.html"}, words,
//                         exported.Exported);                 // after each issue's export
//   WriteSiteSearch(out, {"issues/five", "issues/six"});      // at the end
//
// The index (search-index.js), one issue a line:
//
//   globalThis.QUENDRAL_SEARCH = {"issues": [
//   {"n": "Issue 5", "f": "issues/five", "y": "play/index.html",
//    "r": [{"t": "Reading", "w": "article", "k": "Enter A",
//           "p": [["reading.html#p1", "the words of page 1"], ...]}, ...]},
//   ...]};
//
// n the issue's name, f its folder (relative to OUT), y its player page (relative to f; none
// without a player), r its records: t the heading of its page, w what it is, k the keys that
// reach it from the start (when found), p its pages: the link (relative to f) and the words,
// white space run together. The page folds case and accents itself as it loads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/issue_export.h"
#include "tools/issue/issue_text.h"

namespace issue_tool {

// The file of an issue's searchable words, in the issue's folder.
inline constexpr std::string_view SearchWordsFile = "search-words.json";
// The site's search page and its index, in the site's folder.
inline constexpr std::string_view SearchPage = "search.html";
inline constexpr std::string_view SearchIndexScript = "search-index.js";

struct SearchIssue {
  std::string Name;    // the issue's name as the site shows it (outside text: kept printable)
  std::string Player;  // the player's page relative to the issue's folder; empty: none
};

// Writes issue_dir/search-words.json from the issue's words (with the key paths the words
// carry, as issue.json gives them) and what its export wrote. Returns an error message,
// empty on success.
std::string WriteIssueSearchWords(const std::filesystem::path& issue_dir, const SearchIssue& issue,
                                  const IssueWords& words,
                                  std::span<const screen_export::ExportedRecord> exported);

struct SiteSearchResult {
  std::string Error;               // set when the page or the index could not be written
  std::vector<std::string> Notes;  // folders left out of the search, and why
  std::size_t Issues = 0;          // issues in the index
  std::size_t Pages = 0;           // pages in the index
  std::uint64_t IndexBytes = 0;    // the size of search-index.js
  std::uint64_t TextBytes = 0;     // the size of the words it covers, as the text command has them
};

// Writes out/search.html (and its script and style) and out/search-index.js from the words
// files in out/FOLDER for each of issue_folders (relative to out, in the order given).
SiteSearchResult WriteSiteSearch(const std::filesystem::path& out,
                                 std::span<const std::string> issue_folders);

}  // namespace issue_tool
