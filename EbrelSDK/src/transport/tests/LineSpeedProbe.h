#pragma once
// The output rate a serial device's settings name, read with termios2 since
// the port sets any rate that way; 0 when the path cannot be read.

#include <string>

namespace haltest {

int lineSpeed(const std::string& path);

} // namespace haltest
