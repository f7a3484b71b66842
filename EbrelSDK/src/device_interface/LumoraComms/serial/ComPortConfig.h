#pragma once
// Line settings requested of a serial sonar that wait until the sonar has
// confirmed the line in use.

#include <cstdint>
#include <cstring>
#include <string>

namespace rdx {

struct ComPortConfig {
    static constexpr size_t NameSize = 256;

    bool negotiate = false;
    bool fullDuplex = false;
    uint32_t baudRate = 0;
    char deviceName[NameSize] = {};   // NUL-terminated, at most 255 characters

    ComPortConfig() = default;
    ComPortConfig(bool negotiate_, bool fullDuplex_, uint32_t baud, const std::string& name)
        : negotiate(negotiate_), fullDuplex(fullDuplex_), baudRate(baud)
    {
        const size_t n = name.size() < NameSize - 1 ? name.size() : NameSize - 1;
        std::memcpy(deviceName, name.data(), n);
        deviceName[n] = '\0';
    }

    // The same request: equal settings, and the names agree over the length
    // of this (the queued) record's name.
    bool sameAs(const ComPortConfig& other) const
    {
        if (negotiate != other.negotiate || fullDuplex != other.fullDuplex || baudRate != other.baudRate)
            return false;
        return std::strncmp(deviceName, other.deviceName, std::strlen(deviceName)) == 0;
    }
};

} // namespace rdx
