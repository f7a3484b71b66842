#pragma once
// The rules by which a vehicle turns its sources' readings into its state:
// which record comes from the chosen source, the altitude spike filter, the
// altimeter mounting correction, the depth of a sonar's pressure sensor, the
// sonar's field of view and the vehicle's height in the scene. Pure
// functions and one small filter, so that each rule is tested alone.

#include "devicesettings/VellmoraModel.h"
#include "devices/vehicle/records/VehicleRecords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gui::vehicle {

// The source name a record carries, up to its terminator and never past its slot.
std::string recordName(const char* slot, std::size_t slotBytes);
// The record's name, or the default when it carries none.
std::string nameOrDefault(const std::string& name, const char* defaultName);
// Both texts cut to their first 16 characters, then compared.
bool matches16(const std::string& source, const std::string& name);
// A source of the vehicle itself: its own data port or its data manager.
bool isVehicleSource(const std::string& source);

// A reading the vehicle's state (floats) can hold: finite and within a float's range.
bool fitsFloat(double value);

// Strictly inside (1 - percent/100) .. (1 + percent/100) of current; a
// percentage outside 1..99 accepts everything.
bool isNearAltitude(double reading, double current, int percent);

// The altitude spike filter. A reading far from the altitude held is taken
// only once it has been seen more than three times in a row.
class AltitudeSpikeFilter {
public:
    static constexpr int kPercent = 20;
    static constexpr int kRejectionsBeforeAccepting = 3;

    struct Result {
        double altitude = 0.0;
        bool accepted = false;
    };

    // Applies a reading to the altitude held and gives the new altitude.
    Result apply(double reading, double current);
    int rejectCount() const { return m_rejects; }

private:
    int m_rejects = 0;
};

// The altitude at the altimeter's mounting: the first visible model whose file
// names an altimeter or an echosounder gives its height above the vehicle's
// origin and the transducer's face.
double altitudeCorrection(double altitude, const std::vector<devset::VellmoraModelPtr>& models);

// The depth (metres) of a sonar's pressure sensor reading r (counts), with
// the surface pressure P (mbar), water density rho and local gravity g; none
// when there is no reading (65535) or it gives no pressure.
std::optional<double> pressureSensorDepth(double r, double atmosphericMbar, double density, double gravity);

struct FovGeometry {
    double range = 0.0;        // metres
    double startAngle = 0.0;   // degrees
    double endAngle = 0.0;
    double verticalAperture = 20.0;
    std::uint16_t tilt = 0;
};
FovGeometry fovGeometry(const VehicleSonarFields& fields);

// The vertical scene coordinate: -depth when below the surface, else a tenth
// of the altitude below the origin, else 0.
double sceneHeight(double depth, double altitude);

} // namespace gui::vehicle
