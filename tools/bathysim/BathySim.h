#pragma once
// A bathymetric sensor of either generation on the far end of a serial line
// (the master side of a pseudo-terminal), speaking '@'-framed V4 packets
// through the processing library's frame codec. It answers a reboot with its
// alive status, version, user block and (V7) FPGA messages, takes the user
// blocks and node changes it is sent (answering with its block), and sends
// data replies of a scripted cast at a set rate. Barometer lines for a second
// line come from barometerLine(). Written from the byte layouts of the
// sensor's replies; a test fixture and demonstration tool only.

#include "V4CommandReader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bathysim {

using Bytes = std::vector<std::uint8_t>;

enum class Generation { V3, V7 };

using Command = v4peer::Command;

// One step of a cast: absolute pressure, temperature, conductivity, altitude.
struct CastSample {
    double pressureMbar = 1013.25;
    double temperatureC = 10.0;
    double conductivityMsCm = 40.0;
    double altitudeM = 10.0;
};

// A descent from the surface to `depthM` in `steps` even steps, at 1.025 g/cm3
// and standard gravity over 1013.25 mbar, cooling from 15 to 5 degrees C.
std::vector<CastSample> descent(double depthM, int steps, double seabedM);

// A line of a barometer ("B 1013.25 hPa"), CR LF terminated.
std::string barometerLine(double mbar);

// The block the simulator starts with (250 bytes V3, 219 bytes V7).
Bytes defaultUserBlock(Generation generation);
// Coefficient i (0..13) of the DQ table of the default block.
double defaultDqCoefficient(int i);

class BathySim {
public:
    static constexpr std::uint8_t kAliveType = 0x0A;
    static constexpr std::uint8_t kVersionReply = 1;
    static constexpr std::uint8_t kUserBlockReply = 6;
    static constexpr std::uint8_t kDataReply = 32;
    static constexpr std::uint8_t kFpgaVersionReply = 57;
    static constexpr std::uint8_t kFpgaCalibrationReply = 63;
    static constexpr std::uint8_t kUserBlockCommand = 4;
    static constexpr std::uint8_t kRebootCommand = 6;
    static constexpr std::uint8_t kNodeChangeCommand = 24;

    BathySim(int masterFd, std::uint8_t node, Generation generation);
    ~BathySim();
    BathySim(const BathySim&) = delete;
    BathySim& operator=(const BathySim&) = delete;

    std::vector<Command> received() const;
    // Waits until `count` commands of that code have arrived (counting earlier ones).
    bool waitForCommand(std::uint8_t code, std::chrono::milliseconds timeout, std::size_t count = 1) const;
    Bytes userBlock() const;
    std::uint8_t node() const { return m_node.load(); }

    void sendAlive();
    void sendVersion();
    void sendUserBlock();
    // FPGA version: byte 8 = 0x0A, byte 17 = 12, uint16 at 15 = 3; calibration: 66 bytes.
    void sendFpgaVersion();
    void sendFpgaCalibration();
    // What a reboot brings: alive, version, user block and, for V7, the FPGA messages.
    void sendStartUp();
    void sendDataReply(const CastSample& sample);
    // Sends the samples in order, one per period, on a thread of its own.
    void startCast(std::vector<CastSample> samples, std::chrono::milliseconds period);
    // Waits until every sample of the cast has been sent.
    bool waitForCast(std::chrono::milliseconds timeout) const;
    void stopCast();

    // The framed packet the sensor sends: '@', 4 hex digits, the V4 packet.
    static Bytes frame(std::uint8_t node, std::uint8_t type, const Bytes& payload);

private:
    void answer(const Command& command);
    void write(const Bytes& bytes);

    const int m_master;
    std::atomic<std::uint8_t> m_node;
    const Generation m_generation;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Command> m_received;
    Bytes m_userBlock;
    std::uint16_t m_sequence = 0;
    bool m_castDone = false;
    std::mutex m_writeMutex;
    std::atomic<bool> m_casting { false };
    std::thread m_cast;
    std::unique_ptr<v4peer::V4CommandReader> m_reader;
};

} // namespace bathysim
