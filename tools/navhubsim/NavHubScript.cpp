/*
 * Turns a small text script into vessel data, unit motions and timed diver events, and plays them
 * into a simulated hub. parseScript() fills a Script, and ScriptRunner keeps one and sends what
 * has fallen due each time advanceTo() is called. Every fix is computed from the unit's motion at
 * the time of its ping, by unitPosition() and then unitFixAt(). Time is in seconds and comes from
 * the caller, not from a clock.
 */
#include "NavHubScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace navhubsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegree = 111320.0;

} // namespace

// Adds to the script it is given, so fields no line mentions keep their values and a repeated unit
// replaces the earlier one. It stops at the first bad line; the lines before it have taken effect
// by then, and the events are still unsorted.
bool parseScript(const std::string& text, Script& script, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Everything from '#' on is a comment. Lines left without a word are skipped but still
        // counted, so the number in an error matches the text.
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string command;
        if (!(words >> command))
            continue;
        bool ok = false;
        if (command == "vessel") {
            ok = static_cast<bool>(words >> script.latitude >> script.longitude >> script.heading);
        } else if (command == "ping") {
            // The period must be positive: advanceTo() adds it to the next ping time and would
            // never get past a zero one.
            ok = static_cast<bool>(words >> script.pingSeconds) && script.pingSeconds > 0.0;
        } else if (command == "relative") {
            script.relative = true;
            ok = true;
        } else if (command == "unit") {
            unsigned unit = 0;
            std::string kind;
            UnitMotion motion;
            if (words >> unit >> kind && unit <= 16) {
                if (kind == "circle") {
                    motion.kind = UnitMotion::Circle;
                    // Radius and period; unitPosition() divides by the period. A line instead
                    // gives its start, east then north, and its two speeds.
                    ok = static_cast<bool>(words >> motion.a >> motion.b) && motion.b > 0.0;
                } else if (kind == "line") {
                    motion.kind = UnitMotion::Line;
                    ok = static_cast<bool>(words >> motion.a >> motion.b >> motion.ve >> motion.vn);
                }
                double depth = 0.0;
                // The depth is optional; without it the motion keeps its default.
                if (ok && words >> depth)
                    motion.depth = depth;
                if (ok)
                    script.units[static_cast<std::uint16_t>(unit)] = motion;
            }
        } else if (command == "at") {
            DiverEvent event;
            std::string what;
            unsigned unit = 0;
            unsigned status = 0;
            ok = static_cast<bool>(words >> event.at >> what >> unit >> status) && what == "diver" && unit <= 16 &&
                 status <= 7;
            event.unit = static_cast<std::uint8_t>(unit);
            event.status = static_cast<std::uint8_t>(status);
            if (ok)
                script.events.push_back(event);
        }
        if (!ok) {
            error = "line " + std::to_string(number) + " not understood: " + line;
            return false;
        }
    }
    // advanceTo() walks the events by index and needs them in time order. The stable sort keeps
    // events of the same time in script order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const DiverEvent& a, const DiverEvent& b) { return a.at < b.at; });
    return true;
}

Script defaultScript()
{
    Script script;
    std::string error;
    parseScript("vessel 57.1 -2.1 30\n"
                "ping 0.5\n"
                "unit 0 circle 25 90 5\n"
                "unit 1 circle 60 60 12\n"
                "unit 3 line -80 40 0.8 -0.3 20\n"
                "at 6 diver 3 4\n"
                "at 40 diver 3 2\n",
                script, error);
    return script;
}

void unitPosition(const UnitMotion& motion, double t, double& east, double& north)
{
    if (motion.kind == UnitMotion::Circle) {
        // The circle starts due north of the vessel and runs clockwise. With radius 60 and period
        // 60, the unit is at north 60 at t = 0 and at east 60 at t = 15.
        const double angle = 2.0 * kPi * t / motion.b;
        east = motion.a * std::sin(angle);
        north = motion.a * std::cos(angle);
    } else {
        east = motion.a + motion.ve * t;
        north = motion.b + motion.vn * t;
    }
}

UnitFix unitFixAt(const Script& script, std::uint16_t unit, double t)
{
    UnitFix fix;
    fix.unit = unit;
    const auto found = script.units.find(unit);
    // A unit the script does not name gets a fix that holds only its number.
    if (found == script.units.end())
        return fix;
    double east = 0.0, north = 0.0;
    unitPosition(found->second, t, east, north);
    const double h = script.heading * kPi / 180.0;
    // The inverse of east = y sin h + x cos h, north = y cos h - x sin h.
    fix.offsetX = east * std::cos(h) - north * std::sin(h);
    // Y points ahead and X to starboard. At heading 90, a unit 10 m to the east gets X = 0 and Y =
    // 10, straight ahead.
    fix.offsetY = east * std::sin(h) + north * std::cos(h);
    fix.offsetZ = found->second.depth;
    fix.depth = found->second.depth;
    if (!script.relative) {
        fix.latitude = script.latitude + north / kMetresPerDegree;
        // Degrees of longitude shrink with the cosine of the latitude: at 57.1 one is about 60.5
        // km. In relative mode both coordinates keep their defaults.
        fix.longitude = script.longitude + east / (kMetresPerDegree * std::cos(script.latitude * kPi / 180.0));
    }
    return fix;
}

ScriptRunner::ScriptRunner(NavHubSim& hub, Script script) : m_hub(hub), m_script(std::move(script)) {}

// Handles one due item per pass, earliest first, up to and including t. At equal times the
// once-a-second reports go first, then diver events, then the ping.
void ScriptRunner::advanceTo(double t)
{
    while (true) {
        // The huge value stands for no further event, so it never wins the minimum.
        const double nextEvent = m_nextEvent < m_script.events.size() ? m_script.events[m_nextEvent].at : 1e300;
        const double next = std::min({m_nextPing, m_nextSecond, nextEvent});
        if (next > t)
            break;
        m_time = next;
        if (next == m_nextSecond) {
            m_hub.sendAlive();
            m_hub.sendHeading(m_script.heading, 1.5, -0.5);
            m_hub.sendPosition(m_script.latitude, m_script.longitude);
            m_hub.sendAhrsRaw(0.31f, -0.12f, 0.45f, 0.2f, -0.1f, 9.8f);
            m_nextSecond += 1.0;
        } else if (next == nextEvent) {
            const DiverEvent& e = m_script.events[m_nextEvent++];
            m_hub.sendDiverStatus(e.unit, e.status);
        } else {
            // Each ping interrogates the next scripted unit that the window asked for.
            for (std::size_t tried = 0; tried < m_script.units.size(); ++tried) {
                // The turn moves on past units the window did not ask for, and each is tried once
                // at most. With units 0, 1 and 3, of which 1 is not asked for, pings alternate
                // between 0 and 3. If none is asked for, this ping time passes with nothing sent.
                auto it = m_script.units.begin();
                std::advance(it, static_cast<std::ptrdiff_t>(m_nextUnit % m_script.units.size()));
                ++m_nextUnit;
                if (!m_hub.interrogates(it->first))
                    continue;
                m_hub.sendPing(it->first);
                // Uses the ping's own time, not t, so the size of the caller's steps does not
                // shift the positions.
                m_hub.sendFix(unitFixAt(m_script, it->first, next));
                m_hub.sendInterrogationStatus(1);
                ++m_pings;
                break;
            }
            m_nextPing += m_script.pingSeconds;
        }
    }
    m_time = t;
}

} // namespace navhubsim
