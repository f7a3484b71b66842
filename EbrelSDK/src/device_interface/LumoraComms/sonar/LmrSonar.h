#pragma once
// The library's object for one imaging sonar: the device base with the
// sonar's own settings, its components, the dispatch of received messages,
// the status handling and the periodic jobs.

#include "commands/MainPort.h"
#include "sonar/SerialLineMainPort.h"
#include "config/InterPacketGapControl.h"
#include "config/LmrPingConfig.h"
#include "config/SonarPingConfiguration.h"
#include "detection/DetectionReception.h"
#include "device/LmrDevice.h"
#include "gain/GainWord.h"
#include "geometry/GeometryWorkerHost.h"
#include "head/SonarHead.h"
#include "ping/LmrPingPath.h"
#include "sector/SectorMessages.h"
#include "platform/LmrClock.h"
#include "sonar/ILmrDevice.h"
#include "sonar/SonarComponents.h"
#include "sonar/SonarDetectionHost.h"
#include "sonar/SonarDispatch.h"
#include "sonar/SonarPeers.h"
#include "sonar/SonarSettings.h"
#include "sonar/SonarStatusState.h"
#include "sonar/SonarZoomHost.h"
#include "sonar/Thread.h"
#include "zoom/LmrAcousticZoom.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lmr {

class LmrH264Codec;
class SonarFirmware;

// Waits of the sonar-specific commands (tests shorten them).
struct SonarCommandTimings {
    // The fixed firmware gain settles before the ping configuration marks it.
    std::chrono::milliseconds fixedGainSettle{1000};
};

// One imaging sonar. The object is a facade over components that each keep
// their own data, so that the receive path, the network worker, the sonar's
// worker and the host's threads meet only where they must:
//   - the ping path (LmrPingPath) and the sector buffer: owned by the receive
//     path, no lock; others reach them through atomics (stall watch, reset
//     request, pacing time);
//   - the status handling (SonarStatusState): receive path only; what the
//     exports read of it is atomic, the gain-boost table has a leaf lock;
//   - the ping configuration (SonarPingConfiguration): its own lock;
//   - the inter-packet gap control (InterPacketGapControl): its own lock;
//   - the settings (SonarSettings): atomics;
//   - the head parameters (SonarHead) and the device's configuration
//     messages: leaf locks;
//   - the geometry, rescale, gain-curve, zoom and beam-table components:
//     their own locks.
//
// Lock order, outermost first, one line per lock, the transport's (LumoraHal)
// included. A thread takes locks only downwards and never two of one level;
// every lock of both libraries goes through OrderedMutex
// (transport/LockOrder.h) with the level in brackets, and every wait on a
// condition through OrderedConditionVariable. The host's handler is called
// with no library lock held but the handler lock, on every path: a record
// made under a lock is copied and handed to the handler on the same thread
// once it lets go of its last one (network/HeldReports.h). The host's sync
// functions (roll, sector angle, time) are called with no library lock held
// at all, the handler lock included: a detection record that needs their
// answers waits in the same queue, asks them there, then takes the receive
// lock again and is finished only if its sonar is still in the list
// (network/HostSync.cpp); a hub's survey records are built there too. The
// transport holds no lock across a delivery into the library: each runs
// under a pass of the connection's delivery gate, whose close waits for it. The test and
// thread-sanitizer builds check, against one per-thread record kept by
// LumoraHal, every lock taken, every wait (nothing held below the handler
// lock but the lock waited on), every join of a worker and every close of a
// connection that has delivered (nothing held below the handler lock), and
// every call to the host's handler (nothing held but the handler lock) and
// to its sync functions (nothing held).
//   network lifecycle lock [Lifecycle]: Init and Stop; takes the receive,
//     sonar-list and hub-list locks and the transport's locks; closes the
//     network's connections, which wait for a delivery under way
//   transport: the USB monitor's lifecycle lock [UsbLifecycle]: its start
//     and stop, which waits for a report under way
//   transport: the USB monitor's probe lock [UsbProbe]: one probe at a
//     time, let go of before the probe's report
//   a serial sonar's frame-parser lock [SerialDecode]: across the delivery
//     of a decoded frame into the network's serial receive path; a reset of
//     the line asked for under a lower lock (the routing's, the device's)
//     is taken up by the parser itself before its next byte
//   network receive lock [Receive]: one routed message at a time, network
//     and serial input alike; Init and Stop take it to switch input on and
//     off, and a deletion outside the host's handler waits for it, no other
//     export takes it; the records a routed message makes for the host wait
//     until it is let go of, and so do the calls to the host's sync
//     functions, after which a detection record takes it again to finish
//   network handler lock [Handler, recursive]: the host's handler and hub
//     handler, one call at a time, taken with no other library lock held;
//     the handler may call any export except Init, Stop and the deletion of
//     the sonar that called it; a close waits for a delivery of the
//     connection under way on another thread, which may be waiting for
//     this lock, so a tunnelled link's port the handler closes is let go of
//     and closed later by the network worker
//   a sonar's ping-configuration send lock [PingSend]: across a send's
//     completion and the sends it makes (which look the sonar up)
//   network sonar-list lock [SonarList]: to copy, find or change the list
//   network hub-list lock [HubList]: likewise for hubs
//   a sonar's main-port lock [MainPort]: one main-port configuration at a
//     time, across the serial line's open; the close comes after it
//   a sonar's serial-line lock [SerialLine] (lmr::FtdiDevInterface): the
//     line's open, sends and time-outs; not its close
//   the line's serial-sonar device lock [SerialDevice] (rdx::FtdiDevInterface):
//     the device's open, sends, time-outs and model switch; not its close
//   a serial sonar's port lock [SerialSonarPort] (SerialSonar, shared by its
//     kinds): the transport's open, close, sends and line control
//   a tunnelled serial link's open lock [SerialLinkOpen] (LumoraSerial): the
//     transport's open and close
//   a sonar's ping-configuration lock [PingConfiguration]
//   a component lock [Component], never two at once: the inter-packet gap
//     control (InterPacketGapControl)
//   [Component] the sonar's codec lock, across the decoder's creation
//   [Component] the geometry (OTFMutex)
//   [Component] the gain rescale upload (GainRescaleUpload)
//   [Component] the gain curves (GainCoefficients)
//   [Component] the acoustic zoom (LmrAcousticZoom)
//   the survey output's settings lock [SurveySettings]: across the building
//     of a packet, which takes the ping-rate window's lock
//   a leaf lock [Leaf], one at a time, each guarding its own data: the
//     network's COM-port list
//   [Leaf] the network's adapter list
//   [Leaf] the network's survey output
//   [Leaf] the network's hub timings
//   [Leaf] the device's configuration messages
//   [Leaf] the device's received messages
//   [Leaf] the head parameters (SonarHead)
//   [Leaf] the gates message
//   [Leaf] the gain-boost table (SonarStatusState)
//   [Leaf] the local-port handle
//   [Leaf] the H.264 decoder's own lock (LmrH264Codec)
//   [Leaf] the main port's state
//   [Leaf] a hub's port table
//   [Leaf] a hub's line assembly
//   [Leaf] the gain-table transfer slot
//   [Leaf] a transfer's node list (its end is awaited on a condition under it)
//   [Leaf] the beam-table upload's block
//   [Leaf] the detection ring
//   [Leaf] the firmware programmer's run (its thread is taken out under it
//     and joined after)
//   [Leaf] the modifier calculation
//   [Leaf] the modifier job (its thread is taken out under it and joined after)
//   [Leaf] a serial-sonar device's stored callback (rdx::FtdiDevInterface)
//   [Leaf] a serial sonar's stored callback (SerialSonar)
//   [Leaf] a serial sonar's queued line settings
//   [Leaf] a tunnelled serial link's state
//   [Leaf] the survey output's ping-rate window
//   transport, under every library lock, never held
//     around a call into the library: the registry's serial-open lock
//     [SerialOpenAttempt], across a port's open
//   transport: a serial port's open lock [SerialOpen]
//   transport: the registry's connection lock [Registry], across a send
//   transport: a serial port's write lock [SerialWrite]
//   transport: a serial port's queue lock [SerialQueue]
//   transport: a serial port's device lock [SerialPort]
//   transport: a UDP connection's send lock [UdpSend]
//   transport: a UDP connection's receive-socket lock [UdpSocket]
//   transport: a pipe channel's state lock [PipeState]
//   transport: the I/O service's thread lock [IoThread]
//   transport: the USB monitor's monitor lock [UsbMonitor]
//   a signal lock [Signal], innermost, taken under any other, nothing under
//     it: a counting event's count
//   [Signal] a worker thread's end (Thread)
//   [Signal] the network worker's wake count
//   [Signal] the firmware programmer's stop
//   [Signal] transport: a connection's delivery gate (UDP connection, serial
//     port, pipe channel, the USB monitor's reports), counting the
//     deliveries under way
// A component never calls out (another component, a send, the host) while
// it holds its own lock: what must follow is handed back and done after the
// lock is released. The host's handler is called with no library lock held
// but the handler lock, on every path (CLumoraNetwork::callOut checks it),
// and its sync functions with none (CLumoraNetwork::askRollAndSector and
// convertTime check it).
class CLmrSonar : public CLmrDevice,
                  public std::enable_shared_from_this<CLmrSonar>,
                  public ILmrDevice,
                  public IGeometryWorkerHost,
                  public IModifierImageCalculator {
public:
    static constexpr size_t SerialDataLength = 8 + 1024;
    static constexpr int RestartQuietSeconds = 3;

    CLmrSonar(CLumoraNetwork* network, std::shared_ptr<LmrClock> clock);
    ~CLmrSonar() override;

    using CLmrDevice::Send;
    void Send(const uint8_t* message, uint32_t length) override { CLmrDevice::Send(message, length, 2); }
    void OnStatusCodeChanged() override;

    void OnMessage(uint32_t count, const uint8_t* message);
    // Ends the sonar's worker and waits for it; the network calls it when it
    // lets go of the sonar, which may outlive it in a caller's hands.
    void stopWorker();
    void GetDeviceName(char* buffer, int32_t length) override;

    // ---- ping reception ----
    LmrPingPath& pingPath() { return *m_pingPath; }
    LmrH264Codec& codec();
    const LmrClock& clock() const { return *m_clock; }
    int32_t currentSoftwareMode() const { return softwareMode(); }
    // Hands a record of this sonar (recordBytes readable at record) to the host's handler.
    void Deliver(int32_t type, int32_t length, const uint8_t* record, size_t recordBytes);
    bool IsSplitSector() const;
    uint8_t SectorHandle(double x, double y, bool wholeSector) const;
    ZoomPingView zoomRequest() const { return m_zoom.pingView(); }
    uint8_t transducerSector() const { return m_settings.transducerSector; }
    void setTransducerSector(uint8_t sector) { m_settings.transducerSector = sector & 3; }
    uint8_t currentRow() const { return m_settings.currentRow; }
    uint8_t currentHeadSelection() const { return m_settings.currentHeadSelection; }
    void setCurrentHeadSelection(uint8_t t) { m_settings.currentHeadSelection = t; }
    void setHeadDecimation(int decimation) { m_head.setDecimation(decimation); }
    // The load bits of a ping head or detection record: the geometry's
    // tables, and the rescale curve and gain tables of a current head.
    void onStatusToggles(bool tableLoad, bool modifierLoad);
    // Whether a completed ping asks for the pacing message, and its send.
    bool pacingWanted() const { return m_pingConfiguration.pacingWanted(); }
    void sendPacingMessage();
    uint8_t lateConfigurationCount() const { return m_pingConfiguration.lateConfigurationCount(); }
    uint16_t profileTimingMs() const { return m_pingConfiguration.profileTimingMs(); }
    std::atomic<uint16_t>& profileTimingCounter() { return m_pingConfiguration.profileTimingCounter(); }
    detection::DetectionReception& detectionReception() { return m_detection; }

    // ---- ping configuration ----
    template <typename Fn>
    auto editPingConfig(Fn&& fn)
    {
        return m_pingConfiguration.edit(std::forward<Fn>(fn));
    }
    LmrPingConfig pingConfig() const { return m_pingConfiguration.snapshot(); }
    uint16_t pingMode() const override { return m_pingConfiguration.word(LmrPingConfig::RunModeWord) & 3; }
    uint16_t extModeWord() const { return m_pingConfiguration.word(LmrPingConfig::ExtModeWord); }
    uint16_t startRange() const { return m_pingConfiguration.word(LmrPingConfig::StartRange); }

    int32_t AutoPingConfig(float range, int32_t gain, float speedOfSound);
    int32_t AutoPingConfig2(float range, int32_t softGain, float speedOfSound);
    uint16_t AutoTXLength(double range) { return m_pingConfiguration.AutoTXLength(range); }
    void AutoTXLengthDisable(bool flag) { m_pingConfiguration.AutoTXLengthDisable(flag); }
    uint32_t SetTXLength(uint32_t length) { return m_pingConfiguration.SetTXLength(length); }
    uint16_t SetEndRange(uint16_t lines, bool update);
    uint16_t SetRangeCompression(uint16_t level, uint16_t flag)
    {
        return m_pingConfiguration.SetRangeCompression(level, flag);
    }
    bool ConfigureAutoRangeFrequency(int32_t mode, int32_t value, double threshold)
    {
        return m_pingConfiguration.ConfigureAutoRangeFrequency(mode, value, threshold);
    }
    bool ConfigureChirpMode(uint32_t mode) { return m_pingConfiguration.ConfigureChirpMode(mode); }
    bool AutoHighRangeResolution(bool flag, bool remember)
    {
        return m_pingConfiguration.AutoHighRangeResolution(flag, remember);
    }
    void SendPingConfig() override;
    uint16_t EndRangeLines(double speedOfSound, double range)
    {
        return m_pingConfiguration.EndRangeLines(speedOfSound, range);
    }
    // Called by the receive path for every completed ping.
    void ConfigureInterPacketFrameGap(const PingCounters& counters);

    double requestedRange() const { return m_pingConfiguration.requestedRange(); }
    uint16_t requestedGain() const { return m_pingConfiguration.requestedGain(); }
    uint16_t requestedCompressionFactor() const { return m_pingConfiguration.requestedCompressionFactor(); }
    int32_t chirpMode() const { return m_pingConfiguration.chirpMode(); }
    int32_t autoRangeFrequencyMode() const { return m_settings.autoRangeFrequencyMode; }
    uint32_t interFrameGap() const { return m_gapControl.interFrameGap(); }
    bool highRangeResolutionApplied() const { return m_pingConfiguration.highRangeResolutionApplied(); }
    void setLowFrequencyForTest(bool low) { m_head.setLowFrequencyForTest(low); }
    void setFirmwareVersion(uint16_t version) { m_pingConfiguration.setFirmwareVersion(version); }
    void setExtendedFirmware(bool flag) { m_pingConfiguration.setExtendedFirmware(flag); }
    void setHigherFrameRateInLowFrequency(uint8_t flag) { m_settings.higherFrameRateLf = flag; }
    uint32_t configurationsLastSecond() const { return m_pingConfiguration.configurationsLastSecond(); }

    // Periodic jobs of the network worker.
    void ResendSerialData();
    void CheckStalledPing();
    void CheckTransferTimeout();
    void FlushSerialLinks();
    void CheckSerialLine() { m_serialLine.checkTimeouts(); }

    // Tunnelled serial links 0 and 1 and their local ports.
    bool InitComPort(int32_t portNumber, uint32_t baud, uint16_t route, uint16_t forward, int32_t link);
    // Queues the bytes on the link in pieces that fit its data message; -1
    // for another link or when the link's ring is full.
    int32_t SendRS232(int32_t link, uint32_t length, const uint8_t* bytes);
    int32_t WriteToComPort(const uint8_t* bytes, uint16_t length, int32_t link);
    int32_t rs232TxRetryCount(int32_t link) const;
    int32_t rs232RxRetryCount(int32_t link) const;
    void SetSerialRS232BaudRate(uint8_t port, uint32_t baud);
    void SetNetworkRS232BaudRate(uint32_t baud);

    // Serial line.
    void ResetSerialLink();
    int32_t comPortNumber() const { return m_serialLine.comPortNumber(); }
    void assignSerialPort(const std::string& name, uint16_t portNumber);
    void closeSerialLine() { m_serialLine.close(); }
    // Opens the sonar's serial line on the listed port of that name (closes
    // it when none is listed); kept so that a port that comes later is used.
    // a: negotiate, b: full duplex, c: baud rate.
    bool ConfigureMainPort(uint8_t a, uint8_t b, uint32_t c, const std::string& name);
    bool ReapplyMainPort();
    bool mainPortOpen() const { return m_mainPort.isOpen(); }
    uint32_t serialLineResets() const { return m_serialLine.resets(); }
    void sendOverSerialLink(const uint8_t* message, uint32_t length);

    // Head type and the head parameters' queries.
    uint32_t SetHeadType(int32_t modelCode);
    int32_t GetLumoraFrequency();
    int32_t GetLumoraModFrequency();
    int32_t GetLumoraAperture();
    double GetRxIES() const;
    int32_t GetRxNumChans() const;
    bool modifiersValid() const { return m_modifiersValid; }

    // Transmit source level of the range-gain record.
    int16_t SetTXSourceLevel(int16_t level);
    int16_t GetTXSourceLevel() const;
    // What the sonar applied (not what was asked): the range lines, the
    // speed of sound in m/s x 10, the range-code word and the compression
    // level (bits 0-3) and flag (bit 8).
    uint16_t GetEndRange() const;
    uint16_t GetSpeedOfSound() const;
    uint16_t GetActiveChirpMode() const;
    void GetRangeCompression(uint16_t* level, uint16_t* flag) const;

    // Stored flags; the model-group and production rules are applied here.
    void SetFixedDecimation(uint8_t value);
    uint8_t EnableH264(uint8_t flag);
    uint8_t SetNoiseReduction(uint8_t flag);
    uint8_t SetBeamFormerMode(uint8_t flag);

    // Sonar-specific commands.
    void BroadCastFlashLed();
    void SetDABoardPowerOff();
    void ProgramVelocimeterCoeffs(uint32_t a, uint32_t b);
    void SendTxDriveGPI(uint16_t value);
    void SendGPOWriteCommand(uint32_t a, uint32_t kind, uint32_t b);
    void SendGPIORead();
    void SendSACPhaseFilterCoefficients(uint8_t value);
    // Production mode only: 4096 once sent, else 0. Blocks for the settle time.
    uint32_t SetFixedFWGain(uint32_t gain);
    void setCommandTimings(const SonarCommandTimings& timings) { m_commandTimings = timings; }

    // Serial rate codes of the sonar's ports and of the network configuration.
    // A copy of the head parameters as they stand.
    LmrHeadParameters headParameters() const { return m_head.snapshot(); }
    bool workerRunning() const { return m_worker.running(); }

    // Plain settings of the object.
    SonarSettings& settings() { return m_settings; }
    void setQuality(uint8_t level) { m_settings.quality = level; }
    uint8_t quality() const { return m_settings.quality; }
    void setStartBeam(uint16_t beam) { m_settings.startBeam = beam; }
    uint16_t startBeam() const { return m_settings.startBeam; }
    void setEndBeam(uint16_t beam) { m_settings.endBeam = beam; }
    uint16_t endBeam() const { return m_settings.endBeam; }
    void setInhibitImageData(uint16_t value) { m_settings.inhibitImageData = value; }
    uint16_t inhibitImageData() const { return m_settings.inhibitImageData; }
    void setSaturationFilter(uint8_t enable, int32_t levelTenths, int32_t attenuationTenths);
    uint8_t saturationFilterEnabled() const { return m_settings.saturationEnable; }
    int32_t saturationLevel() const { return m_settings.saturationLevelTenths; }
    int32_t saturationAttenuation() const { return m_settings.saturationAttenuationTenths; }
    uint16_t minimumRangeLines() const { return m_settings.minimumRangeLines; }
    bool lowFrequency() const { return m_head.lowFrequency(); }
    double autoRangeThreshold() const { return m_settings.autoRangeThreshold; }
    void setTaggedMode(bool on) { m_settings.taggedMode = on; }
    bool taggedMode() const { return m_settings.taggedMode; }
    bool port1TagConfigured() const { return m_status.port1TagConfigured; }
    bool restartSeen() const { return m_status.restartSeen; }
    uint16_t lastEndRangeSent() const { return m_status.lastEndRangeSent; }
    void setLastEndRangeSent(uint16_t value) { m_status.lastEndRangeSent = value; }
    uint16_t nodeVersionWord() const { return m_status.nodeVersion; }
    int64_t lastNode2Uptime() const { return m_status.lastNode2Uptime; }
    double upstreamRate() const { return m_status.upstreamRate; }
    double downstreamRate() const { return m_status.downstreamRate; }
    uint16_t modeWord() const { return m_settings.statusModeWord; }
    uint8_t serialDataSpread() const { return m_status.serialDataSpread; }
    std::array<double, 4> gainBoostRow(int row) const;
    bool gainBoostDefaultsApplied() const { return m_status.gainBoostApplied; }
    const uint8_t* port1SerialMessage() const { return m_port1Message.load(); }
    uint32_t rearmCount() const { return m_status.rearms; }

    // The geometry worker's view of the sonar.
    int32_t deviceState() const override { return CLmrDevice::deviceState(); }
    int32_t modelCode() const override { return CLmrDevice::modelCode(); }
    uint16_t deviceId() const override { return GetDeviceID(); }
    double headSampleRate() const override { return m_head.sampleRate(); }
    bool runCurrentModelUploads() override;
    bool runSerialLinkBeamUpload() override;
    IModifierImageCalculator& modifierCalculator() override { return *this; }
    bool calculateModifierImage(const CLumoraModifierVars& set, int row, std::vector<uint8_t>& image) override;
    // Firmware programming and the modifier operations.
    SonarFirmware& firmware() { return *m_firmware; }

    // ---- gains ----
    uint16_t SetMainGain(uint16_t range, uint16_t value);
    GainRangeValue GetMainGain() const;
    uint16_t SetMainGainUnits(uint32_t units);
    uint16_t GetMainGainUnits() const;
    // Current models only (false for the others).
    bool SetPercentGain(uint16_t percent);
    bool GetPercentGain(uint16_t& percent) const;
    void SetAbsorbGain(uint16_t value);
    void SetSpreadGain(uint16_t value);
    uint16_t GetAbsorbGain() const;
    uint16_t GetSpreadGain() const;
    // Ten rows of four doubles (320 bytes).
    void SetGainBoostParams(const uint8_t* bytes);
    bool PreviewGainBoost(int32_t row, double b1, double b2, double b3, float range, double percent, double* gain,
                          double* ceiling);
    bool GetBMGRescaleCurve(uint8_t* buffer) const;
    bool fixedGainPending() const { return m_fixedGainPending; }

    // ---- beams and sectors ----
    void ConfigureTransducerSector(uint8_t sector);
    // Angles in degrees.
    void SetBeamSpacing(int16_t mode, float firstAngle, float secondAngle);
    struct BeamSpacing {
        int16_t mode = 0;
        double first = 0;   // radians
        double last = 0;
    };
    BeamSpacing GetBeamSpacing() const;
    void SetLumoraBeams(int32_t count);
    // Takes one pair per beam of the current row (at most 256 and at most
    // pairCount); 0 without pairs, else 1.
    uint32_t SetDigitisationGates(const sector::GatePair* pairs, size_t pairCount);
    void SetInhibitChannels(uint16_t count, const uint8_t* flags);
    std::array<uint8_t, sector::DigitisationGates::Length> digitisationGatesMessage() const;
    // The fan of the row in use (row 0 unless the last head named transducer
    // 0): spacing mode (unset reads 0), span and centre in radians.
    void GetBeamInfo(uint8_t& mode, double& span, double& centre) const;
    std::vector<double> GetBeamAngleTable() const;
    uint16_t gatesPreparedFor() const { return m_gatesPreparedFor; }

    // ---- beams and zoom ----
    // Angles of a row as floats (rows 1 and 3 for row 0 of a split fan);
    // writes at most capacity of them and returns the full count.
    size_t GetRowBeamAngles(float* buffer, size_t capacity, int row) const;
    LmrAcousticZoom& acousticZoom() { return m_zoom; }

    // Components.
    COTFMutex& geometry() { return m_geometry; }
    CBMGRescaleMutex& bmgRescale() { return m_bmgRescale; }
    LmrBeamTableUpload& beamTableUpload() { return m_beamTableUpload; }
    GainTableTransferSlot& gainTableTransfer() { return m_gainTableTransfer; }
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
    void OnSerialData(const uint8_t* message, uint32_t count);
    void onLocalPortData(uint32_t portNumber, const uint8_t* bytes, uint32_t count);
    // The LumoraHal instance of the links' local ports, opened on first use.
    HalHandle localPortHal();
    void closeLocalPorts();
    void OnTableAck(const uint8_t* message, uint32_t count);
    void SetFrequencySelect(bool low);
    void SelectAutoFrequency();
    void sendDigitisationGatesAgain();
    void run();
    bool uploadBeamTables();
    // After a ping-configuration operation: the sonar's inter-packet gap
    // starts again when the configuration asked for it.
    void restartGapIfAsked();

    std::shared_ptr<LmrClock> m_clock;
    SonarSettings m_settings;
    SonarHead m_head;
    InterPacketGapControl m_gapControl;
    SonarPingConfiguration m_pingConfiguration;
    std::unique_ptr<GainCoefficients> m_gainCoefficients;

    COTFMutex m_geometry;
    CBMGRescaleMutex m_bmgRescale;
    LmrBeamTableUpload m_beamTableUpload;
    GainTableTransferSlot m_gainTableTransfer;
    LmrAcousticZoom m_zoom;
    SonarZoomHost m_zoomHost{*this};
    SonarPingPeers m_pingPeers{*this};
    OrderedMutex m_pingSendMutex{LockLevel::PingSend};
    std::atomic<bool> m_fixedGainPending{false};
    TransferTimings m_uploadTimings;
    std::array<LumoraSerialLink, 2> m_serialLinks;
    OrderedMutex m_localPortHalMutex{LockLevel::Leaf};   // guards the handle below
    HalHandle m_localPortHal = nullptr;
    FtdiDevInterface m_serialLine;
    SerialLineMainPort m_serialMainPort{m_serialLine};
    std::atomic<uint16_t> m_vdslSetting{0};
    std::atomic<uint32_t> m_vdslApplications{0};
    std::atomic<bool> m_modifiersValid{false};
    SonarCommandTimings m_commandTimings;
    MainPort m_mainPort{&m_serialMainPort};
    mutable OrderedMutex m_gatesMutex{LockLevel::Leaf};   // the gates message
    sector::DigitisationGates m_gates;
    std::atomic<uint16_t> m_gatesPreparedFor{0};

    // The headers of the serial data messages of the sonar's two ports,
    // written only by the constructor.
    std::array<uint8_t, SerialDataLength> m_serialData0{};
    std::array<uint8_t, SerialDataLength> m_serialData1{};
    uint8_t* m_port0Message = nullptr;
    std::atomic<uint8_t*> m_port1Message{nullptr};

    SonarStatusState m_status;
    std::array<std::atomic<uint32_t>, static_cast<size_t>(SonarHandling::Count)> m_handled{};

    LmrSectorPingBuffer m_sectorPingBuffer;
    std::unique_ptr<LmrH264Codec> m_codec;
    OrderedMutex m_codecMutex{LockLevel::Component};
    std::unique_ptr<LmrPingPath> m_pingPath;
    SonarDetectionHost m_detectionHost{*this};
    detection::DetectionReception m_detection{m_detectionHost};
    std::unique_ptr<SonarFirmware> m_firmware;

    Thread m_worker;
};

} // namespace lmr
