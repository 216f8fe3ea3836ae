// Makes the search tests' site (search_fixture.h) in a new folder, for the browser test of
// the search page: search_site_maker OUT. Prints the index's figures.
#include <iostream>

#include "search_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: search_site_maker OUT\n";
    return 64;
  }
  const issue_tool::SiteSearchResult result = search_test::MakeSearchSite(argv[1]);
  for (const std::string& note : result.Notes) std::cerr << "note: " << note << "\n";
  if (!result.Error.empty()) {
    std::cerr << result.Error << "\n";
    return 1;
  }
  std::cout << result.Issues << " issues, " << result.Pages << " pages: index " << result.IndexBytes
            << " bytes for " << result.TextBytes << " bytes of text\n";
  return 0;
}
