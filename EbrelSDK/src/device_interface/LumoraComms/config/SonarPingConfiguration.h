#pragma once
// One sonar's ping configuration: the 68-byte record, the automatic rules
// that derive it from the host's range, gain and speed of sound, its
// completion before each send, and the pacing count of configurations.
//
// Everything here is guarded by the component's own lock. While holding it
// the component reads the device's plain facts, the settings (atomics) and
// the head parameters (a leaf lock), and calls nothing else: what must be
// sent is handed back to the caller, who sends it after the lock is gone.

#include "config/LmrPingConfig.h"
#include "config/PingConfigurationPeers.h"
#include "head/SonarHead.h"
#include "sonar/SonarSettings.h"

#include "transport/LockOrder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace lmr {

class CLmrDevice;
class LmrClock;

class SonarPingConfiguration {
public:
    // Whether a ping is being received just now (profilers hold their image off then).
    using PingInProgress = std::function<bool()>;

    SonarPingConfiguration(const CLmrDevice& device, SonarHead& head, SonarSettings& settings, const LmrClock& clock,
                           PingInProgress pingInProgress);

    // The completed message and where it goes.
    struct Outgoing {
        LmrPingConfig message;
        uint8_t destination = 2;
    };

    template <typename Fn>
    auto edit(Fn&& fn)
    {
        std::lock_guard lock(m_mutex);
        return fn(m_config);
    }
    LmrPingConfig snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_config;
    }
    uint16_t word(size_t offset) const
    {
        std::lock_guard lock(m_mutex);
        return m_config.u16(offset);
    }

    int32_t AutoPingConfig(float range, int32_t gain, float speedOfSound);
    int32_t AutoPingConfig2(float range, int32_t softGain, float speedOfSound);
    uint16_t AutoTXLength(double range);
    void AutoTXLengthDisable(bool flag) { m_autoTxLength = !flag; }
    uint32_t SetTXLength(uint32_t length);
    // Returns the end range stored, after the minimum, the software mode's
    // cap and the data type's limit.
    uint16_t SetEndRange(uint16_t lines, bool update);
    uint16_t SetRangeCompression(uint16_t level, uint16_t flag);
    bool ConfigureAutoRangeFrequency(int32_t mode, int32_t value, double threshold);
    bool ConfigureChirpMode(uint32_t mode);
    // False when the model or its firmware has no high range resolution, and
    // then nothing is changed.
    bool AutoHighRangeResolution(bool flag, bool remember);
    uint16_t EndRangeLines(double speedOfSound, double range) const;
    // Range lines of a quality level 0..7 (larger levels take the last).
    uint16_t linesForQuality(uint8_t quality) const { return m_linesPerQuality[quality < 8 ? quality : 7]; }
    // The sonar's other components the completion consults; set once, before
    // the first send, and kept for the configuration's life.
    void setPeers(PingConfigurationPeers* peers) { m_peers = peers; }
    // Applies the automatic rules and the pacing bit, and hands back the message to send.
    Outgoing complete();
    // Profilers: how long the sonar may take for its image, in milliseconds:
    // its end range at the sample rate plus 20 ms.
    uint16_t profileTimingMs() const { return m_profileTimingMs; }
    // Counted down by the detection data's time-out, cleared by its record.
    std::atomic<uint16_t>& profileTimingCounter() { return m_profileTimingMs; }
    static uint16_t profileTiming(uint16_t endRange, double sampleRate);

    // True once after an end range was first set: the sonar's inter-packet
    // gap starts again from 0 then.
    bool takeGapRestart() { return m_gapRestart.exchange(false); }

    // Pacing: whether a completed ping asks for the pacing message, and its send.
    bool pacingWanted() const;
    void notePacingSent(int64_t nowNs);
    uint8_t lateConfigurationCount() const { return m_lateConfigurations; }
    uint32_t configurationsLastSecond() const { return m_configsLastSecond; }
    void markTablesLoaded() { m_tablesLoadedOnce = true; }

    double requestedRange() const;
    uint16_t requestedGain() const { return m_requestedGain; }
    uint16_t requestedCompressionFactor() const { return m_requestedCompression; }
    int32_t chirpMode() const { return m_chirpMode; }
    bool highRangeResolutionApplied() const { return m_highRangeApplied; }
    void setFirmwareVersion(uint16_t version) { m_firmwareVersion = version; }
    void setExtendedFirmware(bool flag) { m_extendedFirmware = flag; }

private:
    // Every function below runs with m_mutex held.
    void applyAutoPingConfig(double range, uint16_t gain, double speedOfSound);
    uint16_t autoTxLength(double range);
    void setTransmitLength(uint16_t t);
    uint16_t setEndRange(uint16_t lines, bool update);
    uint16_t setRangeCompression(uint16_t level, uint16_t flag);
    void configureSerialLinkRange(uint16_t startRange, double range);
    bool selectChirpAndCompression(double speedOfSound);
    void selectAutoFrequency();
    bool autoHighRangeResolution(bool flag, bool remember);
    void applyFrequencyAndSectorBits();
    void countConfigurationAndPace();

    const CLmrDevice& m_device;
    SonarHead& m_head;
    SonarSettings& m_settings;
    const LmrClock& m_clock;
    PingInProgress m_pingInProgress;
    PingConfigurationPeers* m_peers = nullptr;

    mutable OrderedMutex m_mutex{LockLevel::PingConfiguration};
    LmrPingConfig m_config;
    double m_requestedRange = 0.0;
    uint16_t m_previousEndRange = 0;
    int32_t m_simulatedAdcSweep = -1;
    uint32_t m_configsThisSecond = 0;
    int64_t m_secondStartNs = 0;
    double m_expectedPeriodMs = 0;
    double m_deadlineMs = 100.0;
    std::array<uint16_t, 8> m_linesPerQuality{32, 64, 128, 256, 512, 1024, 2048, 4096};

    // Read without the lock by the exports and the receive path.
    std::atomic<uint16_t> m_requestedGain{70};
    std::atomic<uint16_t> m_requestedCompression{1};
    std::atomic<int32_t> m_chirpMode{2};
    std::atomic<bool> m_autoTxLength{true};
    std::atomic<bool> m_highRangeRequested{true};
    std::atomic<bool> m_highRangeApplied{false};
    std::atomic<bool> m_newGainFirmware{false};
    std::atomic<uint16_t> m_firmwareVersion{0};
    std::atomic<bool> m_extendedFirmware{false};
    std::atomic<bool> m_tablesLoadedOnce{false};
    std::atomic<bool> m_gapRestart{false};
    std::atomic<uint32_t> m_configsLastSecond{0};
    std::atomic<uint8_t> m_lateConfigurations{0};
    std::atomic<int64_t> m_lastPacingNs{0};
    std::atomic<uint16_t> m_profileTimingMs{0};
};

} // namespace lmr
