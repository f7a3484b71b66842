#pragma once
#include <cstdint>

namespace rdx {
// Sets the in-use flag of a listed port and reports InUseChanged to the
// monitor's callback. Called by the HAL on its I/O thread when it opens
// (true) or closes (false) a serial connection.
void markPortInUse(int32_t port, bool inUse);
} // namespace rdx
