// LMRX_* functions of the sonar list, the head type and the image settings.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"

using lmr::CLmrSonar;
using lmr::theNetwork;
using lmr::withSonar;

LMR_EXPORT uint32_t LMRX_GetSonars(uint16_t* ids)
{
    return theNetwork().GetSonarIds(ids);
}

LMR_EXPORT uint32_t LMRX_DeleteSonarID(uint32_t id)
{
    return theNetwork().DeleteSonar(static_cast<uint16_t>(id));
}

LMR_EXPORT uint32_t LMRX_GetSonarLinkVersionNumber(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.linkVersion(); });
}

LMR_EXPORT uint32_t LMRX_SetHeadType(uint32_t id, uint32_t type)
{
    return withSonar(id, [type](CLmrSonar& s) { return s.SetHeadType(static_cast<int32_t>(type)); });
}

LMR_EXPORT uint32_t LMRX_GetLumoraFrequency(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.GetLumoraFrequency(); });
}

LMR_EXPORT uint32_t LMRX_GetLumoraModFrequency(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.GetLumoraModFrequency(); });
}

LMR_EXPORT uint32_t LMRX_SetLumoraQuillQuality(uint32_t id, uint32_t level)
{
    return withSonar(id, [level](CLmrSonar& s) {
        if ((level & 0xFF) <= 7)
            s.setQuality(static_cast<uint8_t>(level));
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetStartBeam(uint32_t id, uint32_t beam)
{
    return withSonar(id, [beam](CLmrSonar& s) { s.setStartBeam(static_cast<uint16_t>(beam)); return 1; });
}

LMR_EXPORT uint32_t LMRX_SetEndBeam(uint32_t id, uint32_t beam)
{
    return withSonar(id, [beam](CLmrSonar& s) { s.setEndBeam(static_cast<uint16_t>(beam)); return 1; });
}

LMR_EXPORT uint32_t LMRX_SetInhibitImageData(uint32_t id, uint32_t value)
{
    return withSonar(id, [value](CLmrSonar& s) { s.setInhibitImageData(static_cast<uint16_t>(value)); return 1; });
}

LMR_EXPORT uint32_t LMRX_SetSaturationFilterOn(uint32_t id, uint32_t flag, uint32_t level, uint32_t attenuation)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.setSaturationFilter(flag != 0 ? 1 : 0, static_cast<int32_t>(level), static_cast<int32_t>(attenuation));
        return 1;
    });
}

// The same function under its second name.
LMR_EXPORT uint32_t LMRX_SetSaturationFilter(uint32_t id, uint32_t flag, uint32_t level, uint32_t attenuation)
{
    return LMRX_SetSaturationFilterOn(id, flag, level, attenuation);
}
