// An issue folder copied into memory, so that a read-only folder (a CD, a mounted image, a
// shared folder) plays and nothing is ever written to it. Only the entries the reader may
// open are copied, found ignoring case as the reader finds them: regular files (opened
// without following links) with their bytes, directories as empty entries; links and
// other kinds are left out. The copy is refused when the files hold more than the limit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "archive/issue_archive.h"

namespace issue_archive {

std::variant<ArchiveIssue, ArchiveError> CopyIssueFolder(const std::string& path,
                                                         std::span<const std::string_view> names,
                                                         std::uint64_t limit_bytes);

}  // namespace issue_archive
