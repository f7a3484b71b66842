/*
 * Every override here writes its name and arguments as one line of text and passes it to record(),
 * which appends it to a single log under a mutex. Queries then answer from the public fields, and
 * setters do nothing beyond the log entry. A test sets the fields first, runs the code that holds
 * the LumoraLibrary reference, and reads the log back through calls(), names() or last(). All
 * three work on a copy of the log, so they can run while another thread is still making calls.
 */
#pragma once
// A sonar library stand-in that records every call with its arguments, in
// order, and answers the queries with values the test sets.

#include "devices/lumora/LumoraLibrary.h"

#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace lumoratest {

// Setters and queries are not connected: after setVdslSetting(7, 3), getVdslSetting(7) still
// returns whatever the test put in vdsl. The sonar id is logged but never selects an answer, so
// all ids get the same values.
class RecordingLibrary : public console::LumoraLibrary {
public:
    // The mutex covers the log, not these answer fields. Set them before another thread starts
    // calling the library.
    uint32_t modFrequency = 0;
    uint32_t aperture = 130;
    // Its size is also the beam count that getBeams() reports, so an empty vector means zero
    // beams.
    std::vector<float> beamAngles;
    uint32_t powerManagement = 0;
    uint32_t activeChirpMode = 0;
    LmrAcousticZoomConfig zoom {};
    uint32_t vdsl = 0;
    // Starts at 1 and is returned unchanged by initComPort(); set another value to exercise the
    // caller's handling of a different result.
    uint32_t initComPortResult = 1;

    // Returns a copy made under the lock. A reference would let the caller walk the vector while
    // record() on another thread reallocates it.
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Empties the log only. The answers the test has set stay in force, so a test can drop the
    // calls made during set-up and check just the ones that follow.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    // Names only, in order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        // calls() takes the lock and releases it before the loop starts. Locking here as well
        // would deadlock, because std::mutex is not recursive. Cutting at the first parenthesis is
        // enough, since the name comes before it even when a string argument contains one:
        // "setBeams(7,256)" gives "setBeams".
        for (const std::string& call : calls())
            result.push_back(call.substr(0, call.find('(')));
        return result;
    }
    // The last recorded call of a name, or "" when there is none.
    std::string last(const std::string& name) const
    {
        // The copy has to stay in a local variable, because both reverse iterators point into it.
        // Two separate calls() would give iterators of two different vectors.
        const auto all = calls();
        // Walks from the newest entry back, so the first match is the latest call. The opening
        // parenthesis is part of the comparison so that a name matches only in full: without it,
        // "setAcousticZoom" would also find "setAcousticZoomConfig(7,1)".
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->compare(0, name.size() + 1, name + "(") == 0)
                return *it;
        return "";
    }
    uint32_t getModFrequency(uint16_t id) override
    {
        record(std::ostringstream() << "getModFrequency(" << id << ")");
        return modFrequency;
    }
    uint32_t getAperture(uint16_t id) override
    {
        record(std::ostringstream() << "getAperture(" << id << ")");
        return aperture;
    }
    // Works with or without a buffer: a null pointer yields just the count, otherwise the angles
    // are copied as well. Nothing limits the copy, so the caller's buffer must have room for
    // beamAngles.size() floats. With the four angles -0.5, -0.25, 0.25 and 0.5 it writes four
    // floats and returns 4. Both forms are logged, told apart by "null" and "ptr".
    uint32_t getBeams(uint16_t id, float* angles) override
    {
        record(std::ostringstream() << "getBeams(" << id << "," << (angles ? "ptr" : "null") << ")");
        if (angles)
            std::copy(beamAngles.begin(), beamAngles.end(), angles);
        return static_cast<uint32_t>(beamAngles.size());
    }
    uint32_t getPowerManagement(uint16_t id) override
    {
        record(std::ostringstream() << "getPowerManagement(" << id << ")");
        return powerManagement;
    }
    uint32_t getActiveChirpMode(uint16_t id) override
    {
        record(std::ostringstream() << "getActiveChirpMode(" << id << ")");
        return activeChirpMode;
    }
    // Copies the whole zoom structure out. With a null pointer the call is still logged but
    // nothing is written.
    void getAcousticZoomConfig(uint16_t id, LmrAcousticZoomConfig* config) override
    {
        record(std::ostringstream() << "getAcousticZoomConfig(" << id << ")");
        if (config)
            *config = zoom;
    }
    uint32_t getVdslSetting(uint16_t id) override
    {
        record(std::ostringstream() << "getVdslSetting(" << id << ")");
        return vdsl;
    }
    // Leaves no mark except in the log; later queries for the same id are answered as before.
    void deleteSonar(uint16_t id) override
    {
        record(std::ostringstream() << "deleteSonar(" << id << ")");
    }
    void setHeadType(uint16_t id, uint32_t type) override
    {
        record(std::ostringstream() << "setHeadType(" << id << "," << type << ")");
    }
    void setBeams(uint16_t id, uint32_t count) override
    {
        record(std::ostringstream() << "setBeams(" << id << "," << count << ")");
    }
    void useAltSonarIpAddress(uint16_t id, const uint8_t address[4], const uint8_t mask[4]) override
    {
        // The int casts are needed because a stream prints uint8_t as a character: byte 65 would
        // appear as "A". Array parameters are really pointers, so both must point to at least four
        // readable bytes.
        record(std::ostringstream() << "useAltSonarIpAddress(" << id << "," << int(address[0]) << "." << int(address[1]) << "." << int(address[2]) << "." << int(address[3]) << "," << int(mask[0]) << "." << int(mask[1]) << "." << int(mask[2]) << "." << int(mask[3]) << ")");
    }
    void txToAltIpAddress(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "txToAltIpAddress(" << id << "," << flag << ")");
    }
    void setPingMode(uint16_t id, uint32_t mode) override
    {
        record(std::ostringstream() << "setPingMode(" << id << "," << mode << ")");
    }
    void setVdslSetting(uint16_t id, uint32_t setting) override
    {
        record(std::ostringstream() << "setVdslSetting(" << id << "," << setting << ")");
    }
    void sendStayAlive(uint16_t id) override
    {
        record(std::ostringstream() << "sendStayAlive(" << id << ")");
    }
    void setSonarState(uint16_t id, uint32_t state) override
    {
        record(std::ostringstream() << "setSonarState(" << id << "," << state << ")");
    }
    void rebootSonar(uint16_t id) override
    {
        record(std::ostringstream() << "rebootSonar(" << id << ")");
    }
    void setSoftwareMode(const char* mode) override
    {
        // Streaming a null char pointer is undefined behaviour, so null is replaced by the word
        // "null" here and in the other calls that take strings.
        record(std::ostringstream() << "setSoftwareMode(" << (mode ? mode : "null") << ")");
    }
    void programFirmware(uint16_t id, const char* path, const char* block, uint32_t option) override
    {
        // Strings are logged without quotes or escaping, so a comma inside one looks like a
        // separator: path "a,b" with a null block gives "programFirmware(7,a,b,null,0)". Compare
        // the whole line rather than splitting it at commas.
        record(std::ostringstream() << "programFirmware(" << id << "," << (path ? path : "null") << "," << (block ? block : "null") << "," << option << ")");
    }
    void abortFirmwareProgramming(uint16_t id) override
    {
        record(std::ostringstream() << "abortFirmwareProgramming(" << id << ")");
    }
    void configureMainPort(uint16_t id, uint32_t port, uint32_t mode, uint32_t baud, const char* name) override
    {
        record(std::ostringstream() << "configureMainPort(" << id << "," << port << "," << mode << "," << baud << "," << (name ? name : "null") << ")");
    }
    void setAltSonarIpAddressWithFlag(uint16_t id, uint32_t address, uint32_t mask, uint32_t wordA, uint32_t wordB) override
    {
        // Unlike useAltSonarIpAddress(), the address and mask are logged as plain decimal numbers,
        // not in dotted form: 0x0100 appears as 256.
        record(std::ostringstream() << "setAltSonarIpAddressWithFlag(" << id << "," << address << "," << mask << "," << wordA << "," << wordB << ")");
    }
    void useHostIpAddress(uint16_t id, uint32_t address) override
    {
        record(std::ostringstream() << "useHostIpAddress(" << id << "," << address << ")");
    }
    uint32_t initComPort(uint16_t id, int32_t portNumber, uint32_t baud, uint32_t route, uint32_t forward,
                         uint32_t link) override
    {
        // portNumber is signed, so a negative port keeps its minus sign in the log.
        record(std::ostringstream() << "initComPort(" << id << "," << portNumber << "," << baud << "," << route << ","
                                    << forward << "," << link << ")");
        return initComPortResult;
    }
    uint32_t sendSerialConfig(uint16_t id, uint32_t port, uint32_t baud, uint32_t flags) override
    {
        record(std::ostringstream() << "sendSerialConfig(" << id << "," << port << "," << baud << "," << flags << ")");
        // Always 1, whereas the result of initComPort() can be chosen by the test.
        return 1;
    }
    void setPowerManagement(uint16_t id, uint32_t value) override
    {
        record(std::ostringstream() << "setPowerManagement(" << id << "," << value << ")");
    }
    void sendPingConfig(uint16_t id) override
    {
        record(std::ostringstream() << "sendPingConfig(" << id << ")");
    }
    void setPingToDefaults(uint16_t id) override
    {
        record(std::ostringstream() << "setPingToDefaults(" << id << ")");
    }
    void setHigherFrameRateInLfMode(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "setHigherFrameRateInLfMode(" << id << "," << flag << ")");
    }
    void configureAutoRangeFrequency(uint16_t id, uint32_t mode, uint32_t value, double crossover) override
    {
        // Floating-point arguments use the stream's default format of six significant digits: 1.5
        // is logged as "1.5", but 1234567.0 as "1.23457e+06". Expected strings must be written the
        // same way.
        record(std::ostringstream() << "configureAutoRangeFrequency(" << id << "," << mode << "," << value << "," << crossover << ")");
    }
    void configureTransducerSector(uint16_t id, uint32_t sector) override
    {
        record(std::ostringstream() << "configureTransducerSector(" << id << "," << sector << ")");
    }
    void setQuality(uint16_t id, uint32_t level) override
    {
        record(std::ostringstream() << "setQuality(" << id << "," << level << ")");
    }
    void r165SetSectorBitmask(uint16_t id, uint32_t mask) override
    {
        record(std::ostringstream() << "r165SetSectorBitmask(" << id << "," << mask << ")");
    }
    void r165SetSimultaneousFlag(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "r165SetSimultaneousFlag(" << id << "," << flag << ")");
    }
    void r165SetExternalTtlFlag(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "r165SetExternalTtlFlag(" << id << "," << flag << ")");
    }
    void r165SetForceRetry(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "r165SetForceRetry(" << id << "," << flag << ")");
    }
    void setTxMark(uint16_t id, uint32_t mark) override
    {
        record(std::ostringstream() << "setTxMark(" << id << "," << mark << ")");
    }
    void setOutOfWaterOverride(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "setOutOfWaterOverride(" << id << "," << flag << ")");
    }
    void setMultiBeamTransmitOverride(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "setMultiBeamTransmitOverride(" << id << "," << flag << ")");
    }
    void setInterPingPeriod(uint16_t id, uint32_t microseconds) override
    {
        record(std::ostringstream() << "setInterPingPeriod(" << id << "," << microseconds << ")");
    }
    void autoTxLengthDisable(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "autoTxLengthDisable(" << id << "," << flag << ")");
    }
    void setTxLength(uint16_t id, uint32_t length) override
    {
        record(std::ostringstream() << "setTxLength(" << id << "," << length << ")");
    }
    void setRunMode(uint16_t id, uint32_t flag, uint32_t mode) override
    {
        record(std::ostringstream() << "setRunMode(" << id << "," << flag << "," << mode << ")");
    }
    void setTxSourceLevel(uint16_t id, int32_t level) override
    {
        record(std::ostringstream() << "setTxSourceLevel(" << id << "," << level << ")");
    }
    void setSimAdcFlag(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "setSimAdcFlag(" << id << "," << flag << ")");
    }
    void enableH264(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "enableH264(" << id << "," << flag << ")");
    }
    void setNoiseReduction(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "setNoiseReduction(" << id << "," << flag << ")");
    }
    void setBeamFormerMode(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "setBeamFormerMode(" << id << "," << flag << ")");
    }
    void setSpeedOfSound(uint16_t id, uint32_t tenths) override
    {
        // The value is logged as passed, without scaling, so a test expects 14925 here and not
        // 1492.5.
        record(std::ostringstream() << "setSpeedOfSound(" << id << "," << tenths << ")");
    }
    void setRleThreshold(uint16_t id, uint32_t threshold) override
    {
        record(std::ostringstream() << "setRleThreshold(" << id << "," << threshold << ")");
    }
    void setVelocimeterMode(uint16_t id, uint32_t first, uint32_t second) override
    {
        record(std::ostringstream() << "setVelocimeterMode(" << id << "," << first << "," << second << ")");
    }
    void autoHighRangeResolution(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "autoHighRangeResolution(" << id << "," << flag << ")");
    }
    void configureChirpMode(uint16_t id, uint32_t mode) override
    {
        record(std::ostringstream() << "configureChirpMode(" << id << "," << mode << ")");
    }
    void autoPingConfig(uint16_t id, float range, int32_t gain, float speedOfSound) override
    {
        // Whole floats lose their decimal point in the log: range 12.5, gain 20 and speed 1500.0f
        // for sonar 7 give "autoPingConfig(7,12.5,20,1500)".
        record(std::ostringstream() << "autoPingConfig(" << id << "," << range << "," << gain << "," << speedOfSound << ")");
    }
    void setGainBoostParams(uint16_t id, const uint8_t* parameters) override
    {
        // Only whether a pointer was given is logged; the bytes behind it are not read, so a test
        // cannot check them from the log.
        record(std::ostringstream() << "setGainBoostParams(" << id << "," << (parameters ? "ptr" : "null") << ")");
    }
    void setAuxPower(uint16_t id, uint32_t flag) override
    {
        record(std::ostringstream() << "setAuxPower(" << id << "," << flag << ")");
    }
    void setBeamSpacing(uint16_t id, int32_t mode, float first, float last) override
    {
        record(std::ostringstream() << "setBeamSpacing(" << id << "," << mode << "," << first << "," << last << ")");
    }
    void setAcousticZoomConfig(uint16_t id, const LmrAcousticZoomConfig& config) override
    {
        // Of the whole configuration only zoomOn reaches the log. Two calls that differ in other
        // fields leave identical entries.
        record(std::ostringstream() << "setAcousticZoomConfig(" << id << "," << int(config.zoomOn) << ")");
    }
    void setSaturationFilterOn(uint16_t id, uint32_t on, uint32_t sensitivity, uint32_t level) override
    {
        record(std::ostringstream() << "setSaturationFilterOn(" << id << "," << on << "," << sensitivity << "," << level << ")");
    }

private:
    // Takes std::ostream because chained << on a temporary std::ostringstream yields a reference
    // to that base class. The temporary lives until the end of the caller's full expression, so it
    // is still valid here.
    void record(const std::ostream& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The downcast holds only because each caller starts from a std::ostringstream; passing
        // another kind of stream would be undefined behaviour. Entries from several threads are
        // ordered by who gets the lock first.
        m_calls.push_back(static_cast<const std::ostringstream&>(text).str());
    }
    // Mutable so that the const calls() can lock it.
    mutable std::mutex m_mutex;
    // Guarded by m_mutex. It grows with each call until clear().
    std::vector<std::string> m_calls;
};

} // namespace lumoratest
