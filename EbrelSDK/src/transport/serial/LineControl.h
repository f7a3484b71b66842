#pragma once
// Linux line settings that boost.asio does not offer: any baud rate
// (termios2/BOTHER) and the RTS modes.

#include <cstdint>

namespace rdx {

// Sets input and output speed to exactly `baud`; false when the driver refuses.
bool setAnyBaudRate(int fd, uint32_t baud);

// 0 off, 1 on, 2 handshake (RTS/CTS), 3 toggle (RTS raised while sending).
bool setRtsMode(int fd, uint8_t mode);

} // namespace rdx
