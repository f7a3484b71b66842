#pragma once
// Image records on the diver link: the flat form of the record followed by
// the H.264 access units of the planes whose encoding word is 2, and the
// reading of it back at the surface. The H.264 codec is the sonar library's,
// used under a sonar id.

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <cstdint>
#include <vector>

namespace console {
namespace diverlink {

constexpr uint16_t kH264Encoding = 2;

// Serialises `image` into `buffer` (grown as needed) and returns the bytes
// to send; the record's length field holds that count. A plane that cannot
// be encoded is left out. A main plane of an encoding whose pixels the
// record does not carry (neither zlib nor raw) has them follow the record
// raw, as the reader takes them.
uint32_t writeLinkImage(const VQF::GLogTargetImage& image, uint16_t codecId, std::vector<uint8_t>& buffer);

// Reads a received record into `image`. An H.264 main plane is decoded into
// the record's pixels, its geometry cut to the decoded picture; raw pixels
// that follow the record replace those it carried. False (and `image`
// untouched) when the record does not read or its plane does not decode.
bool readLinkImage(const uint8_t* data, uint32_t length, uint16_t codecId, VQF::GLogTargetImage& image);

} // namespace diverlink
} // namespace console
