// The site's search: words planted in known articles and pages are found in the index with
// the link of the export's page that shows them; an issue's name stays text, its control
// bytes printable; an issue with no article is listed with nothing to find; and words files
// that are not the tool's own (missing, broken, linking outside the issue, a symbolic link)
// are left out with a note, the other issues searched.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "search_fixture.h"
#include "support/fixture.h"
#include "tools/issue/site_page.h"
#include "tools/issue/site_search.h"

namespace search_test {
namespace {

using issue_tool::SearchIndexScript;
using issue_tool::SearchWordsFile;
using nlohmann::json;
using testing_support::TempDir;

// Checks the search index of a generated site by reading it back as JSON and following its links
// into the exported pages. ReadIndex strips the script around the data, Find and IssueNamed look
// things up in it, and PlaceText fetches the part of a page that a link leads to. The SiteSearch
// tests share one site made before the first of them and must not change it; the test of foreign
// words files makes its own.
constexpr std::string_view IndexStart = "globalThis.QUENDRAL_SEARCH = ";

// The index is a script that assigns one object. The assignment in front and the two characters
// ";\n" behind are checked and cut off, and what is left must parse as plain JSON.
json ReadIndex(const TempDir& out) {
  const std::string script = out.Read(std::string(SearchIndexScript));
  EXPECT_EQ(script.substr(0, IndexStart.size()), IndexStart);
  EXPECT_EQ(script.substr(script.size() - 2), ";\n");
  return json::parse(script.substr(IndexStart.size(), script.size() - IndexStart.size() - 2));
}

// The pointer leads into index, so index must outlive it. It is null when no issue has that
// folder.
const json* IssueNamed(const json& index, std::string_view folder) {
  for (const json& issue : index["issues"]) {
    if (issue["f"] == folder) return &issue;
  }
  return nullptr;
}

struct Found {
  std::string Folder;
  std::string Title;
  std::string Link;
  std::size_t Page = 0;  // from 1
};

// A page is an array of its link and its text. A page is reported once however often the words
// occur in it, so the number of hits is a number of pages.
std::vector<Found> Find(const json& index, std::string_view words) {
  std::vector<Found> found;
  for (const json& issue : index["issues"]) {
    for (const json& record : issue["r"]) {
      for (std::size_t k = 0; k < record["p"].size(); ++k) {
        const json& page = record["p"][k];
        if (page[1].get<std::string>().find(words) != std::string::npos)
          found.push_back({issue["f"], record["t"], page[0], k + 1});
      }
    }
  }
  return found;
}

// The words of the part of a page that a link's place names: from the element with its id
// to the end of that section (the whole page without a place).
std::string PlaceText(const TempDir& out, const std::string& folder, const std::string& link) {
  const std::size_t hash = link.find('#');
  const std::string page = out.Read(folder + "/" + link.substr(0, hash));
  if (hash == std::string::npos) return page;
  const std::size_t at = page.find("id=\"" + link.substr(hash + 1) + "\"");
  // A place that the page does not have gives an empty text, so the caller's search for words in
  // it fails.
  if (at == std::string::npos) return "";
  // Without a closing tag the count becomes huge and substr stops at the end of the page.
  return page.substr(at, page.find("</section>", at) - at);
}

class SiteSearch : public testing::Test {
 protected:
  // Making the site means three exports, so it is done once for the suite. The members are
  // pointers because static objects would otherwise be built before the test run starts.
  static void SetUpTestSuite() {
    out_ = new TempDir;
    result_ = new issue_tool::SiteSearchResult(MakeSearchSite(out_->Path()));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete out_;
  }
  static TempDir* out_;
  static issue_tool::SiteSearchResult* result_;
};
TempDir* SiteSearch::out_ = nullptr;
issue_tool::SiteSearchResult* SiteSearch::result_ = nullptr;

TEST_F(SiteSearch, PlantedWordsLinkToThePageThatShowsThem) {
  ASSERT_EQ(result_->Error, "");
  EXPECT_TRUE(result_->Notes.empty());
  const json index = ReadIndex(*out_);
  struct Case {
    const char* Name;
    const char* Words;  // as the page shows them
    const char* Folder;
    const char* Title;
    std::size_t Page;
    const char* Place;  // the link's place in its page
  };
  const Case cases[] = {
      {"picture", "Spring cover Zephyrine", "issues/spring-1994", "Record 1 (screen)", 1, ""},
      {"article page 2", "Crème brûlée", "issues/spring-1994", "Spring Reading", 2, "#p2"},
      {"text", "Straße", "issues/spring-1994", "A note on the Straße of the town", 1, "#p1"},
      {"second issue", "Ångström", "issues/winter", "Cold facts", 1, "#p1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<Found> found = Find(index, c.Words);
    // Exactly one hit also shows that the words are not listed under another page, record or
    // issue.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Folder, c.Folder);
    EXPECT_EQ(found[0].Title, c.Title);
    EXPECT_EQ(found[0].Page, c.Page);
    const std::string& link = found[0].Link;
    // A link without '#' gives npos, and substr would throw for a start past the end. The min
    // turns that into the end of the link, so the place is empty as the picture's case expects.
    EXPECT_EQ(link.substr(std::min(link.find('#'), link.size())), c.Place);
    // The link is followed into the exported file, so an index with the right title but a wrong
    // link fails here.
    EXPECT_NE(PlaceText(*out_, c.Folder, link).find(c.Words), std::string::npos) << link;
  }
  // The article's first page does not hold page 2's words.
  const Found article = Find(index, "Crème brûlée").front();
  // The same file with the first page's place, to show that page 2's link is more exact than the
  // file alone.
  const std::string first = article.Link.substr(0, article.Link.find('#')) + "#p1";
  EXPECT_EQ(PlaceText(*out_, article.Folder, first).find("Crème"), std::string::npos);
}

TEST_F(SiteSearch, NamesStayTextAndKeyPathsGoWithTheirArticles) {
  const json index = ReadIndex(*out_);
  const json* winter = IssueNamed(index, "issues/winter");
  ASSERT_NE(winter, nullptr);
  // The index keeps the markup as plain characters, and just the escape byte becomes '?'.
  EXPECT_EQ((*winter)["n"], "<b>Winter</b>?[31m");
  EXPECT_EQ((*winter)["y"], "play/index.html");
  EXPECT_EQ((*winter)["r"][0]["k"], "Enter Down");
  const json* spring = IssueNamed(index, "issues/spring-1994");
  ASSERT_NE(spring, nullptr);
  // Records without a key path lack the field altogether; an empty one would fail.
  for (const json& record : (*spring)["r"]) EXPECT_FALSE(record.contains("k")) << record["t"];
  const std::string script = out_->Read(std::string(SearchIndexScript));
  // Counts raw control bytes in the whole script, names and page texts included.
  EXPECT_EQ(std::count_if(script.begin(), script.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }),
            0);
}

TEST_F(SiteSearch, AnIssueWithoutWordsIsListedWithNothingToFind) {
  const json index = ReadIndex(*out_);
  // The issue with no words still counts, so the index has three entries.
  ASSERT_EQ(index["issues"].size(), 3u);
  const json* empty = IssueNamed(index, "issues/empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ((*empty)["n"], "Empty");
  EXPECT_TRUE((*empty)["r"].empty());
}

TEST_F(SiteSearch, FiguresAndPageFiles) {
  const json index = ReadIndex(*out_);
  // The pages are counted again from the index itself, so the reported figure is checked against
  // what a reader can find.
  std::size_t pages = 0;
  for (const json& issue : index["issues"]) {
    for (const json& record : issue["r"]) pages += record["p"].size();
  }
  EXPECT_EQ(result_->Issues, 3u);
  EXPECT_EQ(result_->Pages, pages);
  EXPECT_EQ(result_->IndexBytes, std::filesystem::file_size(out_->Path() / SearchIndexScript));
  EXPECT_GT(result_->TextBytes, 0u);
  // The files of the search page must be copied unchanged, byte for byte.
  for (const issue_tool::SitePageFile& file : issue_tool::SearchPageFiles())
    EXPECT_EQ(out_->Read(std::string(file.Name)), file.Bytes) << file.Name;
  EXPECT_NE(out_->Read("search.html").find("search-index.js"), std::string::npos);
}

TEST(SiteSearchWordsFiles, ThoseNotOursAreLeftOutWithANote) {
  TempDir out;
  const PlantedIssue spring = PlantedIssues().front();
  ASSERT_EQ(ExportSearchable(spring, out / "issues/good"), "");
  const std::string good = out.Read("issues/good/" + std::string(SearchWordsFile));
  auto plant = [&](const std::string& folder, const std::string& words) {
    std::filesystem::create_directories(out / folder);
    std::ofstream(out / folder / SearchWordsFile, std::ios::binary) << words;
  };
  // Makes a copy of the good words file with one piece changed. The check on find matters: if the
  // format changed and the piece were gone, there would be nothing to replace.
  auto replaced = [&](std::string from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Half of the file is no complete JSON document.
  plant("issues/broken", good.substr(0, good.size() / 2));
  // Apart from this one value the file equals the good one, so the link must be the reason for
  // leaving it out. The next two cases work the same way.
  plant("issues/script-link",
        replaced("\"link\":\"record-0001.html\"", "\"link\":\"javascript:alert(1)\""));
  plant("issues/outside-link",
        replaced("\"link\":\"record-0001.html\"", "\"link\":\"../../x.html\""));
  plant("issues/outside-player",
        replaced("\"player\":\"play/index.html\"", "\"player\":\"https://example.com/p\""));
  std::filesystem::create_directories(out / "issues/linked");
  // The target is the accepted file itself, so its content is fine and the symbolic link alone is
  // the reason for the note.
  std::filesystem::create_symlink(out / "issues/good" / SearchWordsFile,
                                  out / "issues/linked" / SearchWordsFile);
  // The good folder comes first, and the loop below relies on it. "issues/missing" is never
  // created, and the last two entries lead out of the site's folder.
  const std::vector<std::string> folders = {
      "issues/good",        "issues/missing",      "issues/broken",
      "issues/script-link", "issues/outside-link", "issues/outside-player",
      "issues/linked",      "../outside",          "/tmp"};
  const issue_tool::SiteSearchResult result = issue_tool::WriteSiteSearch(out.Path(), folders);
  ASSERT_EQ(result.Error, "");
  EXPECT_EQ(result.Issues, 1u);
  // Nine folders, one accepted: eight notes.
  ASSERT_EQ(result.Notes.size(), folders.size() - 1);
  for (std::size_t k = 1; k < folders.size(); ++k) {
    // rfind with position 0 matches at the start only, so each note must begin with its folder, in
    // the order given.
    EXPECT_EQ(result.Notes[k - 1].rfind(folders[k], 0), 0u) << result.Notes[k - 1];
  }
  const json index = ReadIndex(out);
  ASSERT_EQ(index["issues"].size(), 1u);
  EXPECT_EQ(index["issues"][0]["f"], "issues/good");
}

}  // namespace
}  // namespace search_test
