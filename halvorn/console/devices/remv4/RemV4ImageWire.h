#pragma once
// A sonar image as it travels over a RemV4 link: the flat form of the image
// record (VQF::GLogTargetImage::CopyTo), its 32-bit length word (offset 2)
// holding the bytes sent, and behind it the planes whose encoding word is 2
// (H.264), main plane first. Such a plane's stored data inside the record
// are empty.

#include "devices/remv4/ImagePlaneCodec.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <cstdint>
#include <vector>

namespace console::remv4wire {

constexpr uint16_t kH264 = 2;
// Planes larger than this are neither encoded nor decoded.
constexpr uint64_t kMaxPlaneBytes = 16u << 20;

// Serialises `image` into `buffer` (grown when too small, never shrunk)
// with both planes' encoding words set from the image mode: the main plane
// takes the mode, the second plane too, except that with mode 2 it is sent
// raw. The record's own encoding words are given back afterwards. Returns
// the bytes to send; 0 when the image's geometry cannot be serialised.
uint32_t writeImage(VQF::GLogTargetImage& image, uint32_t imageMode, uint16_t sonarId, ImagePlaneCodec& codec,
                    std::vector<uint8_t>& buffer);

// Reads a received image into `image`, decoding an H.264 main plane that
// follows the record. False (and `image` as it was, or with its main plane
// cleared when only the decoding failed) when the bytes do not hold one.
bool readImage(const uint8_t* data, size_t length, uint16_t sonarId, ImagePlaneCodec& codec,
               VQF::GLogTargetImage& image);

} // namespace console::remv4wire
