#pragma once
// The pause LumoraHal takes before each attempt to open a serial port: one
// second, so that a free port opens after at least a second and the three
// attempts at a port in use span at least three. A test process whose lines
// are pseudo-terminals, which need no such pause, may shorten the pause before
// the first attempt for itself; the attempts at a port in use keep theirs.

#include <chrono>

namespace hal {

__attribute__((visibility("default"))) void setSerialOpenPause(std::chrono::milliseconds pause);
__attribute__((visibility("default"))) std::chrono::milliseconds serialOpenPause();

} // namespace hal
