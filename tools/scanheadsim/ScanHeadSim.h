#pragma once
// A mechanical scanning-sonar head on the far end of a serial line (the
// master side of a pseudo-terminal): it reads the head's '@'-framed command
// packets, keeps the parameters it is sent, answers the online and reboot
// commands with its version, user block and FPGA identification and its
// alive status (online, bit 6, once brought online), answers the
// user-configuration command with its user block, and sweeps its sector
// sending one scan reply per step position whose samples follow patternSample(). Written from the byte layouts of the
// head's blocks and replies; a test fixture and demonstration tool only.
//
// As a sub-bottom profiler head (HeadKind::ProfilerAnalog or
// ProfilerDigital) it reports a 186-byte analog or a 216-byte digital user
// block, answers the user-block query (command 19), and pings one channel
// at a time: data replies of the 43-byte head, the samples (two bytes each
// with head-status bit 6) and any appended 91-byte records.

#include "V4CommandReader.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scanheadsim {

using Bytes = std::vector<std::uint8_t>;

// The sample the head returns for bin `bin` of the ping at head step `step`.
inline std::uint8_t patternSample(std::uint16_t step, std::uint16_t bin)
{
    return static_cast<std::uint8_t>((step >> 3) + bin * 3u);
}

inline std::uint8_t fpgaVersionByte(std::size_t i) { return static_cast<std::uint8_t>(0x40 + i); }
inline std::uint8_t fpgaCalibrationByte(std::size_t i) { return static_cast<std::uint8_t>(0x90 + i); }

enum class HeadKind { ScanningSonar, ProfilerAnalog, ProfilerDigital };

// What the head took from the last parameter block (command 10).
struct HeadParameters {
    std::uint16_t headControls = 0;
    std::uint16_t rangeDm = 0;
    std::uint16_t leftLimit = 0;
    std::uint16_t rightLimit = 6399;
    std::uint8_t gain = 0;
    std::uint8_t stepSize = 16;
    std::uint16_t bins = 0;
    // The fields a profiler head is given besides.
    std::uint32_t txFreq[2] = {0, 0};
    std::uint32_t rxFreq[2] = {0, 0};
    std::uint16_t txLen = 0;
    std::uint8_t gainHf = 0;
    std::uint16_t slope[2] = {0, 0};
    std::uint16_t adInterval = 0;
    std::uint16_t lockout = 0;
};

// The analog profiler head's frequencies (kHz) in its user block.
constexpr std::uint16_t kProfilerLfTxKHz = 200;
constexpr std::uint16_t kProfilerHfTxKHz = 325;
constexpr std::uint16_t kProfilerLfRxKHz = 200;
constexpr std::uint16_t kProfilerHfRxKHz = 325;

// One data reply of a profiler head.
struct ProfilerPing {
    bool channel2 = false;        // head status bit 7
    bool twoByteSamples = false;  // head status bit 6: every sample is two bytes
    std::uint8_t levelSpan = 0;   // byte 24: the span of the level scale the samples are on
    std::uint8_t levelLow = 0;    // byte 25: its low level
    Bytes samples;                // the sample bytes as sent
    std::vector<Bytes> appended;  // 91-byte records after the samples
};

// A 91-byte appended record: its type, the value count at +9, the 32-bit values from +11.
Bytes appendedRecord(std::uint8_t type, const std::vector<std::uint32_t>& values);

using Command = v4peer::Command;

class ScanHeadSim {
public:
    ScanHeadSim(int masterFd, std::uint8_t node, HeadKind kind = HeadKind::ScanningSonar);
    ~ScanHeadSim();
    ScanHeadSim(const ScanHeadSim&) = delete;
    ScanHeadSim& operator=(const ScanHeadSim&) = delete;

    std::vector<Command> received() const;
    // How many replies of that message type the head has sent.
    std::size_t sentCount(std::uint8_t type) const;
    // Waits until a command of that code has arrived (counting earlier ones).
    bool waitForCommand(std::uint8_t code, std::chrono::milliseconds timeout) const;
    bool parametersReceived() const;
    HeadParameters parameters() const;

    void sendAlive();
    void sendVersion();
    void sendUserBlock();
    // The FPGA identification (14 bytes: fpgaVersionByte(i)) and calibration
    // (66 bytes: fpgaCalibrationByte(i)) replies.
    void sendFpgaVersion();
    void sendFpgaCalibration();
    // An aux-port text reply: its 16-bit length at byte 8, the text from byte 10.
    void sendAuxText(const std::string& text);
    // A hand controller's reply: the button bits at byte 12, five knob values from byte 16.
    void sendRemoteControl(std::uint16_t buttons, const std::array<std::int16_t, 5>& knobs);
    // One ping at `step` with the current parameters; a profiler head's
    // ping has num_bins samples patternSample(step, bin) on the channel its
    // head control bit 7 selects.
    void sendPing(std::uint16_t step);
    void sendProfilerPing(const ProfilerPing& ping);
    // The V4 alive status with the flag byte (packet byte 15) given.
    void sendAliveFlags(std::uint8_t flags);
    // The raw bytes of the last user block the head holds.
    Bytes userBlock() const;
    HeadKind kind() const { return m_kind; }
    // Pings at every step position of the sector, in order; returns the positions.
    std::vector<std::uint16_t> sweep();
    // Sweeps again and again on a thread of its own, one ping per period.
    void startRotating(std::chrono::milliseconds period);
    void stopRotating();

    // '@', the packet length in 4 hex digits, the packet: 16-bit length,
    // 0xFF, node, length - 5, type, 0x80, node, payload.
    static Bytes frame(std::uint8_t node, std::uint8_t type, const Bytes& payload);
    static std::vector<std::uint16_t> sectorSteps(std::uint16_t left, std::uint16_t right, std::uint8_t step);

private:
    void answer(const Command& command);
    void write(const Bytes& bytes);

    const int m_master;
    const std::uint8_t m_node;
    const HeadKind m_kind;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Command> m_received;
    std::vector<std::uint8_t> m_sentTypes;
    HeadParameters m_params;
    bool m_paramsReceived = false;
    Bytes m_userBlock;
    std::mutex m_writeMutex;
    // Set when the head goes: a write waiting for room in the line gives up.
    std::atomic<bool> m_closing { false };
    std::atomic<bool> m_rotating { false };
    std::thread m_rotation;
    std::unique_ptr<v4peer::V4CommandReader> m_reader;
};

} // namespace scanheadsim
