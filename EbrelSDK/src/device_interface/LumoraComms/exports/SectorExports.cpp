// LMRX_* functions of the beams and transducer sectors.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"

#include <algorithm>
#include <array>
#include <cstdint>

using lmr::CLmrSonar;
using lmr::withSonar;

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;

} // namespace

LMR_EXPORT uint32_t LMRX_SetBeamSpacing(uint32_t id, int32_t mode, float firstAngle, float secondAngle)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.SetBeamSpacing(static_cast<int16_t>(mode), firstAngle, secondAngle);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetBeamSpacing(uint32_t id, uint16_t* mode, float* firstAngle, float* lastAngle)
{
    return withSonar(id, [=](CLmrSonar& s) {
        const CLmrSonar::BeamSpacing b = s.GetBeamSpacing();
        if (mode)
            *mode = static_cast<uint16_t>(b.mode);
        if (firstAngle)
            *firstAngle = static_cast<float>(b.first * DegreesPerRadian);
        if (lastAngle)
            *lastAngle = static_cast<float>(b.last * DegreesPerRadian);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetLumoraBeams(uint32_t id, uint32_t count)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.SetLumoraBeams(static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)));
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetLumoraBeams(uint32_t id, float* angles)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // Never more angles than the count the caller can have asked for.
        const size_t count = s.GetRowBeamAngles(nullptr, 0, s.currentRow());
        return s.GetRowBeamAngles(angles, angles ? count : 0, s.currentRow());
    });
}

LMR_EXPORT uint32_t LMRX_ConfigureTransducerSector(uint32_t id, uint32_t sector)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.ConfigureTransducerSector(static_cast<uint8_t>(sector));
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetDigitisationGates(uint32_t id, const uint16_t* gates)
{
    return withSonar(id, [=](CLmrSonar& s) -> uint32_t {
        if (!gates)
            return 0;
        // Only the pairs of the beams in use are read from the caller's record.
        const size_t beams = std::min<size_t>(s.GetRowBeamAngles(nullptr, 0, s.currentRow()),
                                              lmr::sector::DigitisationGates::MaxPairs);
        std::array<lmr::sector::GatePair, lmr::sector::DigitisationGates::MaxPairs> pairs{};
        for (size_t i = 0; i < beams; ++i)
            pairs[i] = {gates[2 * i], gates[2 * i + 1]};
        return s.SetDigitisationGates(pairs.data(), beams);
    });
}

LMR_EXPORT uint32_t LMRX_SetInhibitChannels(uint32_t id, uint32_t count, const uint8_t* flags)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.SetInhibitChannels(static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF)), flags);
        return 1;
    });
}
