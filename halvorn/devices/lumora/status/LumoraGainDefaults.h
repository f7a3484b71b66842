#pragma once
// The gain curves a newer sonar starts with, chosen once per model from the
// first status record that carries both firmware versions.

#include "devices/lumora/status/LumoraStatusFields.h"

#include <array>
#include <optional>

namespace gui::lumora {

// {start, long range, short range, clamp}
using GainCurve = std::array<int, 4>;
// Gain sets 0-3: low_cw, low_chirp, high_cw, high_chirp.
using GainDefaults = std::array<GainCurve, 4>;

// Empty when the record sets no defaults (one version still 0, or a sonar
// type without its own curves).
std::optional<GainDefaults> gainDefaultsFor(const LumoraStatusFields& status);

} // namespace gui::lumora
