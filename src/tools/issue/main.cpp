// quendral-issue: the issue tools' command line; all of the work is in quendral_issue_tool.
#include <iostream>

#include "pc/file_size_signal.h"
#include "tools/issue/commands.h"

int main(int argc, char** argv) {
  // A file that cannot grow past the size limit is reported by the write that fails.
  pc::FailWritesPastTheFileSizeLimit();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return issue_tool::RunTool(args, std::cout, std::cerr);
}
