// A site's search index: for generated issues (articles of several pages, texts and
// pictures, accented letters of code page 437 among the words), the size of
// search-index.js against the size of the words it covers (index_per_text), and the CPU
// time to write it from the issues' words files against a floor: reading the same files
// and writing their bytes unchanged into one file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "export/output_file.h"
#include "floor_ratio.h"
#include "issue/writer.h"
#include "tools/issue/issue_text.h"
#include "tools/issue/site_search.h"

namespace {

namespace fs = std::filesystem;

constexpr int Issues = 20;
constexpr int ArticlesPerIssue = 8;
constexpr int LinesPerArticle = 60;  // three pages of the list viewer

// Words as an article holds them: code page 437 bytes, some with accents.
std::string ArticleText(std::mt19937& random) {
  static const char* const Words[] = {"the",
                                      "magazine",
                                      "issue",
                                      "caf\x82",
                                      "d\x82j\x85",
                                      "M\x81nchen",
                                      "stra\xE1"
                                      "e",
                                      "ni\xA4o",
                                      "reader",
                                      "screen",
                                      "keyboard",
                                      "printer",
                                      "menu",
                                      "article",
                                      "and",
                                      "of",
                                      "a",
                                      "program",
                                      "\x8F"
                                      "ngstr\x94m",
                                      "disk",
                                      "colour"};
  std::uniform_int_distribution<std::size_t> word(0, std::size(Words) - 1);
  std::uniform_int_distribution<int> indent(0, 4);
  std::string text;
  for (int line = 0; line < LinesPerArticle; ++line) {
    std::string row(static_cast<std::size_t>(indent(random)), ' ');
    while (row.size() < 60) row += std::string(Words[word(random)]) + " ";
    text += row + "\r\n";
  }
  return text;
}

issue::IssueFiles GeneratedIssue(int number) {
  std::mt19937 random(static_cast<unsigned>(number));
  issue::IssueWriter w;
  w.Record(issue::OpShowScreen,
           issue::FilledScreen(' ', 0x1F, "Issue " + std::to_string(number) + " cover"));
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  for (int k = 0; k < ArticlesPerIssue; ++k)
    w.Record(issue::OpList, issue::ListData(ArticleText(random), "MAINMENU"));
  w.Record(issue::OpShowText, "A note of the editor\r\n");
  w.Record(issue::OpQuit);
  return w.Build();
}

// The site's folders with each issue's words file, as the site's worker leaves them; the
// export's links are named as it names pages of records without labels.
struct Site {
  fs::path Out;
  std::vector<std::string> Folders;
  Site() : Out(fs::temp_directory_path() / ("quendral-search-bench-" + std::to_string(getpid()))) {
    fs::remove_all(Out);
    for (int n = 1; n <= Issues; ++n) {
      const issue::IssueFiles files = GeneratedIssue(n);
      const issue_tool::IssueWords words = issue_tool::ReadIssueWords(issue_tool::IssueView(files));
      std::vector<screen_export::ExportedRecord> exported;
      for (const issue_tool::RecordWords& r : words.Records) {
        screen_export::ExportedRecord& e = exported.emplace_back();
        e.Record = r.Record;
        e.Heading = r.Title;
        const std::size_t pages = r.Kind == issue_tool::WordsKind::Article ? r.Pages.size() : 1;
        for (std::size_t k = 1; k <= pages; ++k)
          e.Links.push_back("record-" + std::to_string(r.Record) + ".html#p" + std::to_string(k));
      }
      Folders.push_back("issues/issue-" + std::to_string(n));
      fs::create_directories(Out / Folders.back());
      issue_tool::WriteIssueSearchWords(Out / Folders.back(), {"Issue " + std::to_string(n), ""},
                                        words, exported);
    }
  }
  ~Site() {
    std::error_code ec;
    fs::remove_all(Out, ec);
  }
};

void BM_SearchIndex(benchmark::State& state) {
  const Site site;
  issue_tool::SiteSearchResult result;
  bench::AgainstFloor(
      state, bench::Clock::ThreadCpu,
      [&] { result = issue_tool::WriteSiteSearch(site.Out, site.Folders); },
      [&] {
        screen_export::AtomicFile all(site.Out / "floor.js");
        for (const std::string& folder : site.Folders) {
          std::ifstream in(site.Out / folder / issue_tool::SearchWordsFile, std::ios::binary);
          const std::string bytes((std::istreambuf_iterator<char>(in)), {});
          all.Write(bytes);
        }
        benchmark::DoNotOptimize(all.Commit());
      });
  if (!result.Error.empty()) state.SkipWithError(result.Error.c_str());
  state.counters["issues"] = static_cast<double>(result.Issues);
  state.counters["pages"] = static_cast<double>(result.Pages);
  state.counters["index_bytes"] = static_cast<double>(result.IndexBytes);
  state.counters["text_bytes"] = static_cast<double>(result.TextBytes);
  state.counters["index_per_text"] =
      result.TextBytes > 0
          ? static_cast<double>(result.IndexBytes) / static_cast<double>(result.TextBytes)
          : 0;
}
BENCHMARK(BM_SearchIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
