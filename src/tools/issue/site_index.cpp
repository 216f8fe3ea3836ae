// The site's front page; see site_index.h.
#include "tools/issue/site_index.h"

#include <fmt/format.h>

#include <optional>

#include "export/html_text.h"
#include "pc/printable_text.h"
#include "tools/issue/site_issue.h"

namespace issue_tool {
namespace {

using screen_export::EscapeHtml;

// Builds the front page as one string, with its style and filter script inline. SiteIndexHtml
// writes the head and the form, then adds one list item per entry in the order given. EntryHtml
// reads each issue's summary from disk, so the issue folders must be in place before the page is
// made. Names, titles and link texts are made printable and then escaped for HTML. The filter form
// starts hidden and the script reveals it, so without scripts the page is simply the full list.
constexpr std::string_view PageStyle =
    "html{background:#000;color:#ccc;font:15px/1.45 sans-serif}\n"
    "body{margin:0 auto;max-width:70em;padding:0 1em}\n"
    "a{color:#55ffff}\n"
    "ul.issues{list-style:none;padding:0;display:grid;"
    "grid-template-columns:repeat(auto-fill,minmax(18em,1fr));gap:1.2em}\n"
    "li.issue{border:1px solid #555;padding:.6em .8em}\n"
    "li.issue h2{font-size:1.1em;margin:0 0 .4em;overflow-wrap:anywhere;color:#fff}\n"
    "li.issue img{display:block;border:1px solid #333}\n"
    ".reason{color:#ff7777;overflow-wrap:anywhere}\n"
    "ul.links,ul.articles{padding-left:1.2em;margin:.3em 0}\n"
    "input{font:inherit}\n";

// Shows each entry whose name holds what the filter box holds; from disk as well as served.
constexpr std::string_view FilterScript = R"(<script>
(function () {
  var form = document.getElementById('filter-form');
  var box = document.getElementById('filter');
  var entries = document.querySelectorAll('#issues > li');
  var none = document.getElementById('no-match');
  var count = document.getElementById('shown');
  form.hidden = false;
  form.addEventListener('submit', function (e) { e.preventDefault(); });
  box.addEventListener('input', function () {
    var words = box.value.toLowerCase().split(/\s+/).filter(Boolean);
    var shown = 0;
    entries.forEach(function (li) {
      var name = li.getAttribute('data-name').toLowerCase();
      var match = words.every(function (w) { return name.indexOf(w) >= 0; });
      li.hidden = !match;
      if (match) shown++;
    });
    none.hidden = shown !== 0;
    count.textContent = shown + ' of ' + entries.length + ' issues shown';
  });
})();
</script>
)";

// href is relative to the issue's folder: slug a1 with issue.md gives issues/a1/issue.md, which
// resolves from the page's own folder. The text is escaped here, so pass it plain, not as markup.
std::string Link(const std::string& slug, const std::string& href, const std::string& text) {
  return fmt::format("<a href=\"issues/{}/{}\">{}</a>", EscapeHtml(slug), EscapeHtml(href),
                     EscapeHtml(text));
}

std::string EntryHtml(const std::filesystem::path& out, const SiteIndexEntry& entry) {
  const std::string name = pc::PrintableText(entry.Name);
  std::optional<IssueSummary> summary;
  // An entry that comes with an error has no folder to read, so it is shown with its name and
  // reason only.
  if (entry.Error.empty()) summary = ReadSummary(out / "issues" / entry.Slug);
  std::string error = entry.Error;
  if (error.empty() && !summary) error = "the issue's summary is missing";
  // The summary's own error wins, but the summary is kept: a broken issue still shows whatever
  // thumbnail, pages and files it lists.
  if (summary && !summary->Error.empty()) error = pc::PrintableText(summary->Error);

  // data-name holds the text the filter script compares with, so it must carry the same name as
  // the heading.
  std::string html =
      fmt::format("<li class=\"issue{}\" data-name=\"{}\">\n<h2>{}</h2>\n",
                  error.empty() ? "" : " broken", EscapeHtml(name), EscapeHtml(name));
  if (!error.empty())
    html += fmt::format("<p class=\"reason\">Not made: {}</p>\n", EscapeHtml(error));
  if (summary) {
    const std::string& slug = entry.Slug;
    if (!summary->Thumbnail.empty()) {
      std::string img = fmt::format(
          "<img src=\"issues/{}/{}\" alt=\"The first screen of {}\" width=\"160\" "
          "height=\"100\" loading=\"lazy\">",
          EscapeHtml(slug), EscapeHtml(summary->Thumbnail), EscapeHtml(name));
      if (!summary->Contents.empty()) {
        // Link is not used here because it would escape the img tag, which is already finished
        // HTML.
        img = fmt::format("<a href=\"issues/{}/{}\">{}</a>", EscapeHtml(slug),
                          EscapeHtml(summary->Contents), img);
      }
      html += img + "\n";
    }
    if (error.empty()) {
      html += fmt::format("<p>{} article{}</p>\n", summary->Articles,
                          summary->Articles == 1 ? "" : "s");
    }
    html += "<ul class=\"links\">\n";
    if (!summary->Contents.empty())
      html += "<li>" + Link(slug, summary->Contents, "Contents") + "</li>\n";
    if (!summary->Player.empty())
      html += "<li>" + Link(slug, summary->Player, "Play in the browser") + "</li>\n";
    // These two names are fixed here and not taken from the summary, so they must match what is
    // written into an issue's folder. A broken issue gets no such links.
    if (error.empty()) {
      html += "<li>Words: " + Link(slug, "issue.md", "Markdown") + ", " +
              Link(slug, "issue.json", "JSON") + "</li>\n";
    }
    if (!summary->Files.empty()) {
      html += "<li>Files:";
      for (std::size_t i = 0; i < summary->Files.size(); ++i) {
        // The first file follows a space and the later ones a comma, giving "Files: a, b".
        html += (i == 0 ? " " : ", ") +
                Link(slug, summary->Files[i].Href, pc::PrintableText(summary->Files[i].Text));
      }
      html += "</li>\n";
    }
    html += "</ul>\n";
    // The articles sit in a details element, closed until the reader opens it, so a long list does
    // not stretch the grid.
    if (!summary->ArticleLinks.empty()) {
      html += "<details>\n<summary>Articles</summary>\n<ul class=\"articles\">\n";
      for (const SiteLink& link : summary->ArticleLinks)
        html += "<li>" + Link(slug, link.Href, pc::PrintableText(link.Text)) + "</li>\n";
      html += "</ul>\n</details>\n";
    }
  }
  return html + "</li>\n";
}

}  // namespace

std::string SiteIndexHtml(const std::filesystem::path& out, const std::string& title,
                          const std::vector<SiteIndexEntry>& entries) {
  // Escaped once and used twice, as the page title and as the main heading.
  const std::string heading = EscapeHtml(pc::PrintableText(title));
  // The style goes in as an argument because its braces would be read as replacement fields if it
  // were part of the format string.
  std::string html = fmt::format(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>{0}</title>\n<style>\n{1}</style>\n</head>\n<body>\n<header>\n<h1>{0}</h1>\n"
      "<p>{2} issue{3}. <a href=\"search.html\">Search the articles</a></p>\n"
      "<form id=\"filter-form\" role=\"search\" hidden>\n"
      "<label for=\"filter\">Filter the issues by name</label>\n"
      "<input type=\"search\" id=\"filter\" autocomplete=\"off\">\n"
      "<span id=\"shown\" aria-live=\"polite\"></span>\n</form>\n</header>\n<main>\n"
      "<ul class=\"issues\" id=\"issues\">\n",
      heading, PageStyle, entries.size(), entries.size() == 1 ? "" : "s");
  for (const SiteIndexEntry& entry : entries) html += EntryHtml(out, entry);
  html += "</ul>\n<p id=\"no-match\" hidden>No issue matches the filter.</p>\n</main>\n";
  // Appended after the list because the script looks up the entries as soon as it runs. Typing
  // "may 9" shows the names that hold both "may" and "9", in either order and any case.
  html += FilterScript;
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace issue_tool
