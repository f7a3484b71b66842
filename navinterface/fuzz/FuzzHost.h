#pragma once
// Shared by the fuzz targets: one library instance for the process and a
// callback that checks every record it is handed against its layout.

#include "core/NavLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace navfuzz {

inline volatile uint32_t g_sum = 0;

inline void checkDelivery(const uint8_t* data, int32_t length, int32_t kind)
{
    switch (kind) {
    case 0: if (length != 58) std::abort(); break;
    case 1: if (length != 24) std::abort(); break;
    case 2: if (length != 1) std::abort(); break;
    case 3: if (length != 13) std::abort(); break;
    case 5: {
        // "@" + four hex digits L + L bytes + line feed.
        if (length < 12 || data[0] != '@' || data[length - 1] != 0x0A)
            std::abort();
        unsigned l = 0;
        for (int i = 1; i <= 4; ++i) {
            const uint8_t c = data[i];
            l = l * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
        }
        if (l + 6 != static_cast<unsigned>(length) || (data[5] | (data[6] << 8)) != static_cast<int>(l))
            std::abort();
        break;
    }
    default: std::abort();
    }
    // Every byte handed over is read.
    for (int32_t i = 0; i < length; ++i)
        g_sum = g_sum + data[i];
}

inline zephalnav::NavLibrary& library()
{
    static zephalnav::NavLibrary* lib = [] {
        auto* l = new zephalnav::NavLibrary();
        l->setCallback(&checkDelivery);
        l->setRangeM(0, 100, 100);
        l->setPingRate(0.5f);
        l->setSendDiagnosticData(true);
        return l;
    }();
    return *lib;
}

// A hub packet as the host relays it.
inline void sendHub(uint8_t source, uint8_t type, uint8_t sequence, const uint8_t* data, std::size_t size)
{
    std::vector<uint8_t> p(8 + size);
    p[0] = static_cast<uint8_t>(p.size());
    p[1] = static_cast<uint8_t>(p.size() >> 8);
    p[2] = source;
    p[3] = 255;
    p[5] = type;
    p[6] = sequence;
    p[7] = source;
    if (size)
        std::memcpy(p.data() + 8, data, size);
    library().sendMessageToNode(p.data(), static_cast<int32_t>(p.size()), 0);
}

} // namespace navfuzz
