#pragma once
// The survey network output: per ping, the detections of a sonar as UDP
// packets to one configured address and port, in one of three record
// formats (modes 1, 2, 3; mode 0 sends nothing).
//
// Locks, outermost first: the settings lock, then the ping-rate average's
// own. Records are built under the settings lock and sent after it is
// released; the time-sync callback is called with no lock held.

#include "survey/HubRecords.h"
#include "survey/PingRateAverage.h"
#include "survey/SurveyRecords.h"
#include "strategies/SaturationIndication.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace lmr {

class CSurveyNetwork {
public:
    static constexpr size_t MaximumAddressLength = 20;
    // The second address the network's send takes beside the destination.
    static constexpr const char* SecondAddress = "255.255.255.0";

    using Sender = std::function<uint32_t(const std::string& destination, const std::string& second, uint16_t port,
                                          const uint8_t* data, uint32_t length)>;
    // Device time in microseconds to the host's time; false when the host
    // has no conversion or it failed.
    using TimeConversion = std::function<survey::ConvertedTime(uint64_t microseconds)>;

    struct Settings {
        std::string address = "127.0.0.1";
        uint16_t port = 1000;
        uint16_t mode = 0;
        uint16_t rangeScale = 30000;
    };

    CSurveyNetwork(Sender sender, TimeConversion conversion);

    // At most 20 characters of the address are kept.
    void SetMode(const char* address, uint16_t port, uint16_t mode, uint16_t rangeScale);
    Settings settings() const;

    // One ping's detection record (44-byte header, 8 bytes per beam, at
    // least `beams` entries) of a sonar whose survey output is on.
    // The ping time is converted here, or was by the caller (`time`).
    void ForwardTarget(const uint8_t* record, uint32_t beams, const survey::SurveySonarValues& sonar,
                       const DetectionParameters& parameters);
    void ForwardTarget(const uint8_t* record, uint32_t beams, const survey::SurveySonarValues& sonar,
                       const DetectionParameters& parameters, const survey::ConvertedTime& time);

    // Mode 3 only: every entry of a hub's serial-data message, and one line
    // (or single byte, port 255) a hub assembled, stamped at timeUs.
    void ForwardHubData(uint16_t hubId, const uint8_t* message, size_t length,
                        const survey::PortCharacterTimes& characterTimes);
    void ForwardHubLine(uint16_t hubId, uint8_t port, const uint8_t* bytes, size_t length, uint64_t timeUs,
                        uint32_t characterTimeUs);

    double averagePingRate() const { return m_rates.average(); }

private:
    // Where a mode 3 record goes now; nothing in another mode.
    std::optional<Settings> mode3Destination() const;
    void send(const Settings& settings, const std::vector<uint8_t>& record);

    Sender m_sender;
    TimeConversion m_conversion;
    mutable OrderedMutex m_settingsMutex{LockLevel::SurveySettings};
    Settings m_settings;
    double m_lastPingTime = -1.0;   // seconds; under m_settingsMutex
    survey::PingRateAverage m_rates;
};

} // namespace lmr
