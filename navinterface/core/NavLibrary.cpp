/*
 * Checks and applies the host's settings, passes its packets to the message handler and returns
 * results through the single callback. Exports test the terminated flag, take the input lock and
 * may run the callback before they return. Automatic pinging has no timer: hub alive messages
 * handed to sendMessageToNode reach pingTick, and once enough are counted pingNext picks a unit
 * and pings it or simulates a fix. Until the hub has sent its configuration and reported ready,
 * pingNext does nothing.
 */
#include "core/NavLibrary.h"

#include "core/DebugOutput.h"
#include "core/MessageTypes.h"
#include "framework/ConNode.h"
#include "logger/Log.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#ifndef ZEPHALNAV_VERSION
#define ZEPHALNAV_VERSION "0.0.0.0"
#endif

namespace zephalnav {

namespace {
// One bit per unit: unit 10 is bit 2 of byte 1. The range test comes first, so negative ids and
// ids above 255 do not index the array.
bool unitInSet(const std::array<uint8_t, 32>& set, int unit)
{
    return unit >= 0 && unit <= 255 && (set[unit / 8] & (1u << (unit % 8))) != 0;
}
} // namespace

NavLibrary& NavLibrary::instance()
{
    return *instanceSlot();
}

NavLibrary*& NavLibrary::instanceSlot()
{
    // Made once and kept until the library is unloaded, or to the end of the
    // process: a host may still call an export from its own static
    // destructors, and the library's diagnostics must not outlive the
    // logging facility they go through.
    static NavLibrary* library = new NavLibrary();
    return library;
}

void NavLibrary::release()
{
    // The static in instanceSlot is initialised once, so the slot stays null after this and
    // instance() has nothing to refer to.
    delete instanceSlot();
    instanceSlot() = nullptr;
}

NavLibrary::NavLibrary() : m_handler(*this), m_core(*this), m_attitude(*this)
{
    // Comes before the first diagnostic line, so it already applies to the build version written
    // next.
    logger::withholdDefaultOutput();
    debugOutputF("ZephalNavInterface.DLL Build Version = %s", ZEPHALNAV_VERSION);
    fillRootKeyTable(m_rootKeys);
    resetStart();
    m_handler.init();
    m_core.initCore();
    m_attitude.initAttitude();
}

NavLibrary::~NavLibrary() = default;

// Restores the start values of the settings listed here. The callback, the ping period and the GPS
// flag are not among them.
void NavLibrary::resetStart()
{
    m_unitSet.fill(0);
    m_automatic = m_tickCounting = false;
    m_tickCounter = 0;
    m_simulator = false;
    m_simRangeLimit = 100;
    m_simInward = false;
    m_externalHeading = m_externalPitchRoll = false;
    m_fixed = TGPSDataRec{};
    m_usblMode = 0;
    m_datumType = 0;
}

// Callers hold the callback lock, so m_callback cannot be exchanged between the test and the call.
// Without a callback the delivery is dropped.
void NavLibrary::call(const uint8_t* data, int32_t length, int32_t kind)
{
    if (m_callback)
        m_callback(data, length, kind);
}

// Every delivery hands the callback a copy of its own, made for that call:
// a callback may call the exports and so start a nested delivery, and the
// bytes it was given stay as they were until it returns.
void NavLibrary::deliverFix(const TNavFixRecord& record)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackLock);
    // Stored before the call, so an export used from inside the callback already finds the new
    // fix.
    m_lastFix = record;
    const TNavFixRecord delivered = record;
    call(reinterpret_cast<const uint8_t*>(&delivered), sizeof delivered, KindFix);
}

void NavLibrary::deliverAttitude(const TNavAttitudeRecord& record)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackLock);
    m_lastAttitude = record;
    const TNavAttitudeRecord delivered = record;
    call(reinterpret_cast<const uint8_t*>(&delivered), sizeof delivered, KindAttitude);
}

void NavLibrary::deliverManualPing(int32_t unit)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackLock);
    const uint8_t delivered = static_cast<uint8_t>(unit);
    call(&delivered, 1, KindManualPing);
}

void NavLibrary::deliverDiagnostics(const TNavDiagRecord& record)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackLock);
    const TNavDiagRecord delivered = record;
    call(reinterpret_cast<const uint8_t*>(&delivered), sizeof delivered, KindDiagnostics);
}

void NavLibrary::deliverPacket(std::vector<uint8_t> packet)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackLock);
    // Byte 12 is the body's node byte only in a packet that has one before
    // its line feed; a shorter one is no node message and is not sent.
    if (packet.size() < 14)
        return;
    // Index 8 is the destination in the frame header. The body starts at index 10 with type and
    // sequence, which puts its node byte at 12, so the body ends up naming the node the packet is
    // addressed to.
    packet[12] = packet[8];
    call(packet.data(), static_cast<int32_t>(packet.size()), KindPacket);
}

bool NavLibrary::datumAvailable(double latitude, double longitude) const
{
    // With the GPS datum the caller's coordinates are range-checked, but they count only once a
    // position has been received.
    if (m_datumType == 1)
        return m_gpsReceived && std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
    return m_fixed.Latitude != 0 || m_fixed.Longitude != 0;
}

void NavLibrary::reapplyFixedDatum()
{
    if (m_fixed.Latitude != 0 && m_fixed.Longitude != 0)
        m_core.setDatum(m_fixed.Latitude, m_fixed.Longitude, m_fixed.Altitude, systemDateTime());
}

// Starts or stops counting to match the period. A schedule that is already running keeps its
// count, so a new period does not restart the wait.
void NavLibrary::reconcileSchedule()
{
    if (m_tickCounting && m_period == 0) {
        m_tickCounting = false;
    } else if (!m_tickCounting && m_period != 0) {
        m_tickCounter = 0;
        m_tickCounting = true;
    }
}

// Declares the lock guard in the export's own scope, where it lasts until the export returns;
// inside a block of its own it would be released at once. The flag is tested first, so calls after
// terminate() return without touching the lock.
#define NAV_EXPORT_GUARD(failure)                                  \
    if (m_terminated.load())                                       \
        return failure;                                            \
    std::lock_guard<std::recursive_mutex> inputLock(m_inputLock)

int32_t NavLibrary::setCallback(TNavCallback callback)
{
    NAV_EXPORT_GUARD(0);
    {
        // Waits for a delivery on another thread to finish, so the old callback is no longer
        // running there once it has been replaced.
        std::lock_guard<std::recursive_mutex> lock(m_callbackLock);
        m_callback = callback;
    }
    // Null is stored as well: it switches deliveries off and is answered with 0.
    if (!callback)
        return 0;
    if (m_period != 0) {
        m_tickCounter = 0;
        m_tickCounting = true;
    }
    return 1;
}

int32_t NavLibrary::setUsblMode(int32_t mode)
{
    NAV_EXPORT_GUARD(0);
    if (mode != 0 && mode != 1)
        return 0;
    m_usblMode = static_cast<uint8_t>(mode);
    if (mode == 1 && m_datumType == 0)
        reapplyFixedDatum();
    return 1;
}

int32_t NavLibrary::setGpsPosition(double latitude, double longitude, double altitude)
{
    NAV_EXPORT_GUARD(0);
    // NaN compares false with every limit, so without the isfinite tests it would pass as a
    // position.
    if (m_datumType != 1 || !std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 ||
        std::fabs(longitude) > 180)
        return 0;
    m_gpsReceived = true;
    m_core.setDatum(latitude, longitude, altitude, systemDateTime());
    return 1;
}

int32_t NavLibrary::setDatumType(int32_t type)
{
    NAV_EXPORT_GUARD(0);
    if (type != 0 && type != 1)
        return 0;
    m_datumType = static_cast<uint8_t>(type);
    reapplyFixedDatum();
    return 1;
}

int32_t NavLibrary::setFixedDatum(double latitude, double longitude, double altitude)
{
    NAV_EXPORT_GUARD(0);
    // Written so that NaN fails. A refused position leaves the earlier one in place, and that one
    // is applied again below if the fixed datum is in use.
    const bool accepted = std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
    if (accepted) {
        m_fixed.Latitude = latitude;
        m_fixed.Longitude = longitude;
        m_fixed.Altitude = altitude;
    }
    if (m_datumType == 0)
        reapplyFixedDatum();
    return accepted ? 1 : 0;
}

int32_t NavLibrary::setPingRate(float period)
{
    NAV_EXPORT_GUARD(0);
    // Accepts 0 (off) or 0.5 to 10; the negated form also refuses NaN.
    if (!(period == 0 || (period >= 0.5f && period <= 10.0f)))
        return 0;
    m_period = period;
    // Without a usable range from setRangeM the longest one, 1000, is assumed. Its limit is 2 *
    // 1000 / 1475, about 1.36, so a period of 0.5 is raised to 1.0 and then 1.5.
    if (m_periodRange < 10 || m_periodRange > 1000)
        m_periodRange = 1000;
    // The period never undercuts the two-way travel time at 1475 m/s.
    if (m_period > 0)
        while (m_period < 2.0 * m_periodRange / 1475.0)
            m_period += 0.5f;
    if (period >= 0.5f)
        m_automatic = true;
    else if (period == 0)
        m_automatic = false;
    reconcileSchedule();
    return 1;
}

int32_t NavLibrary::setUnitId(int32_t unit)
{
    NAV_EXPORT_GUARD(0);
    if (unit < 0 || unit > 255)
        return 0;
    m_unitSet.fill(0);
    m_unitSet[unit / 8] = static_cast<uint8_t>(1u << (unit % 8));
    m_core.setUnitSet(m_unitSet);
    return 1;
}

int32_t NavLibrary::setMultiUnitId(const uint8_t* ids, int32_t count)
{
    NAV_EXPORT_GUARD(0);
    m_unitSet.fill(0);
    if (count <= 0 || !ids)
        return 0;
    // Ids are bytes, so each one falls within the 32-byte set, and a repeated id sets the same bit
    // again.
    for (int32_t i = 0; i < count; ++i)
        m_unitSet[ids[i] / 8] |= static_cast<uint8_t>(1u << (ids[i] % 8));
    m_core.setUnitSet(m_unitSet);
    return 1;
}

// Refused while automatic pinging is on. The attitude is refreshed before the unit is checked, so
// a call with an unknown unit still asks for a sample.
int32_t NavLibrary::manualPingUnitId(int32_t unit)
{
    NAV_EXPORT_GUARD(0);
    if (m_automatic)
        return 0;
    if (!m_attitude.isInterrogating()) {
        if (m_simulator)
            m_core.simulateAttitude();
        else
            m_attitude.requestSample();
    }
    // A unit outside the range or the set is refused rather than reported as pinged.
    if (!unitInSet(m_unitSet, unit))
        return 0;
    // The set test above has limited the unit to 0..255, so the cast loses nothing. Unit 0 can be
    // selected this way but is not pinged.
    m_core.selectUnit(static_cast<uint16_t>(unit));
    if (unit == 0)
        return 0;
    if (m_simulator) {
        m_pingOutstanding = true;
        m_core.simulateFix();
        // Lowered again at once, so the next scheduled turn is not spent on clearing it.
        m_pingOutstanding = false;
    } else {
        m_handler.sendPing(static_cast<uint16_t>(unit));
        deliverManualPing(unit);
        m_pingOutstanding = true;
    }
    m_attitude.holdGyros();
    return 1;
}

int32_t NavLibrary::setRangeM(int32_t minimum, int32_t maximum, int32_t depth)
{
    NAV_EXPORT_GUARD(0);
    // Kept even if the range is refused: setPingRate replaces a value outside 10..1000 with 1000.
    m_periodRange = maximum;
    if (maximum < 10 || maximum > 1000 || depth > 1000)
        return 0;
    if (minimum >= maximum || minimum < 0)
        minimum = 0;
    m_core.setRangeGate(minimum, maximum, depth);
    // Lengthens a running period for the new range; a shorter range does not bring it down again.
    if (m_period > 0)
        while (m_period < 2.0 * maximum / 1475.0)
            m_period += 0.5f;
    return 1;
}

int32_t NavLibrary::setVos(int32_t velocity)
{
    NAV_EXPORT_GUARD(0);
    if (velocity < 1400 || velocity > 1600)
        return 0;
    m_core.setSoundVelocity(velocity);
    return 1;
}

int32_t NavLibrary::setFilter(int32_t mode)
{
    NAV_EXPORT_GUARD(0);
    m_core.setGate(mode == 1);
    return 1;
}

int32_t NavLibrary::setDatumOffsets(int32_t x, int32_t y, int32_t z, int32_t headingTenths)
{
    NAV_EXPORT_GUARD(0);
    const int32_t values[3] = {x, y, z};
    // Each value is applied in turn; the first one out of range ends the
    // call with the earlier ones kept.
    for (int i = 0; i < 3; ++i) {
        if (values[i] < -5000 || values[i] > 5000)
            return 0;
        // Hundredths become whole units, and under the default rounding mode halves go to the even
        // neighbour: 250 gives 2 and 350 gives 4.
        m_offsetMetres[i] = static_cast<int>(std::nearbyint(values[i] / 100.0));
        m_core.setDatumOffsets(m_offsetMetres[0], m_offsetMetres[1], m_offsetMetres[2]);
    }
    if (headingTenths < 0 || headingTenths > 3599)
        return 0;
    m_core.setHeadingOffset(headingTenths / 10.0);
    return 1;
}

int32_t NavLibrary::setAttitudeInterrogateRate(int32_t mode)
{
    NAV_EXPORT_GUARD(0);
    if (mode != 0 && mode != 1)
        return 0;
    m_attitude.setInterrogate(mode == 1);
    return 1;
}

int32_t NavLibrary::sendMessageToNode(const uint8_t* data, int32_t count, int32_t kind)
{
    NAV_EXPORT_GUARD(0);
    if (!data || count <= 0)
        return 0;
    // Handling may run the callback, and the host can reuse its buffer there; the copy keeps these
    // bytes unchanged.
    const std::vector<uint8_t> bytes(data, data + count);
    // Only a packet for the library itself reports whether it was taken. A
    // host relays everything it receives, so whatever else it hands in (too
    // short, for another node, of another kind, a raw block the library
    // drops) is ignored and still answered with 1.
    if (kind == 0 && count > 5) {
        // Byte 3 is the destination and byte 2 the source; more than 5 bytes are present, so both
        // exist.
        if (bytes[3] == HostNode)
            return m_handler.handleHostPacket(bytes.data(), bytes.size()) ? 1 : 0;
        if (bytes[2] == HostNode)
            m_handler.handleHostPacket(bytes.data(), bytes.size());
    } else if (kind == 1) {
        m_handler.injectDataBlock(bytes.data(), bytes.size());
    }
    return 1;
}

int32_t NavLibrary::setUsblSimulator(bool on, int32_t rangeLimit)
{
    NAV_EXPORT_GUARD(0);
    // The limit matters only when switching on; switching off keeps the last one.
    if (on && (rangeLimit < 1 || rangeLimit > 300))
        return 0;
    if (on) {
        m_simRangeLimit = rangeLimit;
        m_simulator = true;
    } else {
        m_simulator = false;
    }
    return 1;
}

void NavLibrary::getVersion(int which, char* buffer, int32_t size)
{
    if (m_terminated.load() || !buffer || size <= 0)
        return;
    std::lock_guard<std::recursive_mutex> inputLock(m_inputLock);
    const std::string* text = nullptr;
    switch (which) {
    case 0: text = &m_handler.attitudeVersion(); break;
    case 1: text = &m_handler.hubVersion(); break;
    case 2: text = &m_handler.hubFpgaVersion(); break;
    default: text = &m_handler.hubDaughterFpgaVersion(); break;
    }
    // Cuts the text to the buffer and always ends it with a zero byte. Before the handshake the
    // text is "0".
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text->c_str());
}

int32_t NavLibrary::setUseExternalAttitude(bool external, bool headingOnly)
{
    NAV_EXPORT_GUARD(0);
    m_externalHeading = external;
    // Heading-only has an effect just together with external: true and true takes the heading from
    // outside but not pitch and roll.
    m_externalPitchRoll = external && !headingOnly;
    return 1;
}

int32_t NavLibrary::inputExternalAttitude(double heading, double pitch, double roll)
{
    NAV_EXPORT_GUARD(0);
    AttitudeSample sample;
    sample.heading = heading;
    sample.pitch = pitch;
    sample.roll = roll;
    m_core.applyAttitude(sample, m_attitude.state(), true);
    return 1;
}

int32_t NavLibrary::setSendDiagnosticData(bool on)
{
    NAV_EXPORT_GUARD(0);
    m_core.setDiagnostics(on);
    return 1;
}

int32_t NavLibrary::setMotionLowPassFilter(bool on)
{
    NAV_EXPORT_GUARD(0);
    m_attitude.setMotionFilter(on);
    return 1;
}

// Takes the locks in reverse of the usual order, which cannot deadlock because neither attempt
// waits. Both are recursive, so a call from inside a callback on the same thread succeeds. If
// another thread holds either lock the result is 0, nothing has changed and the host can call
// again.
int32_t NavLibrary::terminate()
{
    if (m_terminated.load())
        return 0;
    debugOutput("Nav DLL MainInterface: Terminate()");
    // Both locks are entered without waiting; the library then refuses every
    // later call instead of destroying locks another call could still use.
    std::unique_lock<std::recursive_mutex> callbackLock(m_callbackLock, std::try_to_lock);
    if (!callbackLock.owns_lock())
        return 0;
    std::unique_lock<std::recursive_mutex> inputLock(m_inputLock, std::try_to_lock);
    if (!inputLock.owns_lock())
        return 0;
    m_tickCounting = false;
    m_simulator = false;
    m_terminated.store(true);
    return 1;
}

int32_t NavLibrary::resetZephalNav100()
{
    NAV_EXPORT_GUARD(0);
    debugOutput("Nav DLL MainInterface: ResetZephalNav100()");
    m_handler.sendReboot(AttitudeNode);
    // The input lock stays held during the pause, so exports on other threads wait and terminate()
    // returns 0 there.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    m_handler.sendReboot(HubNode);
    return 1;
}

void NavLibrary::pingTick()
{
    if (!m_tickCounting)
        return;
    ++m_tickCounter;
    // A whole count is compared with a fractional period: 1.5 is reached on the second hub alive
    // message, 10 on the tenth.
    if (m_tickCounter >= m_period) {
        m_tickCounter = 0;
        pingNext();
    }
}

void NavLibrary::pingNext()
{
    if (!m_handler.hubConfigReceived() || !m_handler.hubReady())
        return;
    // A ping still outstanding uses up this turn: the flag is cleared here and the next ping goes
    // out one period later.
    if (m_pingOutstanding) {
        m_pingOutstanding = false;
        return;
    }
    if (!m_automatic)
        return;
    if (!m_attitude.isInterrogating()) {
        if (m_simulator)
            m_core.simulateAttitude();
        else
            m_attitude.requestSample();
    }
    // Every unit id the setters accept takes part in the scan.
    const int current = m_core.currentUnit();
    // With units 2, 5 and 9 and unit 5 current, next becomes 9. With 9 current nothing larger is
    // found, and the scan wraps to the smallest, 2.
    int smallest = -1, next = -1;
    for (int id = 0; id <= 255; ++id) {
        if (!unitInSet(m_unitSet, id))
            continue;
        if (smallest < 0) {
            smallest = id;
            continue;
        }
        if (next < 0 && id > current)
            next = id;
    }
    // An empty set has nothing to ping.
    if (smallest < 0)
        return;
    if (next < 0)
        next = smallest;
    if (next != current)
        m_core.selectUnit(static_cast<uint16_t>(next));
    if (m_simulator) {
        m_pingOutstanding = true;
        m_core.simulateFix();
        m_pingOutstanding = false;
    } else {
        m_handler.sendPing(static_cast<uint16_t>(next));
        m_pingOutstanding = true;
    }
    // Unit 0 can be pinged by the scan, but the gyros are held only for units above 0.
    if (next > 0)
        m_attitude.holdGyros();
}

} // namespace zephalnav
