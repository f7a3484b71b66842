#pragma once
// Building node messages for the library's own traffic.

#include "framework/ConMsg.h"

#include <cstdint>
#include <vector>

namespace zephalnav {

// A node message of `length` bytes: length word, time stamp, source,
// destination, type, sequence and node byte set; the payload zero.
std::vector<uint8_t> makeNodeMessage(std::size_t length, double timeStamp, uint8_t source, uint8_t destination,
                                     uint8_t type, uint8_t sequence, uint8_t node);

} // namespace zephalnav
