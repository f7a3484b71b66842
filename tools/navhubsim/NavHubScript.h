#pragma once
// What the simulated hub reports over time, from a small script: the
// vessel's position and heading, units moving on circles or lines around it,
// the ping period, and timed diver-status events. One command per line,
// '#' starts a comment:
//
//   vessel LAT LON HEADING             the vessel's GPS position (degrees) and heading
//   ping SECONDS                       time between two interrogations (one unit each)
//   unit N circle RADIUS PERIOD [DEPTH] unit N on a circle of RADIUS m about the vessel, one turn in PERIOD s
//   unit N line EAST NORTH VE VN [DEPTH] unit N from (EAST, NORTH) m moving at (VE, VN) m/s
//   at SECONDS diver N STATUS          unit N reports the diver status STATUS (3, 4, 7: distress; 2 cleared)
//   relative                           fixes carry no geographic position

#include "NavHubSim.h"

#include <map>
#include <string>
#include <vector>

namespace navhubsim {

struct UnitMotion {
    enum Kind { Circle, Line };
    Kind kind = Circle;
    double a = 30.0;   // circle: radius; line: east
    double b = 60.0;   // circle: period; line: north
    double ve = 0.0;
    double vn = 0.0;
    double depth = 10.0;
};

struct DiverEvent {
    double at = 0.0;
    std::uint8_t unit = 0;
    std::uint8_t status = 0;
};

struct Script {
    double latitude = 57.1;
    double longitude = -2.1;
    double heading = 0.0;
    double pingSeconds = 0.5;
    bool relative = false;
    std::map<std::uint16_t, UnitMotion> units;
    std::vector<DiverEvent> events;
};

// False, with the line and why in `error`, when a line is not understood.
bool parseScript(const std::string& text, Script& script, std::string& error);
// The script used when none is given: three units and one diver alarm.
Script defaultScript();

// East and north of a unit from the vessel at time t (seconds).
void unitPosition(const UnitMotion& motion, double t, double& east, double& north);
// The fix of a unit at time t: vessel-frame offsets from the heading, and
// (unless relative) its latitude and longitude on a flat earth about the vessel.
UnitFix unitFixAt(const Script& script, std::uint16_t unit, double t);

// Runs the script on the hub: every ping period one unit is pinged (ping
// notice, fix, interrogation status), with the heading, the vessel position,
// a raw AHRS sample and an alive status once a second, and the diver events
// at their times. `step` is called for each simulated time in order.
class ScriptRunner {
public:
    ScriptRunner(NavHubSim& hub, Script script);
    // Sends what falls due up to time t (seconds from the start).
    void advanceTo(double t);
    double time() const { return m_time; }
    // Pings sent so far, each with one unit's fix.
    std::uint32_t pings() const { return m_pings; }

private:
    NavHubSim& m_hub;
    Script m_script;
    double m_time = -1.0;
    double m_nextPing = 0.0;
    double m_nextSecond = 0.0;
    std::size_t m_nextEvent = 0;
    std::size_t m_nextUnit = 0;
    std::uint32_t m_pings = 0;
};

} // namespace navhubsim
