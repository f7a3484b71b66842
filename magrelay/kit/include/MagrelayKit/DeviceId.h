#pragma once
// The sensor kit's identity of one device, and what the kit's port information
// carries about a port.

#include "Magrelay/MagrelayExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace magrelay::kit {

struct DeviceId {
    uint64_t id = 0;
    std::string productCode;
    uint16_t hardwareVersion = 0;
    uint32_t subDevice = 0;

    bool empty() const { return id == 0; }
    uint32_t number() const { return static_cast<uint32_t>(id & 0xFFFFFFFFu); }
    bool operator==(const DeviceId& other) const
    {
        return id == other.id && subDevice == other.subDevice && productCode == other.productCode
            && hardwareVersion == other.hardwareVersion;
    }
    bool operator!=(const DeviceId& other) const { return !(*this == other); }
};

// The kit keeps port names in a fixed field; longer names never reach it.
constexpr std::size_t MaxPortNameLength = 255;

struct PortInfo {
    std::string portName;
    int baudRate = 0;
    int linkFlags = 0;
    DeviceId deviceId;

    bool empty() const { return portName.empty(); }
};

} // namespace magrelay::kit
