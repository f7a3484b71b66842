// LMRX_* functions of the image path: model name and H.264 images.
#include "LumoraComms/LumoraComms.h"

#include "codec/LmrH264Codec.h"
#include "exports/NetworkInstance.h"

using lmr::CLmrSonar;
using lmr::withSonar;

// Gives the host the device name and the sonar's H.264 codec. Decoding and encoding return 1 on
// success and 0 for a missing sonar or a codec failure.
LMR_EXPORT uint32_t LMRX_GetDeviceName(uint32_t id, char* buffer, int32_t length)
{
    return withSonar(id, [=](CLmrSonar& s) { s.GetDeviceName(buffer, length); return 1; });
}

LMR_EXPORT uint32_t LMRX_DecodeH264Image(uint32_t id, uint8_t* data, uint32_t length, uint8_t** image,
                                         int32_t* width, int32_t* height)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The codec takes height before width, the reverse of this function's parameters.
        return s.codec().Decode(data, length, image, height, width, false) ? 1 : 0;
    });
}

LMR_EXPORT uint32_t LMRX_EncodeH264Image(uint32_t id, const uint8_t* image, uint32_t* length, uint8_t* output,
                                         const int32_t* rows, const int32_t* width)
{
    // These three are dereferenced below, so null ends the call before a sonar is looked up.
    if (!length || !rows || !width)
        return 0;
    return withSonar(id, [=](CLmrSonar& s) {
        // The codec needs a size_t, so a local copy goes in. The host's length is only overwritten
        // after a successful encode.
        size_t size = *length;
        if (!s.codec().Encode(image, &size, output, *rows, *width))
            return 0;
        *length = static_cast<uint32_t>(size);
        return 1;
    });
}
