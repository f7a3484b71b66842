#pragma once
// The navigation core: the hub's parameter block, reassembly of the raw
// recording of each reply, the USBL measurement and placement, the fix and
// diagnostics records for the host, lost pings, the GPS datum, attitude
// merging and the built-in simulator.

#include "core/AttitudeProcessor.h"
#include "core/MsgHandler.h"
#include "core/Records.h"
#include "parsers/GpsProcessor.h"
#include "qxnav/QxnavCalcProcessor.h"
#include "usbl/UsblProcessor.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zephalnav {

class NavLibrary;

// The largest raw recording accepted: the header and four channels of
// MaxSamplesPerChannel 16-bit samples. A declared total beyond it is refused.
constexpr std::size_t MaxSamplesPerChannel = 65000;
constexpr std::size_t RawHeaderSize = 113;
constexpr std::size_t MaxRawRecordingBytes = RawHeaderSize + 4 * 2 * MaxSamplesPerChannel;
// The sample rates a recording may announce (the replica and the filter follow it).
constexpr uint32_t MinSampleRate = 10000;
constexpr uint32_t MaxSampleRate = 1000000;

class NavProcessor {
public:
    explicit NavProcessor(NavLibrary& library);

    void initCore();
    void selectUnit(uint16_t id);
    void setRangeGate(double minimum, double maximum, double depth);
    void setSoundVelocity(double v);
    void setUnitSet(const std::array<uint8_t, 32>& set);
    void setGate(bool on) { m_gateOn = on; }
    void setDiagnostics(bool on) { m_diagnostics = on; }
    void setDatumOffsets(int x, int y, int z) { m_offsetX = x; m_offsetY = y; m_offsetZ = z; }
    void setHeadingOffset(double degrees) { m_headingOffset = degrees; }
    void sendParamsIfChanged();
    void sendNavParams();
    void sendAttitudeParams();
    void onHubConfig(uint8_t source, const uint8_t* payload);
    void setArrayVelocity(bool calibrated);
    void storeVersionRecord(uint8_t source, const uint8_t* payload);
    void storeFpgaVersion(uint8_t source, const uint8_t* payload);
    void storeCalibration(uint8_t source, const uint8_t* payload);
    void onRawDataChunk(const ConMsg& msg);
    void onNavData(const ConMsg& msg);
    void onGenericData(const ConMsg& msg);
    void setDatum(double latitude, double longitude, double altitude, double time);
    // `external`: a host sample (InputExternalAttitude) rather than a sensor one.
    void applyAttitude(const AttitudeSample& sample, const AttitudeStateBlock& state, bool external);
    void simulateFix();
    void simulateAttitude();

    bool wideFormat() const { return m_wide; }
    uint16_t currentUnit() const;
    int32_t listeningTime() const;
    const std::vector<uint8_t>& paramsMessage() const { return m_params; }
    bool paramsChanged() const { return m_paramsChanged; }
    uint8_t unitStatus(int unit) const { return m_status[unit & 0xFF]; }
    const std::array<uint8_t, 4>& replyWord(int unit) const { return m_replyWord[unit & 0xFF]; }
    UsblProcessor& usbl() { return m_usbl; }
    QxnavCalcProcessor& calc() { return m_calc; }
    const std::string& lastGpsSentence() const { return m_lastGpsSentence; }
    const TGPSDataRec& lastGpsRecord() const { return m_lastGps; }
    const TNavDataRec& navData() const { return m_nav; }
    uint8_t hubVersion() const { return m_hubVersion[0]; }
    double gateMinimum() const { return m_gateMin / 10.0; }
    double gateDepth() const { return m_gateDepth / 10.0; }
    // Random source of the simulator (tests seed it).
    void seedSimulator(unsigned seed) { m_random.seed(seed); }

    static uint8_t statusForReply(uint8_t replyCode, uint8_t previous);
    static uint8_t statusForLoss(uint8_t replyCode) { return replyCode == 0x80 ? 7 : 5; }

private:
    void recomputeListeningTime();
    void markChanged();
    void processRecording();
    bool runPing(uint16_t unit, double referenceIndex);
    void lostPing();
    void clearNavOutputs();
    int randomInt(int below);

    NavLibrary& m_library;
    MsgHandler m_handler;
    UsblProcessor m_usbl;
    QxnavCalcProcessor m_calc;
    GpsProcessor m_gps;
    std::vector<uint8_t> m_params;
    std::vector<uint8_t> m_attitudeParams;
    std::vector<uint8_t> m_navMessage;
    std::array<std::array<uint8_t, 4>, 256> m_replyWord{};
    std::array<uint8_t, 256> m_status{};
    double m_gateMin = 0, m_gateDepth = 1000;
    bool m_gateOn = false;
    int m_offsetX = 0, m_offsetY = 0, m_offsetZ = 0;
    double m_headingOffset = 0;
    bool m_hubConfig = false, m_wide = false, m_paramsChanged = false, m_diagnostics = false;
    std::array<uint8_t, 11> m_hubVersion{}, m_attitudeVersion{};
    std::array<uint8_t, 14> m_hubFpga{}, m_attitudeFpga{};
    std::array<uint8_t, 66> m_hubCalibration{}, m_attitudeCalibration{};
    std::array<uint8_t, 250> m_hubConfigRecord{}, m_attitudeConfigRecord{};
    std::string m_lastGpsSentence;
    TGPSDataRec m_lastGps;
    bool m_fixAccepted = false;
    AttitudeSample m_kept;
    AttitudeStateBlock m_state;
    TNavDataRec m_nav{};
    TUSBLFixRec m_fix;
    // Raw recording reassembly.
    std::vector<uint8_t> m_raw;
    std::size_t m_declaredTotal = 0;
    int m_expectedChunk = -1;
    double m_recordingTime = 0;
    std::mt19937 m_random{12345};
    double m_acrossOffset = 0, m_alongOffset = 0, m_vertical = 0;
};

} // namespace zephalnav
