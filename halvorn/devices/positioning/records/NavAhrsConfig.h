#pragma once
// The AHRS's user configuration. In the process it holds the AHRS model name
// as text and is copied and compared member by member; on the wire (the
// AHRS's reply after its 8-byte prefix, and the block sent back to it) the
// name sits in a 24-byte, NUL-terminated slot, which puts every later field
// at a fixed offset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace positioning {

struct NavAHRSUserCfg {
    static constexpr std::size_t kWireSize = 236;
    static constexpr std::size_t kModelNameSlot = 24;
    // Wire offsets of the fields the settings panel reads.
    enum Offset : std::size_t {
        DeviceCharAt = 46,
        SerialHighAt = 47,
        SerialLowAt = 49,
        RateDividerAt = 51,
        RatePrescalerAt = 53,
        ModelNameAt = 165,
        FirmwareAt = 189,
        SelfTestAt = 200,
        OptionsAt = 202,
        OutputFormatAt = 210,
        FilterSelectAt = 211,
        OutputFormatFirstAt = 234,
        CalculateFromRawAt = 235,
    };

    NavAHRSUserCfg();   // the initial head, '*', calculated from the raw data

    std::array<std::uint8_t, 46> cfgHead{};
    std::uint8_t deviceChar = '*';
    std::uint16_t serialHigh = 0;
    std::uint16_t serialLow = 0;
    std::uint16_t rateDivider = 0;
    std::uint16_t ratePrescaler = 0;
    std::array<std::uint8_t, 110> carried55{};
    std::string modelName;
    std::uint8_t fwMajor = 0;
    std::uint8_t fwMinor = 0;
    std::uint8_t fwPatch = 0;
    std::uint32_t fwBuild = 0;
    std::uint32_t fwRevision = 0;
    std::uint16_t selfTest = 0;
    std::uint32_t ahrsOptions = 0;
    std::array<std::uint8_t, 4> carried206{};
    std::uint8_t outputFormat = 0;
    std::uint16_t filterSelect = 0;
    std::array<std::uint8_t, 16> carried213{};
    std::array<std::uint8_t, 4> carried229{};
    std::uint8_t carried233 = 0;
    std::uint8_t outputFormatFirst = 0;
    std::uint8_t calculateFromRaw = 1;

    // Four upper-case hexadecimal digits of each half, the high half first.
    std::string serialText() const;
    // Output rate in Hz; 0 when the divider makes none.
    double outputRateHz() const;

    // The name is cut to 23 bytes on the wire.
    std::array<std::uint8_t, kWireSize> toWire() const;
    // The first kWireSize bytes of `block`; nothing when it holds fewer. The
    // name is read up to its NUL, never past its slot.
    static std::optional<NavAHRSUserCfg> fromWire(const std::uint8_t* block, std::size_t length);

    bool operator==(const NavAHRSUserCfg& other) const;
    bool operator!=(const NavAHRSUserCfg& other) const { return !(*this == other); }
};

// The AHRS's user-configuration reply: the 8-byte prefix, then the block.
struct NavAHRSBBUserMsg {
    static constexpr std::size_t kWireSize = 8 + NavAHRSUserCfg::kWireSize;
    std::array<std::uint8_t, 8> prefix{};
    NavAHRSUserCfg config;

    static std::optional<NavAHRSBBUserMsg> fromWire(const std::uint8_t* reply, std::size_t length);
};

} // namespace positioning
