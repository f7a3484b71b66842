#pragma once
// The combined altimeter and attitude unit at node 45 on the master side of
// a pseudo-terminal, written from its packet and record layouts: it answers
// online with its version and FPGA version, reports its user block on a
// query, takes a new block, and sends its alive status (byte 15 bit 7: a
// block to report) every status period. Every command it takes is logged.
// At the block's AHRS period (bytes 58-59, 0: none) it sends one altitude
// line per channel and one attitude line, as text between its packets:
//   $PKAHA,<A|B>,<range m>,<altitude m>,<valid 0|1>,<time of day ms>*hh
//   $PKAHH,<heading deg>,<pitch deg>,<roll deg>,<flags 0-7>*hh
// each with its NMEA checksum and CR LF. The readings change at every line,
// the heading by 3 degrees.
//
// The unit's port runs at its own rate, 9600 baud at power-on; once the
// program's side of the line is known, the two only hear each other while
// the program's side runs at that rate (bytes at another rate are lost).
// Reboot (6) restarts the unit at its main port's low rate (block bytes
// 22-23) in operating mode; the search's reboot (20) restarts it at the main
// port's high rate (bytes 24-25). A restart is silent for one status period.
// Pass-through (21) switches the port to 115200 baud and hands the attitude
// sensor's own output straight through: attitude lines only, no packets and
// no altitudes. The unit takes no packet then: only a power cycle ends it.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrelsim {

struct Command {
    std::uint8_t type = 0;
    std::uint8_t node = 0;
    std::vector<std::uint8_t> payload;
    int baud = 0;   // the line's rate when the command came
};

class KestrelSim {
public:
    static constexpr std::uint8_t kNode = 45;
    static constexpr std::uint8_t kVersionByte = 3;   // shown as "S3"
    static constexpr char kVersionFormat = '-';        // the version data's format character

    // Told of each command as it is taken, on the simulator's own thread.
    using Observer = std::function<void(const Command&)>;

    explicit KestrelSim(int masterFd, std::chrono::milliseconds statusPeriod = std::chrono::milliseconds(100),
                        Observer observer = {});
    ~KestrelSim();
    KestrelSim(const KestrelSim&) = delete;
    KestrelSim& operator=(const KestrelSim&) = delete;

    std::vector<Command> commands() const;
    std::array<std::uint8_t, 61> userBlock() const;
    // The rate the program set its side of the line to (read there: the pseudo-terminal's
    // two sides keep their own settings); 0 until the path of that side is given.
    int lineBaud() const;
    void setProgramSide(const std::string& slavePath);
    // Sets of readings (two altitude lines and an attitude line) sent so far.
    int attitudeLines() const { return m_attitudeLines.load(); }
    // Altitude lines sent so far (both channels).
    int altitudeLines() const { return m_altitudeLines.load(); }
    // The unit port's rate and mode.
    int unitBaud() const { return m_unitBaud.load(); }
    bool passthrough() const { return m_passthrough.load(); }
    // Restarts finished so far, and the local time of day (ms) the last one finished at.
    int restarts() const { return m_restarts.load(); }
    std::uint32_t restartedAtMs() const { return m_restartedAtMs.load(); }
    // Power off and on: operating mode at 9600 baud, after the restart.
    void powerCycle();
    // The rate a baud code of the user block stands for (2 = 4800 ... 7 = 115200), 0 for others.
    static int baudOfCode(int code);

private:
    void run();
    void take(const std::vector<std::uint8_t>& packet, int baud);
    void send(std::uint8_t type, const std::vector<std::uint8_t>& payload);
    void sendReadings();
    void sendAttitude(std::string& out, int k);
    void restart(int baud);
    // Whether the program's side runs at the unit's rate (or is not known).
    bool ratesMatch() const;
    void writeAll(const std::uint8_t* bytes, std::size_t length);

    int m_fd;
    std::chrono::milliseconds m_statusPeriod;
    Observer m_observer;
    mutable std::mutex m_mutex;   // guards m_commands, m_block and m_programSide
    std::string m_programSide;
    std::vector<Command> m_commands;
    std::array<std::uint8_t, 61> m_block {};
    std::vector<std::uint8_t> m_pending;   // reader thread only
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_attitudeLines { 0 };
    std::atomic<int> m_altitudeLines { 0 };
    std::atomic<int> m_unitBaud { 9600 };
    std::atomic<bool> m_passthrough { false };
    std::atomic<int> m_restarts { 0 };
    std::atomic<std::uint32_t> m_restartedAtMs { 0 };
    std::atomic<int> m_powerCycle { 0 };   // asked power cycles not yet carried out
    // Reader thread only: the end of a restart in progress and the rate it comes back at.
    std::chrono::steady_clock::time_point m_restartEnd {};
    int m_restartBaud = 0;
    int m_reading = 0;   // reader thread only
    std::thread m_thread;
};

// The unit's default user block, byte for byte.
std::array<std::uint8_t, 61> defaultUserBlock();

} // namespace kestrelsim
