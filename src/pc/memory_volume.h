// A volume held in memory: files by name, never read-only, nothing reaches the disk.
// An issue read from an archive plays from one; its temporary files live there too.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "pc/volume.h"

namespace pc {

class MemoryVolume : public Volume {
 public:
  // Adds or replaces a file.
  void AddFile(const std::string& name, std::vector<Byte> bytes);
  void AddDirectory(const std::string& name);
  // The bytes of a file, or nullptr.
  const std::vector<Byte>* FileBytes(std::string_view name) const;

  VolumeEntry Find(std::string_view name) override;
  int Open(const VolumeEntry& entry, const OpenRequest& request, int& handle,
           std::int64_t& size) override;
  int Create(std::string_view name, int& handle) override;
  std::size_t Read(int handle, Byte* dest, std::size_t count, std::int64_t offset) override;
  int Write(int handle, const Byte* bytes, std::size_t count, std::int64_t offset) override;
  int Close(int handle) override;
  int Erase(const VolumeEntry& entry) override;

 private:
  struct Node {
    EntryKind Kind = EntryKind::File;
    std::vector<Byte> Bytes;
  };
  std::map<std::string, std::shared_ptr<Node>, std::less<>> nodes_;
  std::vector<std::shared_ptr<Node>> handles_;  // open files; an erased file stays readable
};

}  // namespace pc
