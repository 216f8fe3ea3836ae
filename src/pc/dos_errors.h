// DOS error numbers of the file services, and how the host's errors map onto them.
#pragma once

namespace pc {

inline constexpr int DosOk = 0;
inline constexpr int DosFileNotFound = 2;
inline constexpr int DosPathNotFound = 3;
inline constexpr int DosTooManyOpenFiles = 4;
inline constexpr int DosAccessDenied = 5;
inline constexpr int DosReadPastEnd = 100;
inline constexpr int DosDiskWriteError = 101;  // a write that cannot write its whole count
inline constexpr int DosFileNotOpen = 103;
inline constexpr int DosWriteProtected = 150;
inline constexpr int DosDeviceNotReady = 152;
inline constexpr int DosPrinterOutOfPaper = 159;
inline constexpr int DosDeviceWriteFault = 160;

enum class HostOperation { Open, Write };

// Maps an errno value of the host to the DOS error number of the same failure.
int DosErrorFromErrno(int err, HostOperation operation);

}  // namespace pc
