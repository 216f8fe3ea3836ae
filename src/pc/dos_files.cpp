/*
 * Carries file operations from DOS names to calls on a volume: a name is cut to its limit, checked
 * and looked up, and an opened handle is then attached to a DosFile that keeps its volume. Reads
 * and writes share one buffer state, so pending writes go out before a read refills the buffer,
 * and ReadStart and ReadEnd tell the inline reads which bytes they may take. Text lines are
 * scanned over that same buffer, and a close flushes it before giving up the handle.
 */
#include "pc/dos_files.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "pc/dos_errors.h"
#include "pc/dos_names.h"
#include "pc/machine.h"

namespace pc {
namespace {

constexpr Byte AttributeDirectory = 0x10;

// The buffer no longer holds bytes for the inline read (it is empty, or holds writes).
void ForgetReads(DosFile& file) {
  file.ReadStart = 0;
  file.ReadEnd = -1;
}

// Pre: the file is closed, since its handle is overwritten here. Owner keeps the volume that was
// current at the open, so later calls still reach it if the current directory changes. A unit size
// below 1 becomes 1.
void Attach(DosFile& file, int handle, std::int64_t size, std::int32_t unit_size) {
  file.Owner = PC.Dos.CurrentDirectory;
  file.Handle = handle;
  file.UnitSize = unit_size < 1 ? 1 : unit_size;
  file.Position = 0;
  file.Size = size;
  file.Mode = DosFile::BufferMode::Empty;
  file.BufferLength = 0;
  ForgetReads(file);
  file.RunningRefills = 0;
}

// The error of a name that no directory search can find (empty, a path, "." or ".."), or
// of a search with no current directory; 0 for a name to look up.
int UnsearchableName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return DosFileNotFound;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name == "." || name == "..") {
    return DosPathNotFound;  // only names in the current directory exist here
  }
  if (!PC.Dos.CurrentDirectory) return DosPathNotFound;
  return DosOk;
}

// A DOS name in the current directory as the volume knows it.
VolumeEntry LookUp(std::string_view dos_name) {
  VolumeEntry entry;
  // The cut comes before the checks, so a slash behind the 79th character does not make the name a
  // path.
  const std::string_view name = dos_name.substr(0, DosNameLimit);
  entry.Error = UnsearchableName(name);
  if (entry.Error != DosOk) return entry;
  return PC.Dos.CurrentDirectory->Find(name);
}

// What a directory search answers for the entry found: a directory counts only when the
// attribute mask has the directory bit.
int FindFirstAnswer(const VolumeEntry& found, Byte attribute_mask) {
  if (found.Error != DosOk) return found.Error;
  // Only the directory bit of the mask is looked at: mask 0 turns a directory into error 2, mask
  // 0x10 accepts it, and any other entry passes under both.
  if (found.Kind == EntryKind::Directory && (attribute_mask & AttributeDirectory) == 0) {
    return DosFileNotFound;
  }
  return DosOk;
}

bool IsTemporaryFile(std::string_view volume_name) {
  const auto& names = PC.Dos.TemporaryFiles;
  return std::any_of(names.begin(), names.end(),
                     [volume_name](const std::string& n) { return SameDosName(n, volume_name); });
}

int OpenFound(DosFile& file, const VolumeEntry& found, bool for_writing, bool truncate,
              std::int32_t unit_size) {
  int handle = -1;
  std::int64_t size = 0;
  // The temporary names are compared with the name the volume reports, not with the spelling the
  // caller used.
  const OpenRequest request{
      .ForWriting = for_writing, .Truncate = truncate, .SingleLink = IsTemporaryFile(found.Name)};
  const int error = PC.Dos.CurrentDirectory->Open(found, request, handle, size);
  if (error != DosOk) return error;
  // Attached only after a successful open, so a failed one leaves the file closed.
  Attach(file, handle, size, unit_size);
  return DosOk;
}

int FlushWrites(DosFile& file) {
  if (file.Mode != DosFile::BufferMode::Writing) return DosOk;
  const int error =
      file.Owner->Write(file.Handle, file.Buffer.data(), file.BufferLength, file.BufferStart);
  // The buffer is emptied even when the write failed: the error is reported once, and a later
  // flush or close does not try the same bytes again.
  file.Mode = DosFile::BufferMode::Empty;
  file.BufferLength = 0;
  return error;
}

// Makes the buffer hold the bytes from position on; returns how many it holds there.
std::size_t BufferedFrom(DosFile& file, std::int64_t position) {
  // Pre: no writes are pending, because a refill may overwrite Buffer; callers run FlushWrites
  // first.
  const bool reading = file.Mode == DosFile::BufferMode::Reading;
  const std::int64_t end = file.BufferStart + static_cast<std::int64_t>(file.BufferLength);
  if (reading && position >= file.BufferStart && position < end) {
    return file.BufferLength - static_cast<std::size_t>(position - file.BufferStart);
  }
  // A refill carries on when it starts exactly where the last one ended. Reading on from 0, the
  // refills at 0 and 16384 use Buffer, and the one at 32768 brings the count to 2 and fills the
  // large block. The length test keeps repeated tries at the end of the file from counting.
  const bool runs_on = reading && position == end && file.BufferLength > 0;
  file.RunningRefills = runs_on ? file.RunningRefills + 1 : 0;
  if (file.RunningRefills >= 2 && !file.ReadAhead) {
    file.ReadAhead = std::make_unique<Byte[]>(ReadAheadBytes);
  }
  Byte* into = file.Buffer.data();
  std::size_t size = FileBufferSize;
  // A jump elsewhere resets the count, so the next refill goes back to Buffer; the large block
  // stays allocated for a later run.
  if (file.RunningRefills >= 2) {
    into = file.ReadAhead.get();
    size = ReadAheadBytes;
  }
  file.BufferStart = position;
  file.BufferLength = file.Owner->Read(file.Handle, into, size, position);
  file.ReadData = into;
  file.Mode = DosFile::BufferMode::Reading;
  file.ReadStart = position;
  file.ReadEnd = position + static_cast<std::int64_t>(file.BufferLength);
  return file.BufferLength;
}

}  // namespace

DosFile::~DosFile() {
  if (Owner) Owner->Close(Handle);
}

// The old file is closed before the lookup, so a reset that fails leaves the variable closed, not
// on its former file.
int DosReset(DosFile& file, std::string_view name, std::int32_t unit_size) {
  if (file.IsOpen()) DosClose(file);
  const VolumeEntry found = LookUp(name);
  if (found.Error != DosOk) return found.Error;
  if (found.Kind == EntryKind::Directory || found.ReadOnly) return DosAccessDenied;
  return OpenFound(file, found, true, false, unit_size);
}

int DosResetReadOnly(DosFile& file, std::string_view name) {
  if (file.IsOpen()) DosClose(file);
  const VolumeEntry found = LookUp(name);
  if (found.Error != DosOk) return found.Error;
  // A read-only entry is accepted here, as nothing will be written.
  if (found.Kind == EntryKind::Directory) return DosAccessDenied;
  return OpenFound(file, found, false, false, 1);
}

int DosRewrite(DosFile& file, std::string_view name, std::int32_t unit_size) {
  if (file.IsOpen()) DosClose(file);
  const VolumeEntry found = LookUp(name);
  if (found.Error == DosOk) {
    // Stricter than the resets, which leave a link for the volume's Open to judge: here every kind
    // but File is refused before anything could be truncated.
    if (found.Kind != EntryKind::File || found.ReadOnly) return DosAccessDenied;
    return OpenFound(file, found, true, true, unit_size);
  }
  if (found.Error != DosFileNotFound) return found.Error;
  int handle = -1;
  const int error = PC.Dos.CurrentDirectory->Create(name.substr(0, DosNameLimit), handle);
  if (error != DosOk) return error;
  Attach(file, handle, 0, unit_size);
  return DosOk;
}

int DosReadFromVolume(DosFile& file, std::span<Byte> dest) {
  if (!file.IsOpen()) return DosFileNotOpen;
  if (dest.empty()) return DosOk;
  // An error here belongs to earlier buffered writes, not to this read.
  if (const int error = FlushWrites(file); error != DosOk) return error;
  if (file.Position < 0) return DosReadPastEnd;
  std::size_t done = 0;
  // A request of 16384 bytes or more goes straight into dest and leaves the buffered range as it
  // was.
  if (dest.size() >= FileBufferSize) {
    done = file.Owner->Read(file.Handle, dest.data(), dest.size(), file.Position);
  } else {
    while (done < dest.size()) {
      const std::int64_t at = file.Position + static_cast<std::int64_t>(done);
      const std::size_t held = BufferedFrom(file, at);
      if (held == 0) break;
      const std::size_t take = std::min(held, dest.size() - done);
      std::memcpy(dest.data() + done,
                  file.ReadData + static_cast<std::size_t>(at - file.BufferStart), take);
      done += take;
    }
  }
  // A short read still moves the position: with 10 bytes left and 29 asked for, it advances by 10
  // and answers 100.
  file.Position += static_cast<std::int64_t>(done);
  return done == dest.size() ? DosOk : DosReadPastEnd;
}

int DosWrite(DosFile& file, std::span<const Byte> bytes) {
  if (!file.IsOpen()) return DosFileNotOpen;
  if (bytes.empty()) return DosOk;
  if (file.Position < 0) return DosDiskWriteError;
  // Writes gather in the buffer while each starts where the last ended: with 29 bytes held from 0,
  // a write at 29 is appended, while one at 0 flushes them and starts a new run.
  const bool contiguous =
      file.Mode == DosFile::BufferMode::Writing &&
      file.BufferStart + static_cast<std::int64_t>(file.BufferLength) == file.Position;
  if (!contiguous) {
    if (const int error = FlushWrites(file); error != DosOk) return error;
    ForgetReads(file);
    file.Mode = DosFile::BufferMode::Writing;
    file.BufferStart = file.Position;
    file.BufferLength = 0;
  }
  for (std::size_t done = 0; done < bytes.size();) {
    // A full buffer is written only when more bytes follow. The next start is computed before the
    // flush, which sets BufferLength to 0.
    if (file.BufferLength == FileBufferSize) {
      const std::int64_t next = file.BufferStart + static_cast<std::int64_t>(file.BufferLength);
      if (const int error = FlushWrites(file); error != DosOk) return error;
      file.Mode = DosFile::BufferMode::Writing;
      file.BufferStart = next;
    }
    const std::size_t take = std::min(FileBufferSize - file.BufferLength, bytes.size() - done);
    std::memcpy(file.Buffer.data() + file.BufferLength, bytes.data() + done, take);
    file.BufferLength += take;
    done += take;
  }
  // Reached only when all bytes were taken; after a failed flush above, Position and Size stay
  // unchanged.
  file.Position += static_cast<std::int64_t>(bytes.size());
  // Size counts bytes still in the buffer, so DosEof is right before they are flushed; a write
  // inside the file leaves it alone.
  file.Size = std::max(file.Size, file.Position);
  return DosOk;
}

int DosSeek(DosFile& file, std::int64_t unit) {
  if (!file.IsOpen()) return DosFileNotOpen;
  // With units of 29 bytes, unit 3 is byte 87. Pending writes stay buffered until a later
  // operation flushes them.
  file.Position = unit * file.UnitSize;
  return DosOk;
}

int DosClose(DosFile& file) {
  if (!file.IsOpen()) return DosFileNotOpen;
  int error = FlushWrites(file);
  const int closed = file.Owner->Close(file.Handle);
  // The handle is closed even if the flush failed, and the flush error, being the earlier one,
  // wins.
  if (error == DosOk) error = closed;
  file.Owner = nullptr;
  file.Handle = -1;
  file.Mode = DosFile::BufferMode::Empty;
  file.BufferLength = 0;
  ForgetReads(file);
  file.RunningRefills = 0;
  // ReadData may still point into this block; the range forgotten above keeps inline reads away
  // from it.
  file.ReadAhead.reset();
  return error;
}

int DosErase(std::string_view name) {
  const VolumeEntry found = LookUp(name);
  if (found.Error != DosOk) return found.Error;
  if (found.Kind == EntryKind::Directory) return DosAccessDenied;
  // The read-only mark does not protect a link from being erased.
  if (found.Kind != EntryKind::Link && found.ReadOnly) return DosAccessDenied;
  return PC.Dos.CurrentDirectory->Erase(found);
}

int DosFindFirst(std::string_view name, Byte attribute_mask) {
  return FindFirstAnswer(LookUp(name), attribute_mask);
}

void DosFindEach(std::span<const std::string_view> names, Byte attribute_mask,
                 std::span<int> answers) {
  std::vector<std::string_view> searched;
  for (std::size_t i = 0; i < names.size(); ++i) {
    answers[i] = UnsearchableName(names[i].substr(0, DosNameLimit));
    if (answers[i] == DosOk) searched.push_back(names[i].substr(0, DosNameLimit));
  }
  // Holds one entry for each answer still 0, in the same order. For "A", "x/y", "B" the answers
  // start as 0, 3, 0, and the loop below gives the two entries to the first and third. With no
  // current directory no name gets this far, so the pointer is not used.
  std::vector<VolumeEntry> found(searched.size());
  if (!searched.empty()) PC.Dos.CurrentDirectory->FindEach(searched, found);
  auto next = found.begin();
  for (int& answer : answers) {
    if (answer == DosOk) answer = FindFirstAnswer(*next++, attribute_mask);
  }
}

int TextReset(TextFile& text, std::string_view name) {
  return DosResetReadOnly(text.File, name);
}

int TextReadLine(TextFile& text, String255& line) {
  line.Clear();
  DosFile& file = text.File;
  if (!file.IsOpen()) return DosFileNotOpen;
  if (const int error = FlushWrites(file); error != DosOk) return error;
  // Pre-condition of the buffer walk: a position at or past the end reads nothing.
  auto next_byte = [&file]() -> std::optional<Byte> {
    // Peeking may refill the buffer but does not move Position; only the advance callback does. An
    // end byte is therefore met again by the next call, which yields another empty line.
    if (file.Position < 0 || BufferedFrom(file, file.Position) == 0) return std::nullopt;
    return file.ReadData[static_cast<std::size_t>(file.Position - file.BufferStart)];
  };
  ScanTextLine(
      next_byte, [&file] { ++file.Position; }, line);
  return DosOk;
}

bool TextEof(TextFile& text) {
  DosFile& file = text.File;
  if (!file.IsOpen() || file.Position < 0) return true;
  // A failed flush counts as the end, so a loop that reads until the end stops.
  if (FlushWrites(file) != DosOk) return true;
  if (BufferedFrom(file, file.Position) == 0) return true;
  return IsTextEnd(file.ReadData[static_cast<std::size_t>(file.Position - file.BufferStart)]);
}

int TextClose(TextFile& text) {
  return DosClose(text.File);
}

}  // namespace pc
