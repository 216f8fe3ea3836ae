#include "frontends/terminal/terminal_frontend.h"

namespace terminal {

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(std::string& why_not) {
  why_not = "the terminal front-end is not built yet";
  return nullptr;
}

}  // namespace terminal
