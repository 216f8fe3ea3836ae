// The plain help layout; see help_format.h.
#include "cli/help_format.h"

#include "cli/help_line.h"

namespace cli {

PlainHelp::PlainHelp(std::string usage) : usage_(std::move(usage)) {
  column_width(HelpColumnWidth);
}

std::string PlainHelp::make_usage(const CLI::App* app, std::string name) const {
  if (!usage_.empty() && app->get_parent() == nullptr) return "Usage: " + usage_ + "\n";
  return CLI::Formatter::make_usage(app, std::move(name));
}

std::string PlainHelp::make_option(const CLI::Option* opt, bool is_positional) const {
  return HelpLine(make_option_name(opt, is_positional) + make_option_opts(opt),
                  make_option_desc(opt), get_column_width());
}

std::string PlainHelp::make_option_opts(const CLI::Option* opt) const {
  // A positional is its own name; a flag takes no value.
  if (opt->get_positional() || opt->get_type_size() == 0) return "";
  // The type name carries the checks' descriptions after a colon: "N:INT in [1 - 8]".
  const std::string type = opt->get_type_name();
  std::string opts = " ";
  opts.append(type, 0, type.find(':'));
  return opts;
}

void UsePlainHelp(CLI::App& app, std::string usage) {
  app.formatter(std::make_shared<PlainHelp>(std::move(usage)));
}

}  // namespace cli
