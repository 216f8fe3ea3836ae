// The layout of an option's help line; see help_line.h.
#include "cli/help_line.h"

namespace cli {

std::string HelpLine(std::string_view name, std::string_view description, std::size_t width) {
  std::string line = "  ";
  line += name;
  const bool name_reaches_column = line.size() >= width;
  if (!name_reaches_column) line.append(width - line.size(), ' ');
  if (!description.empty()) {
    if (name_reaches_column) {
      line += '\n';
      line.append(width, ' ');
    }
    for (char c : description) {
      line += c;
      if (c == '\n') line.append(width, ' ');
    }
  }
  line += '\n';
  return line;
}

}  // namespace cli
