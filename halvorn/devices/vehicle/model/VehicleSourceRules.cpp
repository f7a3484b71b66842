/*
 * Holds the arithmetic and the name tests that turn raw source readings into a vehicle's state.
 * The functions work from their arguments alone; only the altitude filter keeps something between
 * calls, its count of refused readings. Readings that cannot be used come back as an empty
 * optional or as the value already held, so a caller need not test for NaN after the call.
 */
#include "devices/vehicle/model/VehicleSourceRules.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace gui::vehicle {

namespace {

constexpr std::size_t kMatchLength = 16;
constexpr double kNoPressureReading = 65535.0;
constexpr double kDegreesPerRadian = 57.29577951308232;

bool hasNarrowVerticalBeam(std::uint32_t code) { return code == 4 || code == 8 || code == 9 || code == 10; }

} // namespace

std::string recordName(const char* slot, std::size_t slotBytes)
{
    if (!slot)
        return {};
    // The search stops at the slot's end, so a slot filled to its last byte without a terminator
    // gives a name of exactly slotBytes characters.
    const void* end = std::memchr(slot, 0, slotBytes);
    const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - slot) : slotBytes;
    return std::string(slot, length);
}

std::string nameOrDefault(const std::string& name, const char* defaultName)
{
    return name.empty() ? std::string(defaultName) : name;
}

bool matches16(const std::string& source, const std::string& name)
{
    // "vLBV Vehicle Data Manager" is compared as "vLBV Vehicle Dat". A shorter name must match
    // whole: "Data Port 2" is not "Data Port".
    return source.substr(0, kMatchLength) == name.substr(0, kMatchLength);
}

bool isVehicleSource(const std::string& source)
{
    return matches16(source, "vLBV Vehicle Data Manager") || matches16(source, "Data Port");
}

bool fitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

bool isNearAltitude(double reading, double current, int percent)
{
    if (percent < 1 || percent > 99)
        return true;
    const double part = percent / 100.0;
    // With 10 held and 20 percent, readings between 8 and 12 pass and the two ends do not. With 0
    // held nothing passes, so a first altitude gets in only through the filter's count.
    return reading > (1.0 - part) * current && reading < (1.0 + part) * current;
}

AltitudeSpikeFilter::Result AltitudeSpikeFilter::apply(double reading, double current)
{
    // A reading that is no number, or none the altitude can hold, is no
    // reading: it neither counts nor resets.
    if (!std::isfinite(reading))
        return {current, false};
    // A negative reading sets the altitude to 0 at once, yet is not reported as accepted and
    // leaves the count alone.
    if (reading < 0.0)
        return {0.0, false};
    if (!fitsFloat(reading))
        return {current, false};
    if (isNearAltitude(reading, current, kPercent)) {
        m_rejects = 0;
        return {reading, true};
    }
    ++m_rejects;
    // With 10 held, a reading of 30 is refused three times and taken the fourth time. Only a near
    // reading clears the count.
    if (m_rejects > kRejectionsBeforeAccepting)
        return {reading, true};
    return {current, false};
}

double altitudeCorrection(double altitude, const std::vector<devset::VellmoraModelPtr>& models)
{
    for (const devset::VellmoraModelPtr& model : models) {
        if (!model || model->file.empty() || !model->visible)
            continue;
        // An altitude of 5 with the model 0.4 up gives 5 - 0.4 + 0.071 = 4.671. The search ends at
        // the first match, so the order of the models decides.
        if (model->file.find("Altimeter") != std::string::npos)
            return altitude - model->offset.y() + 0.071;
        if (model->file.find("Echosounder") != std::string::npos)
            return altitude - model->offset.y() + 0.061;
    }
    return altitude;
}

std::optional<double> pressureSensorDepth(double r, double atmosphericMbar, double density, double gravity)
{
    if (r == kNoPressureReading || !std::isfinite(r))
        return std::nullopt;
    // r = 32768 gives 15 bar, or 217.56 psi. Less 1013.25 mbar (14.70 psi), at density 1 and
    // standard gravity, that is a depth of about 142.6 m.
    const double bar = 300000.0 / 65536.0 * r / 10000.0;
    // Zero pressure counts as no reading; zero density or gravity would divide by zero below.
    if (bar == 0.0 || density == 0.0 || gravity == 0.0)
        return std::nullopt;
    const double psi = bar * 14.50377;
    const double depth = (psi - atmosphericMbar * 0.01450377) * 0.70307 / density * (9.80665 / gravity);
    if (!std::isfinite(depth))
        return std::nullopt;
    return depth;
}

FovGeometry fovGeometry(const VehicleSonarFields& fields)
{
    FovGeometry fov;
    // Half the speed of sound, as the ping travels out and back: 1500 m/s, 1000 lines and a rate
    // of 2500 give 300 m. Without a rate the range stays 0.
    if (fields.sampleRate > 0.0)
        fov.range = fields.speedOfSound * 0.5 * fields.rangeLines / fields.sampleRate;
    fov.startAngle = -fields.aperture / 2.0;
    fov.endAngle = fields.aperture / 2.0;
    if (fields.hasBearings) {
        const double first = fields.firstBearing * kDegreesPerRadian;
        const double last = fields.lastBearing * kDegreesPerRadian;
        // Bearings replace the aperture's angles only when they do not ascend: 1.0 and -1.0 rad
        // give 57.3 and -57.3 degrees.
        if (first >= last) {
            fov.startAngle = first;
            fov.endAngle = last;
        }
    }
    fov.verticalAperture = 20.0;
    if (hasNarrowVerticalBeam(fields.sonarTypeCode) && (fields.modeWord & 0x0100))
        fov.verticalAperture = 12.0;
    fov.tilt = fields.sonarTypeCode == 1 ? 10 : 0;
    return fov;
}

double sceneHeight(double depth, double altitude)
{
    // Depth wins over altitude: depth 3 with altitude 20 gives -3, and depth 0 with altitude 20
    // gives -2.
    if (depth > 0.0)
        return -depth;
    if (altitude > 0.0)
        return -0.1 * altitude;
    return 0.0;
}

} // namespace gui::vehicle
