// A site's search: the words files and the index; see site_search.h.
#include "tools/issue/site_search.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "export/output_file.h"
#include "issue/record_titles.h"
#include "pc/printable_text.h"
#include "tools/issue/issue_dir.h"
#include "tools/issue/site_page.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The size of lines as the text command writes them, one a line.
std::uint64_t LinesBytes(const std::vector<std::string>& lines) {
  // The added one is each line's newline: the lines "ab" and "cde" count 3 + 4 = 7 bytes.
  std::uint64_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 1;
  return bytes;
}

bool NameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// One file name of ours: letters, digits, '-', '_' and '.', not "." or "..".
bool PlainName(std::string_view name) {
  // The dot is an allowed character, so "." and ".." need tests of their own; with them refused,
  // and no slash allowed, a name cannot lead out of its folder.
  return !name.empty() && name != "." && name != ".." &&
         std::all_of(name.begin(), name.end(), NameCharacter);
}

// A relative path of plain names: "issues/five", "play/index.html".
bool PlainPath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t at = 0;
  for (;;) {
    const std::size_t slash = path.find('/', at);
    // An empty part fails PlainName, which rules out "/a", "a//b" and "a/". For "play/index.html"
    // the slash is at 4, so "play" is tested first, then the rest from 5 on.
    if (!PlainName(path.substr(at, slash == std::string_view::npos ? slash : slash - at)))
      return false;
    if (slash == std::string_view::npos) return true;
    at = slash + 1;
  }
}

// A page's link as the export writes it: a file name, then maybe "#" and a plain id.
bool PageLink(std::string_view link) {
  // In "reading.html#p1" the hash is at 12, so "reading.html" and "p1" are tested. A bare "#" at
  // the end fails on its empty id, and a second "#" is no name character.
  const std::size_t hash = link.find('#');
  if (!PlainName(link.substr(0, hash))) return false;
  return hash == std::string_view::npos || PlainName(link.substr(hash + 1));
}

// A missing field and one that is not a string both give nullopt; an empty string is a value, and
// callers tell it apart.
std::optional<std::string> StringField(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The words file of one issue as the index's line for it; why not, when it is not one.
std::optional<Json> IndexLine(const Json& file, const std::string& folder, std::size_t& pages,
                              std::uint64_t& text_bytes, std::string& why) {
  // The general reason is set first and replaced only where a better one is known. It means
  // something only when nullopt is returned.
  why = "not a words file";
  if (!file.is_object()) return std::nullopt;
  const auto name = StringField(file, "name");
  const auto player = StringField(file, "player");
  const auto records = file.find("records");
  const auto bytes = file.find("text_bytes");
  if (!name || !player || records == file.end() || !records->is_array() || bytes == file.end() ||
      !bytes->is_number_unsigned()) {
    return std::nullopt;
  }
  if (!player->empty() && !PlainPath(*player)) {
    why = "its player is not a page of the issue's folder";
    return std::nullopt;
  }
  Json line = {{"n", pc::PrintableText(*name)}, {"f", folder}};
  if (!player->empty()) line["y"] = *player;
  // An ordered_json object keeps its members in a vector, so adding one can move the others. The
  // optional "y" therefore goes in before this reference is taken; a member added to line later
  // could leave it dangling.
  Json& out_records = line["r"] = Json::array();
  std::size_t count = 0;
  for (const Json& record : *records) {
    const auto title = record.is_object() ? StringField(record, "title") : std::nullopt;
    const auto what = record.is_object() ? StringField(record, "what") : std::nullopt;
    const auto keys = record.is_object() ? StringField(record, "keys") : std::nullopt;
    const auto in_pages = record.is_object() ? record.find("pages") : record.end();
    // One malformed record refuses the whole issue, so the index does not hold half of one.
    if (!title || !what || in_pages == record.end() || !in_pages->is_array()) return std::nullopt;
    Json out = {{"t", pc::PrintableText(*title)}, {"w", pc::PrintableText(*what)}};
    // Keys are of use only in a player, so they are dropped without one. They go in before "p",
    // whose reference must stay valid.
    if (keys && !player->empty()) out["k"] = *keys;
    Json& out_pages = out["p"] = Json::array();
    for (const Json& page : *in_pages) {
      const auto link = page.is_object() ? StringField(page, "link") : std::nullopt;
      const auto text = page.is_object() ? StringField(page, "text") : std::nullopt;
      if (!link || !text) return std::nullopt;
      if (!PageLink(*link)) {
        why = "a link that is not a page of the issue's folder";
        return std::nullopt;
      }
      out_pages.push_back(Json::array({*link, *text}));
      ++count;
    }
    out_records.push_back(std::move(out));
  }
  // The totals grow only here, after every record has passed, so a refused issue adds nothing to
  // them.
  pages += count;
  text_bytes += bytes->get<std::uint64_t>();
  return line;
}

}  // namespace

std::string WriteIssueSearchWords(const fs::path& issue_dir, const SearchIssue& issue,
                                  const IssueWords& words,
                                  std::span<const screen_export::ExportedRecord> exported) {
  // The same test IndexLine makes when it reads the file back, made here so that a bad path fails
  // the issue at once and not later as a note.
  if (!issue.Player.empty() && !PlainPath(issue.Player)) {
    return fmt::format("{}: not a page of the issue's folder", pc::PrintableText(issue.Player));
  }
  Json file = {{"name", pc::PrintableText(issue.Name)}, {"player", issue.Player}};
  // This reference is used until the loop ends, so "text_bytes" is added to file only after it: a
  // new member could move the array.
  Json& records = file["records"] = Json::array();
  std::uint64_t text_bytes = 0;
  for (const screen_export::ExportedRecord& shown : exported) {
    const RecordWords* r = words.Find(shown.Record);
    // Skips a page whose record has no words, and one with no link. The second test also
    // guarantees the link at 0 that texts and pictures use below.
    if (r == nullptr || shown.Links.empty()) continue;
    // Each page's words: an article's pages as the export pairs them with its drawn pages, a
    // text's lines on its first page, a picture's words.
    std::vector<const std::vector<std::string>*> page_lines;
    // page_lines holds pointers, so this list has to live as long as it does, outside the switch.
    std::vector<std::string> picture;
    switch (r->Kind) {
      case WordsKind::Article:
        // Stops at the shorter list: four pages of words and three links give three pages, so each
        // has a link.
        for (std::size_t k = 0; k < r->Pages.size() && k < shown.Links.size(); ++k)
          page_lines.push_back(&r->Pages[k]);
        break;
      case WordsKind::Text:
        page_lines.push_back(&r->Lines);
        break;
      case WordsKind::Picture:
      case WordsKind::Menu:
        picture.push_back(r->Title);
        page_lines.push_back(&picture);
        break;
    }
    Json pages = Json::array();
    for (std::size_t k = 0; k < page_lines.size(); ++k) {
      std::string text = issue::SpacedWords(*page_lines[k]);
      // Skipping leaves k in step with the links: when page 2 of three is blank, page 3's words
      // still go with the third link.
      if (text.empty()) continue;
      // Counts the lines as they were, not the text with its white space run together that is
      // stored.
      text_bytes += LinesBytes(*page_lines[k]);
      pages.push_back({{"link", shown.Links[k]}, {"text", std::move(text)}});
    }
    if (pages.empty()) continue;
    Json record = {{"record", r->Record}, {"title", shown.Heading}, {"what", r->What}};
    if (r->Keys && !issue.Player.empty()) record["keys"] = *r->Keys;
    record["pages"] = std::move(pages);
    records.push_back(std::move(record));
  }
  file["text_bytes"] = text_bytes;
  return screen_export::WriteFileAtomically(
      issue_dir / SearchWordsFile,
      file.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
}

// Only a failed write sets Error. A folder whose words are missing or refused gets a note and is
// left out, so one bad issue does not cost the site its search.
SiteSearchResult WriteSiteSearch(const fs::path& out, std::span<const std::string> issue_folders) {
  SiteSearchResult result;
  for (const SitePageFile& page : SearchPageFiles()) {
    result.Error = screen_export::WriteFileAtomically(out / page.Name, page.Bytes);
    if (!result.Error.empty()) return result;
  }
  screen_export::AtomicFile index(out / SearchIndexScript);
  index.Write("globalThis.QUENDRAL_SEARCH = {\"issues\": [\n");
  for (const std::string& folder : issue_folders) {
    const std::string shown = pc::PrintableText(folder);
    if (!PlainPath(folder)) {
      result.Notes.push_back(fmt::format("{}: not a folder of the site; not searched", shown));
      continue;
    }
    std::string error;
    const auto bytes = ReadWholeFile(out / folder / SearchWordsFile, error, LastLink::Refuse);
    if (!bytes) {
      result.Notes.push_back(
          fmt::format("{}: no words to search: {}", shown, pc::PrintableText(error)));
      continue;
    }
    // Text that is no JSON parses to a discarded value, which IndexLine refuses as not a words
    // file.
    const Json file = Json::parse(*bytes, nullptr, false);
    std::string why;
    const auto line = IndexLine(file, folder, result.Pages, result.TextBytes, why);
    if (!line) {
      result.Notes.push_back(fmt::format("{}/{}: {}; not searched", shown, SearchWordsFile, why));
      continue;
    }
    // The comma goes before each line but the first, and only accepted issues are counted, so a
    // skipped folder leaves no stray comma.
    index.Write(result.Issues++ == 0 ? "" : ",\n");
    // An indent of -1 writes no line breaks, and JSON escapes those inside strings, which keeps
    // each issue on one line.
    index.Write(line->dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  index.Write("\n]};\n");
  result.IndexBytes = index.BytesWritten();
  result.Error = index.Commit();
  return result;
}

}  // namespace issue_tool
