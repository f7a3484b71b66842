#pragma once
// The output rate of a serial line (or of a pseudo-terminal's pair, read on
// its master side), as set with termios or termios2; 0 when it cannot be read.

namespace navhubsim {

int lineSpeed(int fd);

} // namespace navhubsim
