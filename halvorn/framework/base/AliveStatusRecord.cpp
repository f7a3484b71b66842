/*
 * Tests one flag in the copied packet; packets under 16 bytes answer false.
 */
#include "framework/base/AliveStatusRecord.h"

namespace gui {
namespace sensorhub {

bool AliveStatus::asksForConfiguration() const
{
    return packet.size() > 15 && (static_cast<std::uint8_t>(packet[15]) & 0x80) != 0;
}

} // namespace sensorhub
} // namespace gui
