// The text subcommand; see text_command.h.
#include "tools/issue/text_command.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "export/output_file.h"
#include "pc/printable_text.h"
#include "tools/issue/commands.h"
#include "tools/issue/issue_dir.h"
#include "tools/issue/key_paths.h"

namespace issue_tool {
namespace {

// The names are the values of "kind" in the JSON output, so changing one changes that format.
std::string KindName(WordsKind kind) {
  switch (kind) {
    case WordsKind::Picture:
      return "picture";
    case WordsKind::Text:
      return "text";
    case WordsKind::Menu:
      return "menu";
    case WordsKind::Article:
      return "article";
  }
  return "";
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : std::string(between)) + part;
  return text;
}

// Shared by Txt and Md, so the text is plain and Md escapes the result as a whole. Pictures and
// menus get no title here even when they have one.
std::string Heading(const RecordWords& r) {
  std::string heading = fmt::format("Record {}: {}", r.Record, r.What);
  if (!r.Title.empty() && r.Kind != WordsKind::Picture && r.Kind != WordsKind::Menu)
    heading += ", " + r.Title;
  if (!r.Labels.empty()) heading += " (labels: " + Joined(r.Labels, ", ") + ")";
  return heading;
}

// A block of lines in Markdown: a fence longer than any run of backticks in the lines.
std::string Fenced(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (const std::string& line : lines) {
    std::size_t run = 0;
    for (const char c : line) {
      // The run starts again at 0 on any other character and on a new line. If the longest is 3,
      // the fence gets 4 backticks; with none in the text it gets the minimum of 3.
      run = c == '`' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  std::string block = fence + "text\n";
  for (const std::string& line : lines) block += line + "\n";
  return block + fence + "\n";
}

// Markdown text outside blocks: characters that would be markup, escaped.
std::string MdText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // The backslash is in the set itself, so one in the text cannot turn into an escape: "[a]"
    // becomes "\[a\]" and "\" becomes "\\". The set is ASCII only, so the bytes of longer UTF-8
    // characters pass through unchanged.
    if (std::string_view("\\`*_{}[]()<>#+-.!|~&").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Writes the contents, then the records in reading order, then the problems of the issue as a
// whole. Contents and problems get a heading only when there are some.
std::string Txt(const IssueWords& words, const std::string& name) {
  std::string out = fmt::format("Issue {}\n", name);
  if (!words.Contents.empty()) {
    out += "\nContents\n";
    for (const ContentsWords& c : words.Contents) {
      out += fmt::format("  {}  {} (label {}, record {})\n", c.Key,
                         c.Title.empty() ? c.Label : c.Title, c.Label, c.Record);
    }
  }
  for (const int number : words.ReadingOrder) {
    // Find's result is used without a test, so each number in ReadingOrder must be that of a
    // record in words. Md relies on the same.
    const RecordWords& r = *words.Find(number);
    out += "\n== " + Heading(r) + " ==\n";
    // Problems stand before the words of their record, and what could be read of it still follows.
    for (const std::string& problem : r.Problems) out += "problem: " + problem + "\n";
    switch (r.Kind) {
      case WordsKind::Picture:
      case WordsKind::Text:
        for (const std::string& line : r.Lines) out += line + "\n";
        break;
      // A menu has two parts: the lines of its picture, then the choices with the record each
      // leads to.
      case WordsKind::Menu:
        for (const std::string& line : r.Lines) out += line + "\n";
        out += "-- choices --\n";
        for (const ChoiceWords& c : r.Choices)
          out += fmt::format("{}  {} -> record {}\n", c.Key, c.Label, c.Record);
        break;
      case WordsKind::Article:
        for (std::size_t k = 0; k < r.Pages.size(); ++k) {
          out += fmt::format("-- page {} of {} --\n", k + 1, r.Pages.size());
          for (const std::string& line : r.Pages[k]) out += line + "\n";
        }
        out += "-- returns to " + r.Return + " --\n";
        break;
    }
  }
  if (!words.Problems.empty()) {
    out += "\nProblems\n";
    for (const std::string& problem : words.Problems) out += "  " + problem + "\n";
  }
  return out;
}

// Has the same order and fallbacks as Txt. Words outside fences go through MdText; lines inside
// fences stay raw, because Markdown reads no escapes there and the backslashes would show.
std::string Md(const IssueWords& words, const std::string& name) {
  std::string out = fmt::format("# Issue {}\n", MdText(name));
  if (!words.Contents.empty()) {
    out += "\n## Contents\n\n";
    for (const ContentsWords& c : words.Contents) {
      const std::string title = MdText(c.Title.empty() ? c.Label : c.Title);
      // The title becomes a link only when Shows is not 0 and Find knows the record; otherwise it
      // stands as plain text.
      const std::string linked = c.Shows != 0 && words.Find(c.Shows) != nullptr
                                     ? fmt::format("[{}](#record-{})", title, c.Shows)
                                     : title;
      out += fmt::format("- **{}** {} (label {}, record {})\n", MdText(c.Key), linked,
                         MdText(c.Label), c.Record);
    }
  }
  for (const int number : words.ReadingOrder) {
    const RecordWords& r = *words.Find(number);
    // The explicit id is the target of the #record-N links in the contents and the menu choices.
    // It spares them the ids that renderers derive from headings in differing ways, so the two
    // spellings must stay the same.
    out += fmt::format("\n<a id=\"record-{}\"></a>\n\n## {}\n\n", r.Record, MdText(Heading(r)));
    for (const std::string& problem : r.Problems) out += "**Problem:** " + MdText(problem) + "\n\n";
    switch (r.Kind) {
      case WordsKind::Picture:
      case WordsKind::Text:
        if (!r.Lines.empty()) out += Fenced(r.Lines);
        break;
      case WordsKind::Menu:
        // The extra line end leaves a blank line between the fence and the list of choices.
        if (!r.Lines.empty()) out += Fenced(r.Lines) + "\n";
        for (const ChoiceWords& c : r.Choices) {
          out += fmt::format("- **{}** {} → [record {}](#record-{})\n", MdText(c.Key),
                             MdText(c.Label), c.Record, c.Record);
        }
        break;
      case WordsKind::Article:
        for (std::size_t k = 0; k < r.Pages.size(); ++k) {
          out += fmt::format("### Page {} of {}\n\n", k + 1, r.Pages.size());
          out += Fenced(r.Pages[k]) + "\n";
        }
        out += "Returns to " + MdText(r.Return) + ".\n";
        break;
    }
  }
  if (!words.Problems.empty()) {
    out += "\n## Problems\n\n";
    for (const std::string& problem : words.Problems) out += "- " + MdText(problem) + "\n";
  }
  return out;
}

// ordered_json writes members in the order they are set, where the default json type would sort
// them by name, so the order of the statements here is the order in the output.
std::string Json(const IssueWords& words, const std::string& name) {
  nlohmann::ordered_json j;
  j["issue"] = name;
  // Set to an array before the loop, so that an issue without contents gives [] rather than null.
  // The same holds for "records" and "choices".
  j["contents"] = nlohmann::ordered_json::array();
  for (const ContentsWords& c : words.Contents) {
    nlohmann::ordered_json entry = {
        {"key", c.Key}, {"label", c.Label}, {"record", c.Record}, {"title", c.Title}};
    // "keys" is left out when there is no value, so a consumer must treat it as optional. The
    // title is written as it is, even when empty, without the fallback to the label that Txt and
    // Md have.
    if (c.Keys) entry["keys"] = *c.Keys;
    j["contents"].push_back(std::move(entry));
  }
  j["records"] = nlohmann::ordered_json::array();
  // Goes through Records, not ReadingOrder as Txt and Md do; the reading order is given on its own
  // as a list of numbers further down.
  for (const RecordWords& r : words.Records) {
    nlohmann::ordered_json record;
    record["record"] = r.Record;
    record["labels"] = r.Labels;
    record["kind"] = KindName(r.Kind);
    record["what"] = r.What;
    switch (r.Kind) {
      case WordsKind::Picture:
      case WordsKind::Text:
        // Texts and pictures are one string with line feeds between the lines, while an article's
        // pages stay arrays of lines.
        record["text"] = Joined(r.Lines, "\n");
        break;
      case WordsKind::Menu:
        record["choices"] = nlohmann::ordered_json::array();
        for (const ChoiceWords& c : r.Choices)
          record["choices"].push_back({{"key", c.Key}, {"label", c.Label}, {"record", c.Record}});
        record["picture_text"] = Joined(r.Lines, "\n");
        break;
      case WordsKind::Article:
        record["title"] = r.Title;
        record["pages"] = r.Pages;
        record["return"] = r.Return;
        break;
    }
    if (r.Keys) record["keys"] = *r.Keys;
    if (!r.Problems.empty()) record["problems"] = r.Problems;
    j["records"].push_back(std::move(record));
  }
  j["reading_order"] = words.ReadingOrder;
  if (!words.Problems.empty()) j["problems"] = words.Problems;
  // dump throws on a string that is not valid UTF-8, so the name and the words must be UTF-8 by
  // now.
  return j.dump(2) + "\n";
}

}  // namespace

std::string FormatIssueWords(const IssueWords& words, const std::string& name, TextFormat format) {
  switch (format) {
    case TextFormat::Md:
      return Md(words, name);
    case TextFormat::Json:
      return Json(words, name);
    case TextFormat::Txt:
      // Txt leaves the switch for the return below, which also serves a value outside the enum.
      break;
  }
  return Txt(words, name);
}

// The options keep references to the members of args, so args must live until the command line has
// been parsed. IsMember rejects other formats at that point, which is why RunTextCommand need not
// report an unknown one.
CLI::App* AddTextCommand(CLI::App& app, TextArgs& args) {
  CLI::App* text = app.add_subcommand(
      "text", "Write an issue's words: contents, articles page by page, texts, pictures, menus");
  text->add_option("DIR", args.Issue, "The issue directory or archive")->required();
  text->add_option("--format", args.Format, "txt (default), md or json")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"txt", "md", "json"}));
  text->add_option("--output", args.Output, "The file to write (default: standard output)")
      ->type_name("FILE");
  AddFolderOption(text, args.Folder);
  text->footer(
      "The words as the reader shows them, in reading order; docs/text.md describes the "
      "formats. Records the reader could not play are named; the status is then 1.");
  return text;
}

int RunTextCommand(const TextArgs& args, std::ostream& out, std::ostream& err) {
  const LoadedIssue loaded = LoadIssue(args.Issue, args.Folder);
  // An issue that cannot be loaded ends the command before anything is written to out or to the
  // output file.
  if (!loaded.Error.empty()) {
    err << "quendral-issue: " << pc::PrintableText(loaded.Error) << "\n";
    return ExitProblems;
  }
  const IssueView view(loaded.Files);
  IssueWords words = ReadIssueWords(view);
  // Has to come before FormatIssueWords, which takes the words as they are. Of the three formats,
  // only JSON writes the Keys members.
  AttachKeyPaths(words, FindKeyPaths(loaded.Files));
  const TextFormat format = args.Format == "md"     ? TextFormat::Md
                            : args.Format == "json" ? TextFormat::Json
                                                    : TextFormat::Txt;
  // "mags/issue5" gives "issue5". With a trailing slash the last component is empty, and the
  // argument as typed is used instead.
  const std::string name =
      pc::PrintableText(std::filesystem::path(args.Issue).lexically_normal().filename().string());
  const std::string text = FormatIssueWords(words, name.empty() ? args.Issue : name, format);
  // Problems go to the error stream as well as into the text, so they are seen even when the
  // output goes to a file.
  for (const std::string& problem : words.Problems) err << "quendral-issue: " << problem << "\n";
  // The text is complete before this point, so nothing is written in part while formatting.
  // WriteFileAtomically returns a message, empty on success.
  if (args.Output.empty()) {
    out << text;
  } else if (const std::string error = screen_export::WriteFileAtomically(args.Output, text);
             !error.empty()) {
    err << "quendral-issue: " << pc::PrintableText(error) << "\n";
    return ExitProblems;
  }
  // Problems do not hold back the output; they only change the exit status.
  return words.Problems.empty() ? ExitOk : ExitProblems;
}

}  // namespace issue_tool
