#pragma once
// Message type 9 as the GUI reads it: the header, the record's byte count,
// its kind and the record itself, which belongs to the sender and is valid
// only while the message is delivered. An in-process layout; receivers take
// only a message of exactly its sizeof (a longer one is some other record,
// whose bytes where the pointer would be are no address).

#include "console/CommonInterfaceHeader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace gui {

#pragma pack(push, 1)
struct SensorDataMessage {
    console::CommonInterfaceHeader header;
    std::uint16_t recordLength = 0;
    std::uint8_t kind = 0;
    const void* record = nullptr;
};
#pragma pack(pop)
static_assert(offsetof(SensorDataMessage, recordLength) == 21 && offsetof(SensorDataMessage, kind) == 23 &&
                  offsetof(SensorDataMessage, record) == 24,
              "sensor data message layout");

namespace datakind {
constexpr std::uint8_t Text = 0;
constexpr std::uint8_t Configuration = 19;
} // namespace datakind

// The text line of a kind-0 record: up to its terminator, never beyond its byte count.
QString textOfRecord(const SensorDataMessage& message);

} // namespace gui
