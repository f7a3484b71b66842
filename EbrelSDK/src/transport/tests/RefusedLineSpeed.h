#pragma once
// Runs a function on a thread of its own on which setting a line's speed
// (the TCSETS2 ioctl) fails with EINVAL, as with a driver that refuses the
// rate. A pseudo-terminal takes any rate, so tests of a refusal use this.

#include <functional>

namespace haltest {

// False when the system would not install the filter (then fn did not run).
bool runWithLineSpeedRefused(const std::function<void()>& fn);

} // namespace haltest
