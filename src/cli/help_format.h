// The programs' --help in one plain form: the description, one usage line, then each
// option with the name of its value only (no type names, ranges, "REQUIRED" or
// "Excludes" notes of the option library), then the footer.
//
//   Usage: quendral-issue render [OPTIONS] FILE OUT
//     --scale N       Whole-pixel enlargement
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

namespace cli {

class PlainHelp : public CLI::Formatter {
 public:
  // usage: the top command's usage line after "Usage: " (empty: the one the option library
  // makes from the options); subcommands always get the made one.
  explicit PlainHelp(std::string usage = {});

  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_option(const CLI::Option* opt, bool is_positional) const override;
  std::string make_option_opts(const CLI::Option* opt) const override;

 private:
  std::string usage_;
};

// Gives app (and the subcommands added to it afterwards) the plain help.
void UsePlainHelp(CLI::App& app, std::string usage = {});

}  // namespace cli
