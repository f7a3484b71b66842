#pragma once
// The V4 data (or reply) block of message types 9, 10, 15, 17 and the hub
// types: the interface header, the data length, the data kind and a pointer
// to the data, which belong to the sender during the publication only.
// An in-process block: its length on the bus is sizeof(V4DataMessage), and a
// receiver takes a message of any other length for no block at all (a longer
// one is some other record, whose bytes where the pointer would be are no
// address).

#include "console/CommonInterfaceHeader.h"

#include <cstddef>
#include <cstdint>

namespace console {

#pragma pack(push, 1)
struct V4DataMessage {
    CommonInterfaceHeader header;
    uint16_t dataLength = 0;
    uint8_t dataKind = 0;
    const uint8_t* data = nullptr;
};
#pragma pack(pop)

static_assert(offsetof(V4DataMessage, dataLength) == 21 && offsetof(V4DataMessage, dataKind) == 23 &&
                  offsetof(V4DataMessage, data) == 24,
              "V4 data block layout");

inline V4DataMessage makeDataBlock(uint8_t deviceClass)
{
    V4DataMessage block;
    block.header.deviceClass = deviceClass;
    return block;
}

} // namespace console
