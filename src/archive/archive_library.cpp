// Loading libarchive; see archive_library.h.
#include "archive/archive_library.h"

#include <dlfcn.h>

namespace issue_archive {
namespace {

// The outcome of the one loading attempt: Library may be used only when Ok is true, and WhyNot is
// filled only when it is false.
struct Loaded {
  ArchiveLibrary Library;
  bool Ok = false;
  std::string WhyNot;
};

// The pointer type is deduced from the field passed in, which takes it from libarchive's own
// header, so the cast needs no signature written here. A missing symbol leaves the field null and
// returns false.
template <class Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // Never closed: the functions stay valid for the process's life.
  void* handle = dlopen(QUENDRAL_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its message when called, so the result is kept in a variable and tested there
    // instead of calling it twice.
    const char* why = dlerror();
    loaded.WhyNot = std::string("cannot load ") + QUENDRAL_LIBARCHIVE_SONAME +
                    " to read archives: " + (why != nullptr ? why : "unknown error");
    return loaded;
  }
  ArchiveLibrary& l = loaded.Library;
  // The chain stops at the first missing symbol, leaving the later fields null; Ok then stays
  // false and the half-filled table is never handed out. A function added to ArchiveLibrary needs
  // its own line here, or its pointer stays null.
  const bool all =
      Find(handle, "archive_read_new", l.read_new) &&
      Find(handle, "archive_read_free", l.read_free) &&
      Find(handle, "archive_read_support_filter_all", l.read_support_filter_all) &&
      Find(handle, "archive_read_support_format_7zip", l.read_support_format_7zip) &&
      Find(handle, "archive_read_support_format_ar", l.read_support_format_ar) &&
      Find(handle, "archive_read_support_format_cab", l.read_support_format_cab) &&
      Find(handle, "archive_read_support_format_cpio", l.read_support_format_cpio) &&
      Find(handle, "archive_read_support_format_iso9660", l.read_support_format_iso9660) &&
      Find(handle, "archive_read_support_format_lha", l.read_support_format_lha) &&
      Find(handle, "archive_read_support_format_rar", l.read_support_format_rar) &&
      Find(handle, "archive_read_support_format_rar5", l.read_support_format_rar5) &&
      Find(handle, "archive_read_support_format_tar", l.read_support_format_tar) &&
      Find(handle, "archive_read_support_format_xar", l.read_support_format_xar) &&
      Find(handle, "archive_read_support_format_zip", l.read_support_format_zip) &&
      Find(handle, "archive_read_open_filename", l.read_open_filename) &&
      Find(handle, "archive_read_next_header", l.read_next_header) &&
      Find(handle, "archive_read_data", l.read_data) &&
      Find(handle, "archive_read_data_skip", l.read_data_skip) &&
      Find(handle, "archive_error_string", l.error_string) &&
      Find(handle, "archive_entry_pathname", l.entry_pathname) &&
      Find(handle, "archive_entry_is_encrypted", l.entry_is_encrypted) &&
      Find(handle, "archive_entry_filetype", l.entry_filetype) &&
      Find(handle, "archive_entry_hardlink", l.entry_hardlink) &&
      Find(handle, "archive_entry_size_is_set", l.entry_size_is_set) &&
      Find(handle, "archive_entry_size", l.entry_size);
  if (!all) {
    loaded.WhyNot = std::string(QUENDRAL_LIBARCHIVE_SONAME) + " lacks a function the reader needs";
    return loaded;
  }
  loaded.Ok = true;
  return loaded;
}

}  // namespace

// The static is initialised once, even with several threads calling, so a failed load is
// remembered and not tried again. The pointer returned stays valid between calls, and why_not is
// left untouched on success.
const ArchiveLibrary* LoadArchiveLibrary(std::string& why_not) {
  static const Loaded loaded = Load();
  if (!loaded.Ok) {
    why_not = loaded.WhyNot;
    return nullptr;
  }
  return &loaded.Library;
}

}  // namespace issue_archive
