#pragma once
// A navigation hub and its attitude sensor for the navigation interface
// library, written from the packet and record layouts: alive messages, the
// version and configuration handshake, NMEA generic data, attitude samples,
// and for each ping a raw four-channel recording of a chirp from a beacon
// at a known position, cut into raw-data chunks. Packets are exchanged as
// the host relays them: the L-byte packet that starts with its length word.
// A test fixture and demonstration tool, never shipped.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace navrawsim {

struct BeaconPosition {
    double east = 0, north = 0, depth = 0;   // metres from the transducer, depth positive down
};

struct SimOptions {
    uint8_t hubVersion = 6;
    uint16_t beaconUnit = 1;
    BeaconPosition beacon{30, 40, 20};
    uint8_t replyCode = 0x80;
    double noiseCounts = 60;
    double amplitudeCounts = 9000;
    std::string nmea = "$GPGGA,120000.00,5000.0000,N,00100.0000,W,1,08,0.9,10.0,M,47.0,M,,*47";
};

class NavRawHubSim {
public:
    explicit NavRawHubSim(SimOptions options = {});

    // One alive period: the hub's and the sensor's alive messages, and the
    // NMEA sentence and an attitude sample once configured.
    void tick();
    // A packet from the library, framed ("@" + 4 hex digits + packet + LF) or bare.
    void receive(const uint8_t* data, std::size_t size);
    // Packets for the library, oldest first.
    bool takePacket(std::vector<uint8_t>& out);
    std::size_t pending() const { return m_out.size(); }

    // Fault injection for the next reply.
    void replyAsUnit(int unit) { m_replyAs = unit; }
    void dropChunkOfNextReply(int chunk) { m_dropChunk = chunk; }

    // The raw recording that answers a ping of `unit` (for seeds and tests).
    std::vector<uint8_t> recording(uint16_t replyingUnit) const;
    // What the library sent.
    int pingsReceived() const { return m_pings; }
    uint16_t lastPingUnit() const { return m_lastPingUnit; }
    int paramsReceived() const { return m_params; }
    float soundVelocity() const { return m_vos; }
    double slantRange() const;

private:
    void send(uint8_t source, uint8_t type, const std::vector<uint8_t>& data, uint8_t sequence = 0x80);
    void onMessage(uint8_t source, uint8_t destination, uint8_t type, const uint8_t* data, std::size_t size);
    void reply(uint16_t unit);

    SimOptions m_options;
    std::deque<std::vector<uint8_t>> m_out;
    bool m_hubVersionAsked = false, m_hubConfigured = false, m_hubReadySent = false;
    bool m_sensorVersionAsked = false, m_sensorConfigured = false;
    int m_sampleRequests = 0;
    int m_pings = 0;
    uint16_t m_lastPingUnit = 0;
    int m_params = 0;
    float m_vos = 1475;
    uint32_t m_fs = 100000, m_count = 10000, m_pulseUs = 50000, m_f1 = 28000, m_f2 = 20000;
    int m_replyAs = -1;
    int m_dropChunk = -1;
    uint32_t m_noiseState = 12345;
};

std::vector<uint8_t> framed(const std::vector<uint8_t>& packet);

} // namespace navrawsim
