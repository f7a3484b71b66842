#pragma once
// The head's user-configuration blocks: SonUserCfg (heads of the older
// design, 186 bytes) and DigSonUserCfg (digital heads, 238 bytes). Kept as
// the bytes the head reported, so that whatever the system does not change
// goes back unchanged; the fields the system reads have accessors.

#include "console/devices/mechanical/records/HeadBlockLayouts.h"
#include "devices/mechanical/records/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace mechsonar {

// The first 46 bytes, alike in both blocks.
void putCommonUserDefaults(std::uint8_t* block);

struct SonUserCfg {
    static constexpr std::size_t kSize = kSonUserCfgSize;
    std::array<std::uint8_t, kSize> bytes{};

    SonUserCfg() { putCommonUserDefaults(bytes.data()); }
    std::uint16_t blockLength() const { return getAt<std::uint16_t>(bytes.data(), 4); }
    std::uint16_t auxBaud() const { return getAt<std::uint16_t>(bytes.data(), 36); }
    std::uint16_t txFreq(int channel) const { return getAt<std::uint16_t>(bytes.data(), 88 + 2 * channel); }
    std::uint16_t rxFreq(int channel) const { return getAt<std::uint16_t>(bytes.data(), 92 + 2 * channel); }
    void setFrequencies(int channel, std::uint16_t tx, std::uint16_t rx)
    {
        putAt<std::uint16_t>(bytes.data(), 88 + 2 * channel, tx);
        putAt<std::uint16_t>(bytes.data(), 92 + 2 * channel, rx);
    }
    bool operator==(const SonUserCfg& other) const { return bytes == other.bytes; }
};

struct DigSonUserCfg {
    static constexpr std::size_t kSize = kDigSonUserCfgSize;
    static constexpr std::size_t kIpAddress = 227;
    std::array<std::uint8_t, kSize> bytes{};

    DigSonUserCfg() { putCommonUserDefaults(bytes.data()); }
    std::uint16_t auxBaud() const { return getAt<std::uint16_t>(bytes.data(), 36); }
    std::uint8_t headType() const { return bytes[46]; }
    std::uint8_t mainPortMode() const { return bytes[153]; }
    std::uint8_t lanMode() const { return bytes[226]; }
    bool hasAttitude() const { return bytes[161] != 0; }
    bool operator==(const DigSonUserCfg& other) const { return bytes == other.bytes; }
};

// The aux-port rate of a head's baud code, as the model reads it.
std::int32_t auxBaudOfCode(std::uint16_t code);

} // namespace mechsonar
