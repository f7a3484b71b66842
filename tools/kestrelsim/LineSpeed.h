#pragma once
// The rate a serial line is set to, read through either end of a pseudo-terminal.

namespace kestrelsim {

// 0 when it cannot be read.
int lineSpeed(int fd);
// The same through the terminal's own side, opened for the call.
int lineSpeed(const char* path);

} // namespace kestrelsim
