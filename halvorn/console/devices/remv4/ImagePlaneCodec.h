#pragma once
// H.264 for one 8-bit pixel plane of a sonar image sent over a RemV4 link,
// behind an interface so that tests can stand in for the sonar library.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace console {

class ImagePlaneCodec {
public:
    virtual ~ImagePlaneCodec() = default;
    // Appends the encoded plane (rows × columns bytes) to `out`; false when it could not be encoded.
    virtual bool encode(uint16_t sonarId, const uint8_t* plane, uint32_t rows, uint32_t columns,
                        std::vector<uint8_t>& out) = 0;
    // Decodes `length` bytes into `plane` (rows × columns bytes); false when no picture came out.
    virtual bool decode(uint16_t sonarId, const uint8_t* data, size_t length, uint8_t* plane, uint32_t rows,
                        uint32_t columns) = 0;
};

// The sonar library's codec of the given sonar.
ImagePlaneCodec& sonarLibraryCodec();

} // namespace console
