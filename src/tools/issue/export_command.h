// The export and render subcommands of quendral-issue: their command lines, and the plan
// of what an issue holds to export (its screens and articles, read by the reader's rules
// through IssueView) handed to the export library, which draws and writes it.
//
//   quendral-issue export DIR OUT [--png] [--html] [--record N | --label NAME] [--player URL]
//                         [look options]
//   quendral-issue render FILE|FILE#N OUT.png|OUT.html [look options]
//   look options: --9px --scale N --dos-aspect --blink-off --animate --bright-background
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "export/issue_export.h"
#include "tools/issue/issue_view.h"
#include "tools/issue/key_paths.h"

namespace CLI {
class App;
}

namespace issue_tool {

// What an issue holds to export: every screen and article, or only record (when given),
// with the index listing for a whole export. error is set when record is not one to export.
screen_export::ExportPlan PlanExport(const IssueView& view, const std::string& title,
                                     std::optional<int> record, std::string& error);

// Gives the plan's articles and contents entries the keys that play to them (key_paths.h),
// for links into the web player.
void AddKeyPaths(screen_export::ExportPlan& plan, const KeyPaths& paths);

// Why url cannot be a player page to link to (a '#' of its own, white space, a control
// character); empty when it can.
std::string PlayerUrlProblem(std::string_view url);

class ExportCommands {
 public:
  // Adds the two subcommands to app.
  explicit ExportCommands(CLI::App& app);
  // Runs the subcommand that was parsed; nullopt when it was neither of them. progress,
  // when given, gets a line that counts the records exported (for a terminal).
  std::optional<int> Run(std::ostream& out, std::ostream& err, std::ostream* progress) const;

 private:
  int Export(std::ostream& out, std::ostream& err, std::ostream* progress) const;
  int Render(std::ostream& out, std::ostream& err) const;
  screen_export::RenderOptions Look() const;

  CLI::App* export_ = nullptr;
  CLI::App* render_ = nullptr;
  std::string source_;
  std::optional<std::string> folder_;
  std::string target_;
  bool png_ = false;
  bool html_ = false;
  std::optional<int> record_;
  std::optional<std::string> label_;
  std::optional<std::string> player_;
  bool nine_dot_ = false;
  int scale_ = 1;
  bool dos_aspect_ = false;
  bool blink_off_ = false;
  bool animate_ = false;
  bool smallest_ = false;
  bool bright_background_ = false;
};

}  // namespace issue_tool
