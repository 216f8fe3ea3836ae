// The twin and the builds with the sanitizers: every run is played here (twin.h).
#include "app/quendral/twin.h"

namespace quendral_app {

std::optional<int> HandOffIfNeeded(const SharedLibraryNeeds&, char**) {
  return std::nullopt;
}

std::variant<issue_archive::ArchiveIssue, issue_archive::ArchiveError> OpenArchive(
    const std::string& path, const issue_archive::ArchiveOptions& options) {
  return issue_archive::OpenIssueArchive(path, options);
}

}  // namespace quendral_app
