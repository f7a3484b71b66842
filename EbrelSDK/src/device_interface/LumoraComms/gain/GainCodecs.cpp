/*
 * Converts gain values to table codes and back by closed formulas over each codec's constants.
 * Encode caps its result but sets no lower bound, so a time-varied factor under 1 gives a negative
 * code.
 */
#include "gain/GainCodecs.h"

#include <algorithm>
#include <cmath>

namespace lmr {

namespace {
// Amplifier transfer constant of the head's gain stage.
constexpr double VmagStageFactor = 1.87314;
} // namespace

double FirmwareGainCodec::Encode(double value) const
{
    return std::min(1024.0 * std::pow(10.0, value / 20.0), fields().encodeCap());
}

double FirmwareGainCodec::Decode(double code) const
{
    // Code 0 has no logarithm; returning 0.0 keeps minus infinity out of the encoder's tolerance
    // comparison.
    return code == 0.0 ? 0.0 : 20.0 * std::log10(code / 1024.0);
}

double TgcGainCodec::Encode(double value) const
{
    const auto& f = fields();
    return std::min((value - 1.0) / f.k1 / f.k2 * 4095.0, f.encodeCap());
}

double TgcGainCodec::Decode(double code) const
{
    const auto& f = fields();
    return f.k1 * code * f.k2 / 4095.0 + 1.0;
}

double VmagGainCodec::Encode(double value) const
{
    const auto& f = fields();
    return std::min(std::pow(10.0, value / 20.0) * 4095.0 / (f.k2 * VmagStageFactor * f.k1), f.encodeCap());
}

double VmagGainCodec::Decode(double code) const
{
    const auto& f = fields();
    return code == 0.0 ? 0.0 : 20.0 * std::log10(f.k2 * code * VmagStageFactor * f.k1 / 4095.0);
}

} // namespace lmr
