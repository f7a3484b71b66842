#pragma once
// The library's object for one imaging sonar: the device base with the
// sonar's own settings, its components, the dispatch of received messages,
// the status handling and the periodic jobs.

#include "config/InterPacketGapController.h"
#include "config/LmrPingConfig.h"
#include "device/LmrDevice.h"
#include "ping/LmrPingPath.h"
#include "platform/LmrClock.h"
#include "sonar/ILmrDevice.h"
#include "sonar/SonarComponents.h"
#include "sonar/SonarDispatch.h"
#include "sonar/Thread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace lmr {

class LmrH264Codec;

// The zoom window the host asked for, as the ping path needs it.
struct ZoomRequest {
    uint8_t on = 0;
    double startAngle = -60.0;
    double endAngle = 60.0;
};

class CLmrSonar : public CLmrDevice, public ILmrDevice {
public:
    static constexpr size_t SerialDataLength = 8 + 1024;
    static constexpr int RestartQuietSeconds = 3;

    CLmrSonar(CLumoraNetwork* network, std::shared_ptr<LmrClock> clock);
    ~CLmrSonar() override;

    using CLmrDevice::Send;
    void Send(const uint8_t* message, uint32_t length) override { CLmrDevice::Send(message, length, 2); }
    void OnStatusCodeChanged() override;

    void OnMessage(uint32_t count, const uint8_t* message);
    void GetDeviceName(char* buffer, int32_t length) override;

    // ---- ping reception ----
    LmrPingPath& pingPath() { return *m_pingPath; }
    LmrH264Codec& codec();
    const LmrClock& clock() const { return *m_clock; }
    int32_t currentSoftwareMode() const { return softwareMode(); }
    // Hands a record of this sonar to the host's handler.
    void Deliver(int32_t type, int32_t length, const uint8_t* record);
    bool IsSplitSector() const;
    uint8_t SectorHandle(double x, double y, bool wholeSector) const;
    ZoomRequest zoomRequest() const { return {}; }
    uint8_t transducerSector() const { return m_transducerSector; }
    void setTransducerSector(uint8_t sector) { m_transducerSector = sector & 3; }
    uint8_t currentRow() const { return m_currentRow; }
    uint8_t currentHeadSelection() const { return m_currentHeadSelection; }
    void setCurrentHeadSelection(uint8_t t) { m_currentHeadSelection = t; }
    void setHeadDecimation(int decimation);
    void onStatusToggles(bool tableLoad, bool modifierLoad);
    // Whether a completed ping asks for the pacing message, and its send.
    bool pacingWanted() const;
    void sendPacingMessage();
    uint8_t lateConfigurationCount() const { return m_lateConfigurations; }

    // ---- ping configuration ----
    template <typename Fn>
    auto editPingConfig(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(m_pingConfigMutex);
        return fn(m_pingConfig);
    }
    LmrPingConfig pingConfig() const
    {
        std::lock_guard<std::mutex> lock(m_pingConfigMutex);
        return m_pingConfig;
    }
    uint16_t pingMode() const { return pingConfigWord(LmrPingConfig::RunModeWord) & 3; }
    uint16_t extModeWord() const { return pingConfigWord(LmrPingConfig::ExtModeWord); }
    uint16_t startRange() const { return pingConfigWord(LmrPingConfig::StartRange); }

    int32_t AutoPingConfig(float range, int32_t gain, float speedOfSound);
    int32_t AutoPingConfig2(float range, int32_t softGain, float speedOfSound);
    uint16_t AutoTXLength(double range);
    void AutoTXLengthDisable(bool flag) { m_autoTxLength = !flag; }
    uint32_t SetTXLength(uint32_t length);
    void SetEndRange(uint16_t lines, bool update);
    uint16_t SetRangeCompression(uint16_t level, uint16_t flag);
    bool ConfigureAutoRangeFrequency(int32_t mode, int32_t value, double threshold);
    bool ConfigureChirpMode(uint32_t mode);
    void AutoHighRangeResolution(bool flag, bool remember);
    void SendPingConfig();
    uint16_t EndRangeLines(double speedOfSound, double range);
    void ConfigureInterPacketFrameGap(const PingCounters& counters);

    double requestedRange() const { return m_requestedRange; }
    uint16_t requestedGain() const { return m_requestedGain; }
    uint16_t requestedCompressionFactor() const { return m_requestedCompression; }
    int32_t chirpMode() const { return m_chirpMode; }
    int32_t autoRangeFrequencyMode() const { return m_autoRangeFrequencyMode; }
    uint32_t interFrameGap() const { return m_interFrameGap; }
    bool highRangeResolutionApplied() const { return m_highRangeApplied; }
    void setLowFrequencyForTest(bool low) { m_lowFrequency = low; }
    void setFirmwareVersion(uint16_t version) { m_firmwareVersion = version; }
    void setExtendedFirmware(bool flag) { m_extendedFirmware = flag; }
    void setHigherFrameRateInLowFrequency(uint8_t flag) { m_higherFrameRateLf = flag; }
    uint32_t configurationsLastSecond() const { return m_configsLastSecond; }
    const InterPacketGapController& gapController() const { return m_gapController; }

    // Periodic jobs of the network worker.
    void ResendSerialData();
    void CheckStalledPing();
    void CheckTransferTimeout();
    void FlushSerialLinks();

    // Serial line.
    void ResetSerialLink();
    int32_t comPortNumber() const { return m_serialLine.comPortNumber(); }
    void assignSerialPort(const std::string& name, uint16_t portNumber);
    void closeSerialLine() { m_serialLine.close(); }
    void ReapplyMainPort();
    void sendOverSerialLink(const uint8_t* message, uint32_t length);

    // Head type and the head parameters' queries.
    uint32_t SetHeadType(int32_t modelCode);
    int32_t GetLumoraFrequency();
    int32_t GetLumoraModFrequency();
    LmrHeadParameters& headParameters() { return m_modifiers.headParameters(); }
    bool workerRunning() const { return m_worker.running(); }

    // Plain settings of the object.
    void setQuality(uint8_t level) { m_quality = level; }
    uint8_t quality() const { return m_quality; }
    void setStartBeam(uint16_t beam) { m_startBeam = beam; }
    uint16_t startBeam() const { return m_startBeam; }
    void setEndBeam(uint16_t beam) { m_endBeam = beam; }
    uint16_t endBeam() const { return m_endBeam; }
    void setInhibitImageData(uint16_t value) { m_inhibitImageData = value; }
    uint16_t inhibitImageData() const { return m_inhibitImageData; }
    void setSaturationFilter(uint8_t enable, int32_t levelTenths, int32_t attenuationTenths);
    uint8_t saturationFilterEnabled() const { return m_saturationEnable; }
    int32_t saturationLevel() const { return m_saturationLevel; }
    int32_t saturationAttenuation() const { return m_saturationAttenuation; }
    uint16_t minimumRangeLines() const { return m_minimumRangeLines; }
    bool lowFrequency() const { return m_lowFrequency; }
    double autoRangeThreshold() const { return m_autoRangeThreshold; }
    void setDaBoardPowerOffSent() { m_daBoardPowerOffSent = true; }
    void setTaggedMode(bool on) { m_taggedMode = on; }
    bool taggedMode() const { return m_taggedMode; }
    bool port1TagConfigured() const { return m_port1TagConfigured; }
    bool restartSeen() const { return m_restartSeen; }
    uint16_t lastEndRangeSent() const { return m_lastEndRangeSent; }
    void setLastEndRangeSent(uint16_t value) { m_lastEndRangeSent = value; }
    uint16_t nodeVersionWord() const { return m_nodeVersion; }
    uint16_t node2VersionWord() const { return m_node2Version; }
    int64_t lastNode2Uptime() const { return m_lastNode2Uptime; }
    double upstreamRate() const { return m_upstreamRate; }
    double downstreamRate() const { return m_downstreamRate; }
    uint16_t modeWord() const { return m_statusModeWord; }
    uint8_t serialDataSpread() const { return m_serialDataSpread; }
    std::array<double, 4> gainBoostRow(int row) const;
    bool gainBoostDefaultsApplied() const { return m_gainBoostApplied; }
    const uint8_t* port1SerialMessage() const { return m_port1Message; }
    bool hasGainCoefficients() const { return m_gainCoefficients != nullptr; }
    uint32_t rearmCount() const { return m_rearms; }

    // Components.
    COTFMutex& geometry() { return m_geometry; }
    CBMGRescaleMutex& bmgRescale() { return m_bmgRescale; }
    LmrBeamTableUpload& beamTableUpload() { return m_beamTableUpload; }
    LmrSectorPingBuffer& sectorPingBuffer() { return m_sectorPingBuffer; }
    GainCoefficients* gainCoefficients() { return m_gainCoefficients.get(); }
    LumoraSerialLink& serialLink(int index) { return index == 0 ? m_serialLinks[0] : m_serialLinks[1]; }

    uint32_t handledCount(SonarHandling handling) const
    {
        return m_handled[static_cast<size_t>(handling)];
    }

    // Line-profile write of the VDSL setting; 0xFFFF re-applies the stored one.
    void SetVDSLSetting(uint16_t setting);
    uint16_t vdslSetting() const { return m_vdslSetting; }
    uint32_t vdslApplications() const { return m_vdslApplications; }
    // Sends the configuration again after the sonar came back.
    void ResendConfiguration();

private:
    void OnSonarStatus(const uint8_t* message, uint32_t length);
    void statusFromNode(const uint8_t* message);
    void statusFromMain(const uint8_t* message, uint32_t length);
    void rearmUploads();
    void applyGainBoostDefaults();
    void OnSerialAcknowledgment(const uint8_t* message);
    void OnTableAck(const uint8_t* message);
    void SetFrequencySelect(bool low);
    void run();
    uint16_t pingConfigWord(size_t offset) const
    {
        std::lock_guard<std::mutex> lock(m_pingConfigMutex);
        return m_pingConfig.u16(offset);
    }
    // Ping configuration rules; the caller holds m_pingConfigMutex.
    void applyAutoPingConfig(double range, uint16_t gain, double speedOfSound);
    uint16_t autoTxLengthLocked(double range);
    void setTransmitLength(uint16_t t);
    void setEndRangeLocked(uint16_t lines, bool update);
    uint16_t setRangeCompressionLocked(uint16_t level, uint16_t flag);
    void configureSerialLinkRange(uint16_t startRange, double range);
    bool selectChirpAndCompression(double speedOfSound);
    void selectAutoFrequency();
    void autoHighRangeResolutionLocked(bool flag, bool remember);
    void applyFrequencyAndSectorBits();
    void countConfigurationAndPace();
    double sampleRate();

    std::shared_ptr<LmrClock> m_clock;
    std::unique_ptr<GainCoefficients> m_gainCoefficients;
    std::atomic<uint16_t> m_inhibitImageData{0};
    std::atomic<uint8_t> m_serialDataSpread{0};
    std::atomic<uint16_t> m_statusModeWord{0};
    std::atomic<bool> m_daBoardPowerOffSent{false};
    std::atomic<uint16_t> m_minimumRangeLines{32};
    std::atomic<uint16_t> m_startBeam{0};
    std::atomic<uint16_t> m_endBeam{255};
    std::atomic<uint8_t> m_quality{6};
    std::array<uint16_t, 8> m_linesPerQuality{32, 64, 128, 256, 512, 1024, 2048, 4096};
    std::atomic<uint16_t> m_requestedCompression{1};
    std::atomic<int32_t> m_chirpMode{2};

    COTFMutex m_geometry;
    CBMGRescaleMutex m_bmgRescale;
    std::atomic<uint32_t> m_interFrameGap{15};
    std::array<uint8_t, SerialDataLength> m_serialData0{};
    std::array<uint8_t, SerialDataLength> m_serialData1{};
    CLumoraModifiers m_modifiers;
    uint8_t* m_port0Message = nullptr;
    uint8_t* m_port1Message = nullptr;
    std::array<LumoraSerialLink, 2> m_serialLinks;
    uint16_t m_lastLinkStateBits = 0;
    int32_t m_zeroStateCounter = 0;
    LmrBeamTableUpload m_beamTableUpload;

    std::atomic<uint8_t> m_fixedDecimation{0};
    std::atomic<bool> m_lowFrequency{true};
    std::atomic<uint8_t> m_transducerSector{0};
    std::atomic<uint8_t> m_currentRow{0};
    std::atomic<bool> m_frequencyChanged{false};

    int64_t m_lastNodeStatusNs;
    LmrSectorPingBuffer m_sectorPingBuffer;
    std::atomic<uint16_t> m_lastEndRangeSent{0};
    std::atomic<int64_t> m_lastNode2Uptime{0};
    std::atomic<uint16_t> m_node2Version{0};
    std::atomic<uint16_t> m_nodeVersion{0};
    FtdiDevInterface m_serialLine;
    std::atomic<double> m_autoRangeThreshold{40.0};

    mutable std::mutex m_gainBoostMutex;
    std::array<std::array<double, 4>, 10> m_gainBoost;
    std::atomic<bool> m_gainBoostApplied{false};
    std::atomic<bool> m_taggedMode{false};
    std::atomic<bool> m_port1TagConfigured{false};
    std::atomic<bool> m_restartSeen{true};

    std::atomic<uint8_t> m_saturationEnable{0};
    std::atomic<int32_t> m_saturationLevel{8};
    std::atomic<int32_t> m_saturationAttenuation{5};

    std::atomic<double> m_upstreamRate{0};
    std::atomic<double> m_downstreamRate{0};
    std::atomic<uint32_t> m_rearms{0};
    std::atomic<double> m_sampleRateCopy{0};
    std::atomic<bool> m_modifiersValid{false};
    std::atomic<uint16_t> m_vdslSetting{0};
    std::atomic<uint32_t> m_vdslApplications{0};
    std::mutex m_headMutex;

    std::array<std::atomic<uint32_t>, static_cast<size_t>(SonarHandling::Count)> m_handled{};

    // Ping configuration and its automatic rules.
    mutable std::mutex m_pingConfigMutex;
    LmrPingConfig m_pingConfig;
    double m_requestedRange = 0.0;
    std::atomic<uint16_t> m_requestedGain{70};
    std::atomic<bool> m_autoTxLength{true};
    std::atomic<int32_t> m_autoRangeFrequencyMode{0};
    std::atomic<int32_t> m_autoRangeFrequencyValue{0};
    std::atomic<bool> m_highRangeRequested{true};
    std::atomic<bool> m_highRangeApplied{false};
    std::atomic<bool> m_newGainFirmware{false};
    std::atomic<uint16_t> m_firmwareVersion{0};
    std::atomic<bool> m_extendedFirmware{false};
    int32_t m_simulatedAdcSweep = -1;
    std::atomic<uint8_t> m_higherFrameRateLf{0};
    std::atomic<uint8_t> m_sectorMask28{0};
    std::atomic<uint8_t> m_simultaneous28{0};
    std::atomic<uint8_t> m_externalTrigger28{1};
    uint16_t m_previousEndRange = 0;
    std::atomic<bool> m_tablesLoadedOnce{false};
    uint32_t m_configsThisSecond = 0;
    std::atomic<uint32_t> m_configsLastSecond{0};
    int64_t m_secondStartNs = 0;
    double m_expectedPeriodMs = 0;
    double m_deadlineMs = 100.0;
    std::atomic<uint8_t> m_lateConfigurations{0};
    std::atomic<int64_t> m_lastPacingNs{0};
    std::mutex m_gapMutex;
    InterPacketGapController m_gapController;
    std::atomic<uint8_t> m_currentHeadSelection{1};

    std::unique_ptr<LmrH264Codec> m_codec;
    std::mutex m_codecMutex;
    std::unique_ptr<LmrPingPath> m_pingPath;

    Thread m_worker;
};

} // namespace lmr
