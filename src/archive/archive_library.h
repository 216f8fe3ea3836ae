// libarchive, loaded the first time an archive is opened, so that a reader playing a folder
// never loads it nor the dozen libraries it pulls in (XML, Unicode, compressors). The
// functions the archive reader uses are looked up once and kept for the process's life.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace issue_archive {

struct ArchiveLibrary {
  decltype(&::archive_read_new) read_new = nullptr;
  decltype(&::archive_read_free) read_free = nullptr;
  decltype(&::archive_read_support_filter_all) read_support_filter_all = nullptr;
  decltype(&::archive_read_support_format_7zip) read_support_format_7zip = nullptr;
  decltype(&::archive_read_support_format_ar) read_support_format_ar = nullptr;
  decltype(&::archive_read_support_format_cab) read_support_format_cab = nullptr;
  decltype(&::archive_read_support_format_cpio) read_support_format_cpio = nullptr;
  decltype(&::archive_read_support_format_iso9660) read_support_format_iso9660 = nullptr;
  decltype(&::archive_read_support_format_lha) read_support_format_lha = nullptr;
  decltype(&::archive_read_support_format_rar) read_support_format_rar = nullptr;
  decltype(&::archive_read_support_format_rar5) read_support_format_rar5 = nullptr;
  decltype(&::archive_read_support_format_tar) read_support_format_tar = nullptr;
  decltype(&::archive_read_support_format_xar) read_support_format_xar = nullptr;
  decltype(&::archive_read_support_format_zip) read_support_format_zip = nullptr;
  decltype(&::archive_read_open_filename) read_open_filename = nullptr;
  decltype(&::archive_read_next_header) read_next_header = nullptr;
  decltype(&::archive_read_data) read_data = nullptr;
  decltype(&::archive_read_data_skip) read_data_skip = nullptr;
  decltype(&::archive_error_string) error_string = nullptr;
  decltype(&::archive_entry_pathname) entry_pathname = nullptr;
  decltype(&::archive_entry_is_encrypted) entry_is_encrypted = nullptr;
  decltype(&::archive_entry_filetype) entry_filetype = nullptr;
  decltype(&::archive_entry_hardlink) entry_hardlink = nullptr;
  decltype(&::archive_entry_size_is_set) entry_size_is_set = nullptr;
  decltype(&::archive_entry_size) entry_size = nullptr;
};

// The library, loaded on the first call; nullptr with the reason in why_not when it cannot
// be loaded (the reason stays the same for later calls).
const ArchiveLibrary* LoadArchiveLibrary(std::string& why_not);

}  // namespace issue_archive
