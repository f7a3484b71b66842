#pragma once
// A V4 unit's alive status (message 15) with a copy of the packet it refers
// to, as the sensor hub reports it for every V4 family: the controller hands
// it to the first device of the unit's family. A value that owns its bytes.

#include <QByteArray>
#include <QMetaType>

#include <cstdint>

namespace gui {
namespace sensorhub {

struct AliveStatus {
    std::uint16_t deviceId = 0;
    std::uint16_t nodeId = 0;
    std::uint8_t kind = 0;
    QByteArray packet;

    // Bit 7 of packet byte 15: the hub asks for its user configuration.
    bool asksForConfiguration() const;
};

} // namespace sensorhub
} // namespace gui

Q_DECLARE_METATYPE(gui::sensorhub::AliveStatus)
