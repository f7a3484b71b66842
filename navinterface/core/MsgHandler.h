#pragma once
// Translates between the host's byte packets and node messages: parses
// host packets, frames outgoing messages ("@" + four hex digits + binary
// header + body + line feed), dispatches by type and runs the version and
// configuration handshake with the hub and the attitude sensor.

#include "framework/ConMsg.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zephalnav {

class NavLibrary;

constexpr std::size_t PingCommandSize = 37;
constexpr std::size_t DataRequestSize = 19;
constexpr std::size_t ShortCommandSize = 15;
constexpr std::size_t RawChunkMax = 4096;

// The host packet for a node message (N >= 12 bytes): L = N - 7.
std::vector<uint8_t> framePacket(const uint8_t* msg, std::size_t size);

struct RawChunk {
    std::size_t offset;
    std::size_t size;
    uint8_t sequence;   // chunk number, plus 128 on the last
};
// How a raw-data block of `total` bytes is cut into type 77 messages.
std::vector<RawChunk> rawChunks(std::size_t total);

class MsgHandler {
public:
    explicit MsgHandler(NavLibrary& library);

    void init();

    // A packet as the host hands it in: starts with its length word L and
    // is exactly L bytes long. False when it is not a packet.
    bool handleHostPacket(const uint8_t* packet, std::size_t count);
    // A block of the hub's raw data; only the `count` bytes present are
    // read, whatever its first word claims. False for a refused block.
    bool injectDataBlock(const uint8_t* block, std::size_t count);
    void dispatchMessage(const ConMsg& msg);
    void sendMessage(const uint8_t* msg, std::size_t size);
    void sendMessage(const std::vector<uint8_t>& msg) { sendMessage(msg.data(), msg.size()); }

    void sendVersionRequest(uint8_t node);
    void sendConfigRequest(uint8_t node);
    void sendReboot(uint8_t node);
    void sendDataRequest(uint8_t node);
    void sendPing(uint16_t unit);

    bool hubConfigReceived() const { return m_hubConfig; }
    bool attitudeConfigReceived() const { return m_attitudeConfig; }
    bool hubReady() const { return m_hubReady; }
    int aliveCount() const { return m_aliveCount; }
    const std::string& hubVersion() const { return m_hubVersion; }
    const std::string& hubFpgaVersion() const { return m_hubFpgaVersion; }
    const std::string& hubDaughterFpgaVersion() const { return m_daughterFpgaVersion; }
    const std::string& attitudeVersion() const { return m_attitudeVersion; }
    uint16_t programAckValue() const { return m_prgAckValue; }
    uint8_t programAckByte() const { return m_prgAckByte; }

private:
    void shortCommand(uint8_t node, uint8_t type);
    void onVersionData(const ConMsg& msg);
    void onFpgaVersion(const ConMsg& msg);
    void onConfiguration(const ConMsg& msg);
    void onAlive(const ConMsg& msg);

    NavLibrary& m_library;
    std::array<uint8_t, PingCommandSize> m_ping{};
    std::array<uint8_t, DataRequestSize> m_dataRequest{};
    std::array<uint8_t, ShortCommandSize> m_shortCommand{};
    bool m_hubConfig = false;
    bool m_attitudeConfig = false;
    bool m_hubReady = false;
    int m_aliveCount = 0;
    uint16_t m_prgAckValue = 0;
    uint8_t m_prgAckByte = 0;
    std::string m_hubVersion = "0", m_hubFpgaVersion = "0", m_daughterFpgaVersion = "0", m_attitudeVersion = "0";
};

std::string threeDigits(unsigned value);

} // namespace zephalnav
