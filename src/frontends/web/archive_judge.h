// A ZIP chosen or dropped on the page, judged by the reader's own archive rules
// (archive/archive_entries.h): the page lists the archive's entries and unpacks them, this
// says whether the archive plays, which entries to unpack and under which names, or why it is
// refused, with the reader's messages. Built everywhere, so that the native tests check it.
//
// A listing is one entry per line, in archive order: its kind (f a file, d a folder, l a
// link, o anything else; in capitals when the entry is encrypted), its unpacked size as the
// archive states it, its name's length in bytes, and the name's bytes:
//
//   "f 4000 12 QUENDRAL.DAT\nd 0 6 ISSUE/\n"
#pragma once

#include <string>
#include <string_view>

#include "archive/archive_entries.h"

namespace web {

// The verdict as the page reads it: "refuse" and the message; "choose" and the issue
// folders' labels, a line each (choice: a place among them, or -1 for none); or "play", the
// bytes the entries it unpacks may take beyond their stated sizes before the archive is over
// the limit, the message that refuses it then, a line "f NUMBER NAME" for each entry to
// unpack and "d NAME" for each subfolder, the names in hexadecimal as they are in the folder
// (chosen holds the same):
//
//   "play\n67107760\nissue.zip: unpacks to more than 64 MiB (...)\nf 0 51...\nd 415254"
std::string JudgeArchive(std::string_view archive_name, std::string_view listing, int choice,
                         issue_archive::ChosenFolder& chosen);

}  // namespace web
