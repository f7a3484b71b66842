/*
 * Hands single 8-bit image planes to the LumoraComms library's H.264 functions and takes the
 * result back. Encoding appends to the caller's vector and puts its size back on failure, while
 * decoding fills a plane the caller has already sized. Callers reach the one codec object through
 * the accessor at the end.
 */
#include "devices/remv4/ImagePlaneCodec.h"

#include "LumoraComms/LumoraComms.h"

#include <limits>

namespace console {

namespace {

class SonarLibraryCodec : public ImagePlaneCodec {
public:
    bool encode(uint16_t sonarId, const uint8_t* plane, uint32_t rows, uint32_t columns,
                std::vector<uint8_t>& out) override
    {
        // The library takes the dimensions as int32_t, so larger values are refused before the
        // casts below.
        if (rows == 0 || columns == 0 || rows > uint32_t(std::numeric_limits<int32_t>::max()) ||
            columns > uint32_t(std::numeric_limits<int32_t>::max()))
            return false;
        // An access unit of an 8-bit plane stays well below twice the raw size.
        const std::size_t capacity = std::size_t(rows) * columns * 2 + 4096;
        // The library's length word has 32 bits. A plane of 60 rows by 48 columns asks for 60 * 48
        // * 2 + 4096 = 9856 bytes.
        if (capacity > std::numeric_limits<uint32_t>::max())
            return false;
        const std::size_t start = out.size();
        out.resize(start + capacity);
        // In: the room available. Out: the bytes written, which the final resize keeps.
        uint32_t length = static_cast<uint32_t>(capacity);
        const int32_t r = static_cast<int32_t>(rows), c = static_cast<int32_t>(columns);
        if (LMRX_EncodeH264Image(sonarId, plane, &length, out.data() + start, &r, &c) == 0 || length == 0 ||
            length > capacity) {
            out.resize(start);
            return false;
        }
        out.resize(start + length);
        return true;
    }

    bool decode(uint16_t sonarId, const uint8_t* data, size_t length, uint8_t* plane, uint32_t rows,
                uint32_t columns) override
    {
        if (length == 0 || length > std::numeric_limits<uint32_t>::max() ||
            rows > uint32_t(std::numeric_limits<int32_t>::max()) ||
            columns > uint32_t(std::numeric_limits<int32_t>::max()))
            return false;
        // The library may work on its input in place; the caller's bytes stay as they are.
        std::vector<uint8_t> copy(data, data + length);
        uint8_t* target = plane;
        int32_t width = static_cast<int32_t>(columns), height = static_cast<int32_t>(rows);
        return LMRX_DecodeH264Image(sonarId, copy.data(), static_cast<uint32_t>(length), &target, &width,
                                    &height) != 0;
    }
};

} // namespace

ImagePlaneCodec& sonarLibraryCodec()
{
    static SonarLibraryCodec codec;
    return codec;
}

} // namespace console
