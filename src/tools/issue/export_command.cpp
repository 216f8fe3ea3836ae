// The export and render subcommands; see export_command.h.
#include "tools/issue/export_command.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <map>

#include "export/html_writer.h"
#include "export/output_file.h"
#include "export/screen_source.h"
#include "pc/cp437.h"
#include "tools/issue/commands.h"
#include "tools/issue/issue_dir.h"
#include "tools/issue/issue_text.h"
#include "tools/issue/reading.h"
#include "tools/issue/show.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;
using screen_export::ExportItem;
using screen_export::ItemKind;

// Turns code page 437 bytes into UTF-8, one glyph per byte, so the result can be longer than the
// input: byte 0x82 becomes the two bytes of "é". The cast keeps bytes from 0x80 up from being
// taken as negative numbers.
std::string GlyphText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) text += pc::Cp437GlyphUtf8(static_cast<pc::Byte>(c));
  return text;
}

// Fits data of any length to one screen. The image starts as zeros, so 10 bytes fill the first 10
// places and the rest stay zero; bytes beyond a full screen are dropped.
pc::ScreenImage ScreenOf(std::span<const Byte> data) {
  pc::ScreenImage screen{};
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), screen.size()), screen.begin());
  return screen;
}

// Ignores case for ASCII letters in name only, so ending must be given in lower case. For
// "PIC.PNG" and ".png", 'P' is 80, plus 32 is 112, 'p'. The length test comes first because the
// index subtracts the two sizes.
bool EndsWith(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char c = name[name.size() - ending.size() + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != ending[i]) return false;
  }
  return true;
}

// Called for both export and render with the same member variables, so the two take the same look
// options. A scale outside 1 to 8, such as 0 or 9, is refused during parsing and ends as a usage
// error.
void AddLookOptions(CLI::App* app, bool& nine_dot, int& scale, bool& dos_aspect, bool& blink_off,
                    bool& animate) {
  app->add_flag("--9px", nine_dot, "9-dot cells (720x400), as the VGA text mode draws them");
  app->add_option("--scale", scale, "Whole-pixel enlargement (1 to 8)")
      ->type_name("N")
      ->check(CLI::Range(1, 8));
  app->add_flag("--dos-aspect", dos_aspect,
                "Rows stretched by 1.2 by repeating lines (400 lines become 480)");
  app->add_flag("--blink-off", blink_off, "Blinking glyphs in their hidden phase");
  app->add_flag("--animate", animate, "An animated PNG of both blink phases");
}

}  // namespace

// One pass over the records turns each drawable one into an item. With record set, the plan holds
// at most that item and no contents, index or labels. On failure error is filled and the returned
// plan is not meant for export, so callers must test error first.
screen_export::ExportPlan PlanExport(const IssueView& view, const std::string& title,
                                     std::optional<int> record, std::string& error) {
  screen_export::ExportPlan plan;
  plan.Title = title;
  const IssueWords words = ReadIssueWords(view);
  if (!record) {
    for (const ContentsWords& c : words.Contents)
      plan.Contents.push_back({c.Key, c.Label, c.Record, c.Shows, c.Title, c.Keys});
  }
  // Holds the latest list frame met so far. Each list takes a copy, so it is paired with the frame
  // set before it in script order, or with an empty one if there was none.
  std::vector<Byte> list_frame;
  for (const RecordView& r : view.Records()) {
    ExportItem item;
    item.Record = r.Number;
    const bool complete = r.Complete();
    switch (r.Opcode) {
      case issue::OpShowScreen:
        item.What = "screen";
        item.Screen = ScreenOf(r.Data);
        break;
      case issue::OpMenu:
        // A menu whose declared length is no more than one screen yields no item. The declared
        // length decides, not the number of bytes present.
        if (r.DeclaredLength <= issue::ScreenBytes) continue;
        item.What = "menu picture";
        item.Screen = ScreenOf(DecodeMenu(r).Picture);
        break;
      case issue::OpSetHelpScreen:
        item.What = "help screen";
        item.Screen = ScreenOf(r.Data);
        break;
      case issue::OpSetListFrame:
        item.What = "list frame";
        item.Screen = ScreenOf(r.Data);
        list_frame.assign(r.Data.begin(), r.Data.end());
        break;
      case issue::OpList:
        item.What = "list";
        item.Kind = ItemKind::List;
        item.Data.assign(r.Data.begin(), r.Data.end());
        item.ListFrame = list_frame;
        break;
      case issue::OpShowText:
        item.What = "text";
        item.Kind = ItemKind::Text;
        item.Data.assign(r.Data.begin(), r.Data.end());
        break;
      default:
        // Other opcodes have nothing to draw; asking for such a record by number leads to the
        // error after the loop.
        continue;
    }
    // This filter must follow the switch. With record 5 a list and its frame in record 3, record 3
    // has to pass through the switch to fill list_frame before it is skipped here.
    if (record && *record != r.Number) continue;
    // A record without words keeps its empty title and labels and is still exported.
    if (const RecordWords* w = words.Find(r.Number)) {
      item.Labels = w->Labels;
      switch (w->Kind) {
        case WordsKind::Article:
          item.Title = w->Title;
          item.Words = w->Pages;
          break;
        case WordsKind::Text:
          item.Title = w->Title;
          // Words is a list of pages, and a text counts as one page made of all its lines.
          item.Words = {w->Lines};
          break;
        case WordsKind::Picture:
        case WordsKind::Menu:
          // Pictures and menus carry their title as alternative text, not as a heading.
          item.Alt = w->Title;
          break;
      }
    }
    // A record whose data the script does not hold whole is played as the reader plays it
    // (it reports the failed read); a screen is drawn from what there is.
    if (!complete && item.Kind == ItemKind::Screen && record) {
      error = fmt::format("record {}: its data runs past the end of {}", r.Number,
                          issue::ScriptFileName);
      return plan;
    }
    if (!complete && item.Kind == ItemKind::Screen) {
      plan.Notes.push_back(fmt::format("record {}: left out: its data runs past the end of {}",
                                       r.Number, issue::ScriptFileName));
      continue;
    }
    // Reached with complete records only: this one declares less than a full screen. ScreenOf has
    // already filled the rest with zeros, and the note says so.
    if (r.Opcode == issue::OpShowScreen && r.Data.size() < issue::ScreenBytes) {
      plan.Notes.push_back(fmt::format(
          "record {}: a screen of {} bytes; the rest of it is drawn as zero bytes (the reader "
          "shows whatever its work screen held)",
          r.Number, r.Data.size()));
    }
    plan.Items.push_back(std::move(item));
  }
  if (record) {
    // Tells two failures apart: a number the issue does not have, and a record of a kind that
    // gives no item.
    if (plan.Items.empty()) {
      const RecordView* r = view.Record(*record);
      error = r == nullptr
                  ? fmt::format("no record {}: the issue has {}", *record, view.Records().size())
                  : fmt::format("record {} ({}) holds no screen or article", *record,
                                OpcodeName(r->Opcode));
    }
    return plan;
  }
  // The index lists every record, including those that gave no item above. Where the header lies
  // outside the script there is no opcode to name, so fixed text stands in and the summary stays
  // empty.
  for (const RecordView& r : view.Records()) {
    screen_export::IndexRecord line;
    line.Record = r.Number;
    line.Opcode = r.HeaderInFile ? OpcodeName(r.Opcode) : "(outside the script)";
    line.Summary = r.HeaderInFile ? SummariseRecord(r) : "";
    // Several labels may point to one record, so all of them are scanned for each. A label that
    // points to no existing record still appears in the label list below.
    for (const LabelView& label : view.Labels()) {
      if (label.Entry.Record == r.Number) line.Labels.push_back(GlyphText(label.Entry.Name));
    }
    plan.Records.push_back(std::move(line));
  }
  for (const LabelView& label : view.Labels()) {
    plan.Labels.push_back({GlyphText(label.Entry.Name), label.Entry.Record});
  }
  return plan;
}

// Runs after PlanExport and changes the plan in place. Screens are passed over; an item without a
// known path keeps the keys it had.
void AddKeyPaths(screen_export::ExportPlan& plan, const KeyPaths& paths) {
  for (ExportItem& item : plan.Items) {
    if (item.Kind == ItemKind::Screen) continue;
    if (const std::string* keys = paths.Find(item.Record)) item.Keys = *keys;
  }
  for (screen_export::ContentsEntry& entry : plan.Contents) {
    // The lookup goes by the record the entry ends up showing, not by the entry's own Record.
    if (const std::string* keys = paths.Find(entry.Shows)) entry.Keys = *keys;
  }
}

std::string PlayerUrlProblem(std::string_view url) {
  if (url.empty()) return "the player's URL is empty";
  if (url.find('#') != std::string_view::npos) {
    return "the player's URL holds a '#': give the page alone, the keys follow its '#'";
  }
  for (const char c : url) {
    // The cast matters where char is signed: byte 0xC3 would be -61 there and count as below a
    // space, refusing URLs with non-ASCII letters. As unsigned it is 195 and passes.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) {
      return "the player's URL holds white space or a control character (write it %-encoded)";
    }
  }
  return "";
}

// Both subcommands write to the same source_ and target_, which works because one run parses one
// of them. The options hold references to the members, so the object must not be copied or moved
// before parsing.
ExportCommands::ExportCommands(CLI::App& app) {
  export_ = app.add_subcommand(
      "export", "Write an issue's screens and articles as PNG pictures and HTML pages");
  export_->add_option("DIR", source_, "The issue directory or archive")->required();
  export_->add_option("OUT", target_, "The directory to write into")->required();
  AddFolderOption(export_, folder_);
  export_->add_flag("--png", png_, "PNG pictures (with --html: both; neither: both)");
  export_->add_flag("--html", html_, "HTML pages");
  auto* record = export_->add_option("--record", record_, "Only this record")->type_name("N");
  // Giving both --label and --record is refused by the parser, so Export never has to choose
  // between them.
  export_->add_option("--label", label_, "Only the record of this label")
      ->type_name("NAME")
      ->excludes(record);
  export_
      ->add_option("--player", player_,
                   "The web player's page (such as play/index.html): the contents and the "
                   "articles link to it with the keys that play to them")
      ->type_name("URL");
  AddLookOptions(export_, nine_dot_, scale_, dos_aspect_, blink_off_, animate_);
  export_->add_flag("--smallest", smallest_,
                    "PNG files compressed at zlib's best level: a few per cent smaller, "
                    "several times slower");

  render_ = app.add_subcommand("render", "Draw one screen file or one frame as PNG or HTML");
  render_
      ->add_option("FILE", source_,
                   "A 4000-byte screen file, or FRAMES.jsonl#N: frame N (from 1) of a "
                   "--snapshots file")
      ->required();
  render_->add_option("OUT", target_, "The picture or page to write: OUT.png or OUT.html")
      ->required();
  AddLookOptions(render_, nine_dot_, scale_, dos_aspect_, blink_off_, animate_);
  render_->add_flag("--smallest", smallest_, "The PNG file compressed at zlib's best level");
  // Offered by render alone, since an issue's screens are exported without this choice.
  render_->add_flag("--bright-background", bright_background_,
                    "Attribute bit 7 is a bright background (default for a screen file: blink)");
}

// Must be called after the parse, as parsed() is false until then.
std::optional<int> ExportCommands::Run(std::ostream& out, std::ostream& err,
                                       std::ostream* progress) const {
  if (export_->parsed()) return Export(out, err, progress);
  if (render_->parsed()) return Render(out, err);
  return std::nullopt;
}

// Gathers the look flags for both subcommands. --blink-off is turned round into BlinkVisible.
// bright_background_ is missing here because it belongs to the screen's look, which Render sets
// itself.
screen_export::RenderOptions ExportCommands::Look() const {
  screen_export::RenderOptions options;
  options.Raster.NineDot = nine_dot_;
  options.Raster.Scale = scale_;
  options.Raster.DosAspect = dos_aspect_;
  options.Raster.BlinkVisible = !blink_off_;
  options.Animate = animate_;
  options.Compression =
      smallest_ ? screen_export::PngCompression::Smallest : screen_export::PngCompression::Fast;
  return options;
}

int ExportCommands::Export(std::ostream& out, std::ostream& err, std::ostream* progress) const {
  // The URL is tested before anything is loaded: it is a mistake in the command line, so the
  // status is 64 and not 1.
  if (player_) {
    if (const std::string problem = PlayerUrlProblem(*player_); !problem.empty()) {
      err << "quendral-issue: --player: " << problem << "\n";
      return ExitUsage;
    }
  }
  const LoadedIssue loaded = LoadIssue(source_, folder_);
  if (!loaded.Error.empty()) {
    err << "quendral-issue: " << loaded.Error << "\n";
    return ExitProblems;
  }
  const IssueView view(loaded.Files);
  std::optional<int> record = record_;
  if (label_) {
    const LabelView* label = view.Find(*label_);
    if (label == nullptr) {
      err << "quendral-issue: no label " << GlyphText(*label_) << " in " << source_ << "\n";
      return ExitProblems;
    }
    // What the reader shows after a jump there.
    const auto shown = ShownAfterJump(view, *label_);
    // The result is either a record number or the reason why nothing is shown. The record exported
    // is the one on screen after the jump, which need not be the one the label points to.
    if (const auto* why = std::get_if<std::string>(&shown)) {
      err << "quendral-issue: after a jump to " << GlyphText(*label_) << ": " << *why << "\n";
      return ExitProblems;
    }
    record = std::get<int>(shown);
  }
  std::string error;
  // The title uses the last part of the path: "issues/7" gives "Issue 7".
  const std::string title = "Issue " + fs::path(source_).lexically_normal().filename().string();
  screen_export::ExportPlan plan = PlanExport(view, GlyphText(title), record, error);
  if (!error.empty()) {
    err << "quendral-issue: " << error << "\n";
    return ExitProblems;
  }
  screen_export::ExportOptions options;
  if (player_) {
    // The key paths are searched for only when there is a player to link to.
    AddKeyPaths(plan, FindKeyPaths(loaded.Files));
    options.PlayerUrl = *player_;
  }
  options.Render = Look();
  // With neither flag both are true, and with both flags as well; --png alone gives true and
  // false, --html alone false and true.
  options.Png = png_ || !html_;
  options.Html = html_ || !png_;
  screen_export::ExportProgress count;
  // count stays empty without a terminal. The carriage return rewrites the same line for each
  // record, and the flush is needed because no newline follows.
  if (progress != nullptr) {
    count = [progress](std::size_t done, std::size_t total) {
      *progress << fmt::format("\rexporting record {} of {}", done, total) << std::flush;
    };
  }
  const screen_export::ExportResult result = ExportIssue(plan, target_, options, count);
  // Ends the counter's line so that the messages below start on a fresh one.
  if (progress != nullptr && !plan.Items.empty()) *progress << "\n";
  // Notes are printed before the error test, so they are seen even when the export fails.
  for (const std::string& note : result.Notes) err << "quendral-issue: " << note << "\n";
  if (!result.Error.empty()) {
    err << "quendral-issue: " << result.Error << "\n";
    return ExitProblems;
  }
  out << fmt::format("exported {} record{} of {} into {} ({} files)\n", plan.Items.size(),
                     plan.Items.size() == 1 ? "" : "s", source_, target_, result.FilesWritten);
  return ExitOk;
}

int ExportCommands::Render(std::ostream& out, std::ostream& err) const {
  // The output's ending picks the format, in either case of letters, so OUT.PNG is a picture. It
  // is settled before the source is read; any other ending is a usage error.
  const bool png = EndsWith(target_, ".png");
  if (!png && !EndsWith(target_, ".html") && !EndsWith(target_, ".htm")) {
    err << "quendral-issue: " << target_ << ": the output must end in .png or .html\n";
    return ExitUsage;
  }
  auto loaded = screen_export::LoadScreenSource(source_);
  if (const auto* error = std::get_if<std::string>(&loaded)) {
    err << "quendral-issue: " << *error << "\n";
    return ExitProblems;
  }
  const auto& screen = std::get<screen_export::SourceScreen>(loaded);
  // A source that brings its own look keeps it, otherwise the default applies. The flag can only
  // turn bright backgrounds on, never off.
  pc::ScreenLook look = screen.Look.value_or(pc::ScreenLook{});
  if (bright_background_) look.BrightBackground = true;
  const screen_export::RenderOptions options = Look();
  std::string error;
  if (png) {
    const auto bytes = screen_export::ScreenPng(screen.Video, look, options, error);
    // The file is written only when drawing succeeded, so a failed drawing leaves an existing
    // target alone. Both branches leave their outcome in error for the shared test below.
    if (error.empty()) error = screen_export::WriteFileAtomically(target_, bytes);
  } else {
    screen_export::HtmlOptions html;
    html.NineDot = options.Raster.NineDot;
    html.Scale = options.Raster.Scale;
    html.Title = GlyphText(fs::path(source_).filename().string());
    // The page writer takes a span of screens; here it gets a span of length one over this local
    // object.
    const screen_export::HtmlScreen page{screen.Video, look, "", "", {}};
    error = screen_export::WriteFileAtomically(target_, ScreensHtml({&page, 1}, html));
  }
  if (!error.empty()) {
    err << "quendral-issue: " << error << "\n";
    return ExitProblems;
  }
  out << "rendered " << source_ << " into " << target_ << "\n";
  return ExitOk;
}

}  // namespace issue_tool
