#pragma once
// The sonar models by the groups whose rules differ. The serial-link models
// are CLmrDevice::IsSerialLinkModel.

#include <cstdint>

namespace lmr {

// The current heads: gain curves, rescale curve and beam tables uploaded,
// configurations paced, sent to every node.
constexpr bool isCurrentModel(int32_t code)
{
    return code == 28 || code == 29 || code == 30 || (code >= 33 && code <= 38) || code == 40 || code == 41;
}

// The profilers: range gain tables and modifiers uploaded, image timing.
constexpr bool isProfilerModel(int32_t code) { return code == 3 || code == 5 || code == 6 || code == 208; }

// Heads that ping one of several transducer sectors.
constexpr bool isSectorModel(int32_t code) { return code == 29 || code == 40 || code == 41 || code == 49; }

} // namespace lmr
