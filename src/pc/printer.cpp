#include "pc/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/dos_errors.h"
#include "pc/machine.h"

namespace pc {
namespace {

int PrinterErrorFromErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosPrinterOutOfPaper;
    case ENXIO:
    case ENODEV:
    case EBUSY:
    case EAGAIN:
      return DosDeviceNotReady;
    default:
      return DosDeviceWriteFault;
  }
}

}  // namespace

int PrinterWrite(std::span<const Byte> bytes) {
  PrinterState& lpt = PC.Printer;
  if (lpt.Fd < 0) {
    // Opened without waiting: a FIFO with no reader fails at once (ENXIO) instead of
    // blocking the open, and a full device makes a write wait below, for a bounded time.
    int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK;
    if (lpt.Config.RefuseLinks) flags |= O_NOFOLLOW;
    const int fd = open(lpt.Config.Path.c_str(), flags, 0666);
    if (fd < 0) return errno == ENXIO ? DosDeviceNotReady : DosDeviceWriteFault;
    // The default file is the reader's own: one with other hard links is someone else's.
    struct stat st {};
    if (lpt.Config.RefuseLinks && (fstat(fd, &st) != 0 || st.st_nlink != 1)) {
      close(fd);
      return DosDeviceWriteFault;
    }
    lpt.Fd = fd;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(lpt.Fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{lpt.Fd, POLLOUT, 0};
      int polled = 0;
      do {
        polled = poll(&ready, 1, lpt.Config.NotReadyAfterMs);
      } while (polled < 0 && errno == EINTR);
      if (polled == 0) return DosDeviceNotReady;
      continue;
    }
    if (n < 0) return PrinterErrorFromErrno(errno);
    if (n == 0) return DosDeviceWriteFault;
    done += static_cast<std::size_t>(n);
  }
  return DosOk;
}

void PrinterRelease() {
  if (PC.Printer.Fd >= 0) close(PC.Printer.Fd);
  PC.Printer.Fd = -1;
}

}  // namespace pc
