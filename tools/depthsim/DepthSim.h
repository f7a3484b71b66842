#pragma once
// A pressure/depth sensor on the far end of a serial line (the master side of
// a pseudo-terminal), written from the line forms the depth processing takes:
// NMEA DBS ("$SDDBS,<ft>,f,<m>,M,<fathoms>,F"), the pressure form DQ
// ("$PDQS,<absolute pressure, mbar>,<temperature, degC>") and the depth form
// YSI ("$PYSI,<depth, m>,<temperature, degC>"), each with its checksum. It
// sends the chosen form once per interval from its own thread, or one line on
// demand. A test fixture and demonstration tool only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace depthsim {

enum class Form { Dbs, Dq, Ysi };

// "$" body "*hh" CR LF.
std::string framed(const std::string& body);
// The sentence body of a reading: depth in metres for DBS and YSI, absolute
// pressure in millibars for DQ.
std::string bodyOf(Form form, double value, double temperatureC = 12.5);

class DepthSim {
public:
    explicit DepthSim(int masterFd);
    ~DepthSim();
    DepthSim(const DepthSim&) = delete;
    DepthSim& operator=(const DepthSim&) = delete;

    // From now on, one line of `form` carrying `value` per interval.
    void play(Form form, double value, std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    // Stops the periodic lines: once it returns, none more is written.
    void silence();
    // Writes one framed line now.
    void sendLine(const std::string& body);
    std::uint64_t linesSent() const { return m_sent.load(); }

private:
    void run();
    void write(const std::string& bytes);

    int m_fd;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_playing = false;
    bool m_writing = false;   // a periodic line taken and not yet written
    Form m_form = Form::Dbs;
    double m_value = 0.0;
    std::chrono::milliseconds m_interval{100};
    std::mutex m_writeMutex;
    std::atomic<std::uint64_t> m_sent{0};
    std::thread m_thread;
};

} // namespace depthsim
