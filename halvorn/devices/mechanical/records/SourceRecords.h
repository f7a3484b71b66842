#pragma once
// The records a scanning sonar takes from other nodes and from its back end
// besides the head's replies: the positioning system's navigation record,
// the firmware programming status, and the antenna offsets that travel with
// a position. Each is kept as the bytes that arrived, read by offset, and
// refused when fewer bytes arrived than it has.

#include "devices/mechanical/records/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace mechsonar {

// The navigation record of a positioning system (199 bytes).
struct ZeRavQXNavDataMsg {
    static constexpr std::size_t kSize = 199;
    std::array<std::uint8_t, kSize> bytes{};

    std::uint16_t unitId() const { return getAt<std::uint16_t>(bytes.data(), 85); }
    double longitude() const { return getAt<double>(bytes.data(), 167); }
    double latitude() const { return getAt<double>(bytes.data(), 175); }
    double height() const { return getAt<double>(bytes.data(), 183); }
};

// The firmware programming status the back end publishes while it updates
// a head (message 17): the status text at 24, the percentage at 48 and the
// state at 52.
struct FirmwareUpgradeStatus {
    static constexpr std::size_t kSize = 56;
    static constexpr std::size_t kTextOffset = 24;
    static constexpr std::size_t kTextSlot = 24;
    std::array<std::uint8_t, kSize> bytes{};

    std::string text() const
    {
        const char* at = reinterpret_cast<const char*>(bytes.data() + kTextOffset);
        return std::string(at, strnlen(at, kTextSlot));
    }
    std::uint32_t percent() const { return getAt<std::uint32_t>(bytes.data(), 48); }
    std::int32_t state() const { return getAt<std::int32_t>(bytes.data(), 52); }
};

// The GPS antenna offsets (metres) a position comes with.
struct TP3S {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

template <typename Record>
std::optional<Record> decodeRecord(const std::uint8_t* data, std::size_t length)
{
    if (!data || length < Record::kSize)
        return std::nullopt;
    Record out;
    std::memcpy(out.bytes.data(), data, Record::kSize);
    return out;
}

} // namespace mechsonar
