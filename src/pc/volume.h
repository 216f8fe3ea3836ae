// A volume: where the DOS current directory's files live. The DOS file services work on
// names and handles of a volume; a host directory and an in-memory volume (an issue
// read from an archive) are the two kinds. Names given to a volume are plain DOS names
// (no path); a volume finds them ignoring case, an exact match first.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pc/types.h"

namespace pc {

enum class EntryKind { File, Directory, Link, Other };

struct VolumeEntry {
  int Error = 0;  // 0, or the DOS error of the search (2, 3)
  EntryKind Kind = EntryKind::File;
  bool ReadOnly = false;
  std::string Name;  // the volume's own spelling
};

// How a found file is opened. A link is never followed: opening one fails with error 5.
struct OpenRequest {
  bool ForWriting = false;
  bool Truncate = false;    // empties the file, once it is known to be the file to open
  bool SingleLink = false;  // a file that has other hard links fails with error 5
};

class Volume {
 public:
  virtual ~Volume() = default;
  virtual VolumeEntry Find(std::string_view name) = 0;
  // Find for each name (entries[i] for names[i]; the spans are of one size), as if asked at
  // one moment: a volume may answer them all with one look at its entries.
  virtual void FindEach(std::span<const std::string_view> names, std::span<VolumeEntry> entries) {
    for (std::size_t i = 0; i < names.size(); ++i) entries[i] = Find(names[i]);
  }
  // Opens a found file; Truncate empties it (for writing only): from then on it holds what
  // is written through the handle. Returns 0 or a DOS error.
  virtual int Open(const VolumeEntry& entry, const OpenRequest& request, int& handle,
                   std::int64_t& size) = 0;
  // Creates a new file of exactly this name; never through a link.
  virtual int Create(std::string_view name, int& handle) = 0;
  // Reads up to count bytes at offset; returns how many.
  virtual std::size_t Read(int handle, Byte* dest, std::size_t count, std::int64_t offset) = 0;
  // Writes all bytes at offset; returns 0 or a DOS error.
  virtual int Write(int handle, const Byte* bytes, std::size_t count, std::int64_t offset) = 0;
  // Returns 0 or a DOS error (the file may not hold what was written).
  virtual int Close(int handle) = 0;
  virtual int Erase(const VolumeEntry& entry) = 0;
};

// The host directory at path; nullptr when it cannot be opened (error in *error).
std::shared_ptr<Volume> OpenDirectoryVolume(const std::string& path, int* error);

}  // namespace pc
