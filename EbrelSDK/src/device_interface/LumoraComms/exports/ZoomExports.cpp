// LMRX_* functions of the acoustic zoom.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"
#include "zoom/AcousticZoomRequest.h"

#include <cstring>

using lmr::AcousticZoomRequest;
using lmr::CLmrSonar;
using lmr::withSonar;

LMR_EXPORT uint32_t LMRX_SetAcousticZoomConfig(uint32_t id, LmrAcousticZoomConfig config)
{
    AcousticZoomRequest::Wire bytes{};
    std::memcpy(bytes.data(), &config, bytes.size());
    const AcousticZoomRequest request = AcousticZoomRequest::decode(bytes);
    return withSonar(id, [&](CLmrSonar& s) { return s.acousticZoom().SetConfig(request) ? 1 : 0; });
}

LMR_EXPORT uint32_t LMRX_GetAcousticZoomConfig(uint32_t id, LmrAcousticZoomConfig* config)
{
    return withSonar(id, [=](CLmrSonar& s) {
        if (config) {
            const AcousticZoomRequest::Wire bytes = s.acousticZoom().GetConfig().encode();
            std::memcpy(config, bytes.data(), bytes.size());
        }
        return 1;
    });
}
