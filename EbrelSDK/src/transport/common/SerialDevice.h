#pragma once
// Opening a serial device exclusively: flock() keeps other processes out
// (even root), TIOCEXCL keeps out anyone who does not lock.

#include <string>

namespace rdx {

struct SerialOpenResult {
    int fd = -1;          // open descriptor, or -1
    int errnoValue = 0;   // why the open failed
    bool ok() const { return fd >= 0; }
};

// Opens a tty for reading and writing, non-blocking, without becoming its
// controlling terminal. A path that is not a character device or not a
// terminal fails with ENOENT; a device held by another user fails with EBUSY.
SerialOpenResult openSerialDeviceExclusive(const std::string& path);

} // namespace rdx
