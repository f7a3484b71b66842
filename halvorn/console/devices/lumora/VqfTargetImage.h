#pragma once
// The imaging sonar's image of one ping, as published on the bus with
// message 32 (MsgSonarImage): the payload is a VQF::GLogTargetImage, whose
// first 21 bytes are the message header. It is valid only during the
// publication; a receiver that keeps it copies it.
//
// VqfTargetImage rebuilds such an image from a complete ping buffer, reusing
// the image's vectors from ping to ping.

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <cstdint>

namespace console {

class LumoraLibrary;
class PingBuffer;

constexpr uint32_t kSonarImageMessage = 32;
using SonarImageMessage = VQF::GLogTargetImage;

// The image carried by a message 32 of `length` bytes, or null when the
// length is not that of an image.
inline const SonarImageMessage* sonarImageOf(int32_t length, const uint8_t* data)
{
    if (!data || length != static_cast<int32_t>(sizeof(SonarImageMessage)))
        return nullptr;
    return reinterpret_cast<const SonarImageMessage*>(data);
}

class VqfTargetImage {
public:
    explicit VqfTargetImage(LumoraLibrary& library);
    virtual ~VqfTargetImage() = default;

    // False only for a null ping. Destroys the ping's zoom child once used.
    bool fromPing(VQF::GLogTargetImage& image, PingBuffer* ping);

    // The factor of a range compression code.
    static uint32_t compressionFactor(uint8_t code);

private:
    void buildMain(VQF::GMainImage& image, PingBuffer& ping);
    void buildZoom(VQF::GZoomImage& image, PingBuffer& ping);

    LumoraLibrary& m_library;
};

} // namespace console
