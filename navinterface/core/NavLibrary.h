/*
 * Keeps the host's settings in one object that the message handler and both processors reach
 * through a reference. Exports write the settings, the processors read them through the inline
 * accessors while they work, and results return through the deliver functions. The accessors take
 * no lock of their own and rely on the caller being inside an export, except terminated(), which
 * reads an atomic.
 */
#pragma once
// The library's one instance behind its exported functions: the host
// callback and its delivery buffers, the settings the exports keep, the
// ping schedule counted in hub alive messages, and the processors.
//
// Locks: the input lock is taken by every export for the whole call, the
// callback lock around every callback. Order: input lock, then callback
// lock. Both are recursive, so a callback may call exports on its thread.

#include "core/AttitudeProcessor.h"
#include "core/MsgHandler.h"
#include "core/NavProcessor.h"
#include "core/Records.h"
#include "settings/ConGlobals.h"
#include "settings/RegHash.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zephalnav {

using TNavCallback = void (*)(const uint8_t* data, int32_t length, int32_t kind);

// Starts no thread: work is done on the threads that call in, and the ping schedule advances only
// with the alive messages they bring.
class NavLibrary {
public:
    NavLibrary();
    ~NavLibrary();
    // Not copyable, because the message handler keeps a reference to the very object that built
    // it.
    NavLibrary(const NavLibrary&) = delete;
    NavLibrary& operator=(const NavLibrary&) = delete;

    // The process's instance, made when the library is loaded.
    static NavLibrary& instance();
    // Destroys the instance when the library is unloaded; no export may be
    // called afterwards.
    static void release();

    // Exports (results: 1 accepted, 0 refused).
    int32_t setCallback(TNavCallback callback);
    int32_t setUsblMode(int32_t mode);
    int32_t setGpsPosition(double latitude, double longitude, double altitude);
    int32_t setDatumType(int32_t type);
    int32_t setFixedDatum(double latitude, double longitude, double altitude);
    int32_t setPingRate(float period);
    int32_t setUnitId(int32_t unit);
    int32_t setMultiUnitId(const uint8_t* ids, int32_t count);
    int32_t manualPingUnitId(int32_t unit);
    int32_t setRangeM(int32_t minimum, int32_t maximum, int32_t depth);
    int32_t setVos(int32_t velocity);
    int32_t setFilter(int32_t mode);
    int32_t setDatumOffsets(int32_t x, int32_t y, int32_t z, int32_t headingTenths);
    int32_t setAttitudeInterrogateRate(int32_t mode);
    int32_t sendMessageToNode(const uint8_t* data, int32_t count, int32_t kind);
    int32_t setUsblSimulator(bool on, int32_t rangeLimit);
    void getVersion(int which, char* buffer, int32_t size);
    int32_t setUseExternalAttitude(bool external, bool headingOnly);
    int32_t inputExternalAttitude(double heading, double pitch, double roll);
    int32_t setSendDiagnosticData(bool on);
    int32_t setMotionLowPassFilter(bool on);
    int32_t terminate();
    int32_t resetZephalNav100();
    bool terminated() const { return m_terminated.load(); }

    // Used by the processors.
    void deliverFix(const TNavFixRecord& record);
    void deliverAttitude(const TNavAttitudeRecord& record);
    void deliverManualPing(int32_t unit);
    void deliverDiagnostics(const TNavDiagRecord& record);
    // Taken by value, so the node byte can be rewritten without touching the sender's bytes.
    void deliverPacket(std::vector<uint8_t> packet);
    void pingTick();
    NavProcessor& core() { return m_core; }
    AttitudeProcessor& attitude() { return m_attitude; }
    MsgHandler& handler() { return m_handler; }
    ConGlobals& globals() { return m_globals; }
    // Lets other code withdraw a ping that pingNext would otherwise spend a turn on clearing.
    void setPingOutstanding(bool v) { m_pingOutstanding = v; }
    bool pingOutstanding() const { return m_pingOutstanding; }
    uint8_t usblMode() const { return m_usblMode; }
    uint8_t datumType() const { return m_datumType; }
    bool datumAvailable(double latitude, double longitude) const;
    void setGpsReceived() { m_gpsReceived = true; }
    bool externalHeading() const { return m_externalHeading; }
    bool externalPitchRoll() const { return m_externalPitchRoll; }
    double lastSimulatedHeading() const { return m_simAttitude[0]; }
    double lastSimulatedPitch() const { return m_simAttitude[1]; }
    double lastSimulatedRoll() const { return m_simAttitude[2]; }
    void setLastSimulatedAttitude(double h, double p, double r) { m_simAttitude = {h, p, r}; }
    const TNavFixRecord& lastFix() const { return m_lastFix; }
    // Replaces the stored fix without calling the host.
    void setLastFix(const TNavFixRecord& record) { m_lastFix = record; }
    bool simulatorInward() const { return m_simInward; }
    void setSimulatorInward(bool v) { m_simInward = v; }
    int32_t simulatorRangeLimit() const { return m_simRangeLimit; }
    double fixedLatitude() const { return m_fixed.Latitude; }
    double fixedLongitude() const { return m_fixed.Longitude; }
    float pingPeriod() const { return m_period; }
    int32_t periodRange() const { return m_periodRange; }
    bool automaticPinging() const { return m_automatic; }
    bool tickCounting() const { return m_tickCounting; }
    const std::array<uint8_t, 32>& unitSet() const { return m_unitSet; }
    // Points to three values, x, y and z, inside this object; valid as long as the instance is.
    const int* datumOffsetMetres() const { return m_offsetMetres; }

private:
    static NavLibrary*& instanceSlot();
    void reapplyFixedDatum();
    void reconcileSchedule();
    void pingNext();
    void resetStart();
    void call(const uint8_t* data, int32_t length, int32_t kind);

    std::recursive_mutex m_inputLock;
    std::recursive_mutex m_callbackLock;
    // Atomic because exports read it before they take the input lock.
    std::atomic<bool> m_terminated{false};
    TNavCallback m_callback = nullptr;

    uint8_t m_usblMode = 0;
    uint8_t m_datumType = 0;
    // Kept while the GPS datum is in use, so it can be applied again later.
    TGPSDataRec m_fixed;
    // Once set it stays set; no method clears it.
    bool m_gpsReceived = false;
    // 32 bytes of 8 bits cover the ids 0 to 255; unit n is bit n % 8 of byte n / 8.
    std::array<uint8_t, 32> m_unitSet{};
    // 0 means no schedule. Otherwise it is compared with m_tickCounter, which counts hub alive
    // messages.
    float m_period = 0;
    // The maximum last given to setRangeM, even a refused one; 0 until then.
    int32_t m_periodRange = 0;
    // Set by a non-zero ping rate; manual pings are refused while it is on.
    bool m_automatic = false;
    bool m_tickCounting = false;
    int32_t m_tickCounter = 0;
    // Raised after a real ping is sent, and during a simulated fix.
    bool m_pingOutstanding = false;
    bool m_simulator = false;
    int32_t m_simRangeLimit = 100;
    bool m_simInward = false;
    bool m_externalHeading = false;
    bool m_externalPitchRoll = false;
    TNavFixRecord m_lastFix{};
    TNavAttitudeRecord m_lastAttitude{};
    // Heading, pitch and roll, in that order.
    std::array<double, 3> m_simAttitude{};
    int m_offsetMetres[3] = {0, 0, 0};

    ConGlobals m_globals;
    RegHash m_rootKeys{23};
    // Members are built in the order declared, so the settings above exist before the handler and
    // the processors receive the library, and they are destroyed after them.
    MsgHandler m_handler;
    NavProcessor m_core;
    AttitudeProcessor m_attitude;
};

} // namespace zephalnav
