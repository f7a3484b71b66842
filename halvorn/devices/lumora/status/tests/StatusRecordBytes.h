/*
 * Gives tests a zero-filled record and chainable setters that write fields at fixed offsets, after
 * which fields() decodes the bytes with readLumoraStatus(). Setters may come in any order, and a
 * later write to the same bytes wins.
 */
#pragma once
// A status record built byte by byte at the positions the sonar sends.

#include "devices/lumora/status/LumoraStatusFields.h"

#include <array>
#include <cstring>

namespace lumoratest {

class StatusRecordBytes {
public:
    template <typename T>
    StatusRecordBytes& put(std::size_t offset, T value)
    {
        // Some offsets are odd, 9 and 129 among them, so the value is copied bytewise rather than
        // stored through a typed pointer. T fixes how many bytes are written, and offset plus that
        // size must stay within the buffer.
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    StatusRecordBytes& deviceId(std::int16_t id) { return put<std::int16_t>(6, id); }
    StatusRecordBytes& sonarType(std::int8_t code) { return put<std::int8_t>(5, code); }
    StatusRecordBytes& versions(std::uint16_t first, std::uint16_t second)
    {
        return put<std::uint16_t>(0, first).put<std::uint16_t>(2, second);
    }
    // Index 14 covers bytes 121 to 128, right up to the link status at 129; a higher index would
    // overwrite that.
    StatusRecordBytes& diagnostic(int index, double value) { return put<double>(9 + 8 * index, value); }
    StatusRecordBytes& linkStatus(std::uint16_t word) { return put<std::uint16_t>(129, word); }
    StatusRecordBytes& sonarAddress(std::uint32_t address, std::uint32_t mask)
    {
        return put<std::uint32_t>(177, address).put<std::uint32_t>(185, mask);
    }
    StatusRecordBytes& hostAddress(std::uint32_t address) { return put<std::uint32_t>(181, address); }
    StatusRecordBytes& headFlags(std::uint16_t flags) { return put<std::uint16_t>(211, flags); }
    StatusRecordBytes& faultFlags(std::uint16_t flags) { return put<std::uint16_t>(213, flags); }

    // kRecordBytes must be at least kBytesRead, or the dereferenced result would be empty.
    gui::lumora::LumoraStatusFields fields() const { return *gui::lumora::readLumoraStatus(bytes.data(), bytes.size()); }

    std::array<unsigned char, gui::lumora::LumoraStatusFields::kRecordBytes> bytes {};
};

// An address word as the back end writes it: first octet in the high byte.
constexpr std::uint32_t word(unsigned a, unsigned b, unsigned c, unsigned d)
{
    // Each octet must be 0 to 255, as a larger one would spill into its neighbour. word(10, 0, 1,
    // 10) gives 0x0A00010A.
    return (a << 24) | (b << 16) | (c << 8) | d;
}

} // namespace lumoratest
