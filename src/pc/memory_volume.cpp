/*
 * Keeps files as byte vectors in nodes that are shared between a map of names and a table of open
 * handles. Find turns a DOS name into the stored name, which Open and Erase then look up exactly.
 * Open puts the node in a handle slot for Read and Write to use, and Close empties the slot.
 * Because handles share the node, bytes written through one are seen by the others open on the
 * same node.
 */
#include "pc/memory_volume.h"

#include <algorithm>
#include <cstring>

#include "pc/dos_errors.h"
#include "pc/dos_names.h"

namespace pc {

// Files in memory can grow to what a DOS file can hold; beyond it a write is refused.
constexpr std::int64_t MemoryFileLimit = std::int64_t{1} << 31;

// Replacing a file makes a new node, so a handle already open on the old one keeps the old bytes.
void MemoryVolume::AddFile(const std::string& name, std::vector<Byte> bytes) {
  auto node = std::make_shared<Node>();
  node->Bytes = std::move(bytes);
  nodes_[name] = std::move(node);
}

void MemoryVolume::AddDirectory(const std::string& name) {
  auto node = std::make_shared<Node>();
  node->Kind = EntryKind::Directory;
  nodes_[name] = std::move(node);
}

const std::vector<Byte>* MemoryVolume::FileBytes(std::string_view name) const {
  const auto it = nodes_.find(name);
  if (it == nodes_.end() || it->second->Kind != EntryKind::File) return nullptr;
  return &it->second->Bytes;
}

// An exact match wins; otherwise the first name in map order that SameDosName accepts. The entry
// carries the stored spelling, not the one asked for.
VolumeEntry MemoryVolume::Find(std::string_view name) {
  VolumeEntry entry;
  auto it = nodes_.find(name);
  if (it == nodes_.end()) {
    it = std::find_if(nodes_.begin(), nodes_.end(),
                      [name](const auto& node) { return SameDosName(node.first, name); });
  }
  if (it == nodes_.end()) {
    entry.Error = DosFileNotFound;
    return entry;
  }
  entry.Kind = it->second->Kind;
  entry.Name = it->first;
  return entry;
}

// Files in memory have one name each: no links to refuse.
int MemoryVolume::Open(const VolumeEntry& entry, const OpenRequest& request, int& handle,
                       std::int64_t& size) {
  const auto it = nodes_.find(entry.Name);
  if (it == nodes_.end()) return DosFileNotFound;
  if (it->second->Kind != EntryKind::File) return DosAccessDenied;
  if (request.Truncate) it->second->Bytes.clear();
  // A handle is an index into handles_, so slots are reused but never removed: after closing 0
  // while 1 is open, the next file gets 0.
  const auto free_slot = std::find(handles_.begin(), handles_.end(), nullptr);
  if (free_slot == handles_.end()) {
    handles_.push_back(it->second);
    handle = static_cast<int>(handles_.size() - 1);
  } else {
    *free_slot = it->second;
    handle = static_cast<int>(free_slot - handles_.begin());
  }
  size = static_cast<std::int64_t>(it->second->Bytes.size());
  return DosOk;
}

int MemoryVolume::Create(std::string_view name, int& handle) {
  AddFile(std::string(name), {});
  VolumeEntry entry;
  entry.Name = std::string(name);
  std::int64_t size = 0;
  return Open(entry, OpenRequest{.ForWriting = true, .Truncate = true}, handle, size);
}

// Pre: handle is open, as a closed slot holds no node. Reading 5 bytes at offset 8 of a 10-byte
// file gives 2; at offset 10 it gives 0.
std::size_t MemoryVolume::Read(int handle, Byte* dest, std::size_t count, std::int64_t offset) {
  const auto& bytes = handles_.at(static_cast<std::size_t>(handle))->Bytes;
  if (offset < 0 || offset >= static_cast<std::int64_t>(bytes.size())) return 0;
  const std::size_t n = std::min(count, bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(dest, bytes.data() + offset, n);
  return n;
}

int MemoryVolume::Write(int handle, const Byte* data, std::size_t count, std::int64_t offset) {
  auto& bytes = handles_.at(static_cast<std::size_t>(handle))->Bytes;
  if (offset < 0 || offset + static_cast<std::int64_t>(count) > MemoryFileLimit) {
    return DosDiskWriteError;
  }
  const std::size_t end = static_cast<std::size_t>(offset) + count;
  // A write past the end fills the gap with zeros: 4 bytes at offset 20 of a 10-byte file make it
  // 24 long, with 10 to 19 zero.
  if (bytes.size() < end) bytes.resize(end);
  std::memcpy(bytes.data() + offset, data, count);
  return DosOk;
}

int MemoryVolume::Close(int handle) {
  if (handle >= 0 && static_cast<std::size_t>(handle) < handles_.size()) {
    handles_[static_cast<std::size_t>(handle)] = nullptr;
  }
  return DosOk;
}

// Only the name goes: a handle still open holds the node until it is closed.
int MemoryVolume::Erase(const VolumeEntry& entry) {
  const auto it = nodes_.find(entry.Name);
  if (it == nodes_.end()) return DosFileNotFound;
  if (it->second->Kind == EntryKind::Directory) return DosAccessDenied;
  nodes_.erase(it);
  return DosOk;
}

}  // namespace pc
