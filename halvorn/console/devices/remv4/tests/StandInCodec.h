#pragma once
// A stand-in for the sonar library's H.264 codec: an "encoded" plane is a
// tag, its geometry and its bytes inverted, so that a decoder can tell a
// whole plane from a cut or foreign one. It counts its calls and can be
// told to fail.

#include "devices/remv4/ImagePlaneCodec.h"

#include <atomic>
#include <cstring>

namespace remv4test {

class StandInCodec : public console::ImagePlaneCodec {
public:
    static constexpr uint32_t kTag = 0x34363248;   // "H264"
    static constexpr size_t kHeadBytes = 12;

    std::atomic<bool> failEncoding { false };
    std::atomic<unsigned> encodes { 0 };
    std::atomic<unsigned> decodes { 0 };

    bool encode(uint16_t, const uint8_t* plane, uint32_t rows, uint32_t columns, std::vector<uint8_t>& out) override
    {
        ++encodes;
        if (failEncoding)
            return false;
        const uint32_t head[3] = {kTag, rows, columns};
        const size_t start = out.size();
        out.resize(start + kHeadBytes + size_t(rows) * columns);
        std::memcpy(out.data() + start, head, kHeadBytes);
        for (size_t i = 0; i < size_t(rows) * columns; ++i)
            out[start + kHeadBytes + i] = static_cast<uint8_t>(~plane[i]);
        return true;
    }

    bool decode(uint16_t, const uint8_t* data, size_t length, uint8_t* plane, uint32_t rows,
                uint32_t columns) override
    {
        ++decodes;
        uint32_t head[3];
        if (length < kHeadBytes)
            return false;
        std::memcpy(head, data, kHeadBytes);
        const size_t bytes = size_t(rows) * columns;
        if (head[0] != kTag || head[1] != rows || head[2] != columns || length - kHeadBytes < bytes)
            return false;
        for (size_t i = 0; i < bytes; ++i)
            plane[i] = static_cast<uint8_t>(~data[kHeadBytes + i]);
        return true;
    }
};

} // namespace remv4test
