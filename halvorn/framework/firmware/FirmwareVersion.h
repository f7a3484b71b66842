#pragma once
// The identity of one firmware part, as a device reports it and as a file carries it.

#include <cstdint>
#include <string>

namespace gui {

struct FirmwareVersion {
    uint16_t version = 0;   // major in the high byte, minor in the low byte for imaging sonars
    uint32_t size = 0;
    uint32_t checksum = 0;

    FirmwareVersion() = default;
    explicit FirmwareVersion(uint16_t v) : version(v) {}
    FirmwareVersion(uint16_t v, uint32_t s, uint32_t c) : version(v), size(s), checksum(c) {}

    bool operator==(const FirmwareVersion& o) const
    {
        return version == o.version && size == o.size && checksum == o.checksum;
    }
    bool operator!=(const FirmwareVersion& o) const { return !(*this == o); }
};

struct FirmwareFileEntry {
    FirmwareVersion identity;
    bool hasVersion = false;   // whether the version takes part in the newer-than test
    std::string fileName;      // full path
};

} // namespace gui
