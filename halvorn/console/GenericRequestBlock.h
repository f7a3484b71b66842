#pragma once
// The request block of a generic device's property 3: a request of the
// device's processing (its configuration, a reboot, firmware, a cursor
// record ...). Lives only inside the process; the data it points to belong
// to the caller and are read during the call only.

#include <cstdint>

namespace console {

struct GenericRequestBlock {
    uint16_t length = 0;           // of the request's data, as the request defines it
    uint8_t code = 0;
    uint8_t nodeLow = 0;           // low byte of the device's node
    const void* data = nullptr;    // null when the request has no data
};

} // namespace console
