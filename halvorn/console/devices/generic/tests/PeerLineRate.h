#pragma once
// The rate a pseudo-terminal's line is set to, read from the test's side.

namespace generictest {

// The input and output speeds of the terminal behind `masterFd`; 0 when they
// cannot be read. The serial layer sets any rate with termios2, which the
// plain termios call reports only as "other", so this reads termios2.
struct LineRate {
    unsigned input = 0;
    unsigned output = 0;
};
LineRate peerLineRate(int masterFd);

} // namespace generictest
