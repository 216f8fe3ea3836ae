/*
 * Turns a host errno into a DOS error number with one switch. The operation matters only for
 * space, size, read-only and unlisted errors: EFBIG gives 101 on a write but 5 on an open.
 */
#include "pc/dos_errors.h"

#include <cerrno>

namespace pc {

int DosErrorFromErrno(int err, HostOperation operation) {
  switch (err) {
    case ENOENT:
      return DosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return DosPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return operation == HostOperation::Write ? DosDiskWriteError : DosAccessDenied;
    case EROFS:
      return operation == HostOperation::Write ? DosWriteProtected : DosAccessDenied;
    default:
      return operation == HostOperation::Write ? DosDiskWriteError : DosAccessDenied;
  }
}

}  // namespace pc
