// The files of a site's search page (src/tools/issue/site_page: search.html, its script and
// its style), put into the tool when it is built, so that an installed tool has them too.
#pragma once

#include <span>
#include <string_view>

namespace issue_tool {

struct SitePageFile {
  std::string_view Name;   // its name in the site's folder
  std::string_view Bytes;  // its contents
};

std::span<const SitePageFile> SearchPageFiles();

}  // namespace issue_tool
