#pragma once
// A second-generation altimeter on the far end of a serial line (the master
// side of a pseudo-terminal), written from the altimeters' line dialect: it
// takes $HVSET configurations, $HVCMD commands (query, reboot, reset,
// restore, online, offline), $HVRNG end ranges and $HVPKD detections, answers
// with its configuration ($HVCFG) and "ALIVE", takes firmware images
// ($HVFWU, $HVFWD, FWEND, FWCANCEL) with $HVFWP progress, asking for each
// line with $HVFWA when it has stored the one before, a good one
// waiting for the reboot command, which it reports as rebooting, and while on line sends one
// ping per interrogate interval: $HVINC, a $HVSCN scan of up to 1024 bins
// when scan data are on, and the $HVALT reading with its window, over a
// scripted seabed.
// A test fixture and demonstration tool only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace altimetersim {

// The seabed under the unit: altitudes in metres at times in milliseconds
// since the start, linear in between, repeating after the last point.
struct SeabedPoint {
    std::uint32_t atMs = 0;
    double altitudeM = 0.0;
};
std::vector<SeabedPoint> defaultSeabed();
double altitudeAt(const std::vector<SeabedPoint>& seabed, std::uint64_t ms);

// "$" body "*hh" CR LF.
std::string framed(const std::string& body);

class AltimeterSim {
public:
    AltimeterSim(int masterFd, std::vector<SeabedPoint> seabed = defaultSeabed());
    ~AltimeterSim();
    AltimeterSim(const AltimeterSim&) = delete;
    AltimeterSim& operator=(const AltimeterSim&) = delete;

    // Every framed line taken from the program, body only, in order.
    std::vector<std::string> received() const;
    // Waits until a taken line satisfies `match` (earlier lines count).
    bool waitFor(const std::function<bool(const std::string&)>& match, std::chrono::milliseconds timeout) const;
    // The unit's setting of a configuration key ("" when it has none).
    std::string setting(const std::string& key) const;
    std::uint32_t endRangeMm() const;
    bool peakDetect() const;
    bool online() const { return m_online.load(); }
    std::uint64_t pingsSent() const { return m_pings.load(); }

    // The image last programmed for a firmware type (empty when none).
    std::vector<std::uint8_t> flashed(int firmwareType) const;
    bool programming() const;
    // Once the image taken so far reaches `bytes`, the unit stops asking for
    // lines (a unit busy writing its flash) and reports that it holds.
    void holdFirmwareAt(std::size_t bytes);
    bool holdingFirmware() const;
    // Bytes of the image being programmed taken so far.
    std::size_t firmwareBytesTaken() const;

    // A paused unit stays silent (no pings, no answers) until resumed.
    void pause();
    void resume();
    // One ping now, whatever the interval.
    void ping();
    void sendConfiguration();
    // A unit that pings but answers no request with its configuration
    // (sendConfiguration still sends it).
    void withholdConfiguration(bool withhold) { m_withholdConfiguration = withhold; }
    void sendAlive();
    // A raw line, as it is (for malformed-input tests).
    void sendRaw(const std::string& bytes);

    // Called with each line taken (body), on the reader thread.
    void setObserver(std::function<void(const std::string&)> observer);

private:
    void readLoop();
    void pingLoop();
    void takeLine(const std::string& line);
    void answer(const std::string& body);
    void takeFirmwareLine(const std::vector<std::string>& fields, bool silent);
    void write(const std::string& bytes);
    std::string configurationBody() const;
    static std::map<std::string, std::string> factorySettings();
    std::uint32_t numberSetting(const std::string& key, std::uint32_t fallback) const;

    const int m_master;
    const std::vector<SeabedPoint> m_seabed;
    const std::chrono::steady_clock::time_point m_start;
    int m_stop[2] = {-1, -1};
    std::string m_pending;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_received;
    std::map<std::string, std::string> m_settings;
    std::function<void(const std::string&)> m_observer;
    bool m_stopping = false;
    static constexpr std::uint64_t kMaxImage = 16u << 20;
    bool m_programming = false;
    bool m_awaitingReboot = false;   // a new image runs after the next reboot
    int m_imageType = 0;
    std::size_t m_imageSize = 0;
    std::uint16_t m_imageSum = 0;
    std::vector<std::uint8_t> m_image;
    std::size_t m_holdAt = SIZE_MAX;
    bool m_holding = false;
    std::map<int, std::vector<std::uint8_t>> m_flashed;
    std::atomic<bool> m_online { true };
    std::atomic<bool> m_paused { false };
    std::atomic<bool> m_withholdConfiguration { false };
    std::atomic<std::uint64_t> m_pings { 0 };
    std::mutex m_writeMutex;
    std::thread m_reader;
    std::thread m_pinger;
};

} // namespace altimetersim
