// The reader is built two ways from the same code. Linked whole (the quendral that is
// installed), a start maps no shared library and costs about what a program that writes one
// screen costs. Such a program cannot load shared libraries, and two kinds of run need them:
// an issue in an archive (read through libarchive, loaded when an archive is opened) and a
// terminal whose character set is neither UTF-8 nor ASCII (iconv loads a module to convert
// it). The reader linked whole hands those runs, before it reads anything, to its twin: the
// same reader linked against the system's libraries, installed at TwinFromReader from the
// reader's own file (libexec/quendral/quendral beside bin/). The twin, and a build with the
// sanitizers (which have no whole form), play every run themselves.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "archive/issue_archive.h"

namespace quendral_app {

struct SharedLibraryNeeds {
  std::string Archive;           // the archive that holds the issue, or "" for a folder
  std::string ConvertedCharset;  // the terminal's character set, when it is converted
};

// Nothing, where this build plays the run itself. Otherwise the process becomes the twin
// (the same arguments and environment) and this returns only when that failed: the exit
// status, after a line on standard error that says what could not be started and why.
std::optional<int> HandOffIfNeeded(const SharedLibraryNeeds& needs, char** argv);

// The issue in the archive at path. Only a build that plays archive runs itself reads it;
// the reader linked whole has handed them to its twin and answers with an error.
std::variant<issue_archive::ArchiveIssue, issue_archive::ArchiveError> OpenArchive(
    const std::string& path, const issue_archive::ArchiveOptions& options);

}  // namespace quendral_app
