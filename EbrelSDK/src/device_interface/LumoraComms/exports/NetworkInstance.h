#pragma once
// The one network object of the process, which every export works on.

#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"

namespace lmr {

CLumoraNetwork& theNetwork();

// Runs fn on the sonar of the id (created when new); 0 without a sonar.
template <typename Fn>
uint32_t withSonar(uint32_t id, Fn&& fn)
{
    const auto sonar = theNetwork().GetSonar(static_cast<uint16_t>(id));
    return sonar ? static_cast<uint32_t>(fn(*sonar)) : 0u;
}

inline bool flag16(uint32_t value) { return (value & 0xFFFF) != 0; }
inline bool flag8(uint32_t value) { return (value & 0xFF) != 0; }

} // namespace lmr
