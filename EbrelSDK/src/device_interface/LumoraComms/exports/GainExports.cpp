// LMRX_* functions of the gains.
#include "LumoraComms/LumoraComms.h"
#include "LumoraComms/ModelGroups.h"

#include "exports/NetworkInstance.h"
#include "gain/GainWord.h"

using lmr::CLmrSonar;
using lmr::withSonar;

namespace {

// Only the current heads have gain curves; every other head's sonar object
// leaves these outputs unwritten.
const lmr::GainCoefficients* currentHeadGain(CLmrSonar& s)
{
    // Null stands for a head without curves as well as for missing coefficients, so callers need a
    // single test before they read.
    return lmr::isCurrentModel(s.modelCode()) ? s.gainCoefficients() : nullptr;
}

} // namespace

LMR_EXPORT uint32_t LMRX_SetMainGain(uint32_t id, uint32_t gain, uint32_t gainRange)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The sonar takes the range before the gain, the reverse of this function's parameters.
        // Both are 16-bit, so the compiler would not notice a swap.
        return s.SetMainGain(static_cast<uint16_t>(gainRange), static_cast<uint16_t>(gain));
    });
}

LMR_EXPORT uint32_t LMRX_GetMainGain(uint32_t id, uint16_t* gain, uint16_t* gainRange)
{
    // The result of withSonar is dropped and 0 is returned in every case. Without a sonar the
    // outputs stay unwritten, so a host has to preset them to notice.
    withSonar(id, [=](CLmrSonar& s) {
        // Both parts are fetched in one call, so the gain and its range belong together.
        const lmr::GainRangeValue rv = s.GetMainGain();
        if (gain)
            *gain = rv.value;
        if (gainRange)
            *gainRange = rv.range;
        return 1;
    });
    return 0;
}

LMR_EXPORT uint32_t LMRX_SetMainGainUnits(uint32_t id, uint32_t units)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.SetMainGainUnits(units); });
}

LMR_EXPORT uint32_t LMRX_GetMainGainUnits(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.GetMainGainUnits(); });
}

LMR_EXPORT uint32_t LMRX_SetMainGainPerCent(uint32_t id, uint32_t percent)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The percentage is converted to units and then takes the same path as
        // LMRX_SetMainGainUnits. LMRX_SetPercentGain calls a different sonar method, so the two
        // are not interchangeable.
        return s.SetMainGainUnits(lmr::GainPercentToUnits(static_cast<uint16_t>(percent)));
    });
}

LMR_EXPORT uint32_t LMRX_GetMainGainPerCent(uint32_t id)
{
    // A missing sonar reads as 0 units before anyone can tell, so 0 here is not proof of a zero
    // gain.
    return withSonar(id, [](CLmrSonar& s) { return lmr::GainUnitsToPercent(s.GetMainGainUnits()); });
}

LMR_EXPORT uint32_t LMRX_SetPercentGain(uint32_t id, uint32_t percent)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.SetPercentGain(static_cast<uint16_t>(percent)) ? 1 : 0; });
}

LMR_EXPORT uint32_t LMRX_GetPercentGain(uint32_t id, uint16_t* percent)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The sonar fills a local first, so the host's variable keeps its old value when no
        // percentage is available. With a null pointer the result still tells whether there is
        // one.
        uint16_t value = 0;
        if (!s.GetPercentGain(value))
            return 0;
        if (percent)
            *percent = value;
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SetAbsorbGain(uint32_t id, uint32_t value)
{
    return withSonar(id, [=](CLmrSonar& s) { s.SetAbsorbGain(static_cast<uint16_t>(value)); return 1; });
}

LMR_EXPORT uint32_t LMRX_GetAbsorbGain(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.GetAbsorbGain(); });
}

LMR_EXPORT uint32_t LMRX_SetSpreadGain(uint32_t id, uint32_t value)
{
    return withSonar(id, [=](CLmrSonar& s) { s.SetSpreadGain(static_cast<uint16_t>(value)); return 1; });
}

LMR_EXPORT uint32_t LMRX_GetSpreadGain(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.GetSpreadGain(); });
}

LMR_EXPORT uint32_t LMRX_SetGainBoostParams(uint32_t id, const uint8_t* rows)
{
    // Tested before the lookup, because withSonar would otherwise create a sonar object for a new
    // id just to do nothing.
    if (!rows)
        return 0;
    return withSonar(id, [=](CLmrSonar& s) { s.SetGainBoostParams(rows); return 1; });
}

LMR_EXPORT uint32_t LMRX_GetGainBoostParams(uint32_t id, double* boost1, double* boost2, double* boost3)
{
    withSonar(id, [=](CLmrSonar& s) {
        // Each output can be null by itself. Heads without gain curves leave all three unwritten,
        // and the result is 0 there too.
        if (const auto* gain = currentHeadGain(s)) {
            if (boost1)
                *boost1 = gain->GetBoost1();
            if (boost2)
                *boost2 = gain->GetBoost2();
            if (boost3)
                *boost3 = gain->GetBoost3();
        }
        return 1;
    });
    return 0;
}

LMR_EXPORT uint32_t LMRX_GetGainClamp(uint32_t id, double* clamp)
{
    withSonar(id, [=](CLmrSonar& s) {
        if (const auto* gain = currentHeadGain(s); gain && clamp)
            *clamp = gain->GetClamp();
        return 1;
    });
    return 0;
}

LMR_EXPORT uint32_t LMRX_PreviewGainBoost(uint32_t id, int32_t row, double boost1, double boost2, double boost3,
                                          float range, double percent, double* gain, double* ceiling)
{
    return withSonar(id, [=](CLmrSonar& s) {
        // The preview's outcome is not part of the result: 1 only means that a sonar was found.
        s.PreviewGainBoost(row, boost1, boost2, boost3, range, percent, gain, ceiling);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_GetBMGRescaleCurve(uint32_t id, uint8_t* curve)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.GetBMGRescaleCurve(curve) ? 1 : 0; });
}
