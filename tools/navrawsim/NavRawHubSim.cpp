#include "NavRawHubSim.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace navrawsim {

namespace {
constexpr uint8_t Hub = 90, Sensor = 75, Host = 255;
// The array's element positions (metres, array frame: x forward, y
// starboard, z up) and the phase speed its calibration assumes.
const double Elements[4][3] = {{0, 0, 0}, {-0.01225, -0.02121, 0.01732}, {0.0245, 0, 0.01732}, {-0.01225, 0.02121, 0.01732}};
constexpr double ArrayVelocity = 1605;
constexpr double Turnaround = 0.00267;
constexpr double ArrivalSample = 1500;

void put16(std::vector<uint8_t>& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
} // namespace

std::vector<uint8_t> framed(const std::vector<uint8_t>& packet)
{
    std::vector<uint8_t> out;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(packet.size() & 0xFFFF));
    out.push_back('@');
    out.insert(out.end(), digits, digits + 4);
    out.insert(out.end(), packet.begin(), packet.end());
    out.push_back(0x0A);
    return out;
}

NavRawHubSim::NavRawHubSim(SimOptions options) : m_options(std::move(options)) {}

void NavRawHubSim::send(uint8_t source, uint8_t type, const std::vector<uint8_t>& data, uint8_t sequence)
{
    std::vector<uint8_t> p(8 + data.size());
    put16(p, 0, static_cast<uint16_t>(p.size()));
    p[2] = source;
    p[3] = Host;
    p[4] = static_cast<uint8_t>(p.size() - 5 <= 253 ? p.size() - 5 : 0);
    p[5] = type;
    p[6] = sequence;
    p[7] = source;
    std::copy(data.begin(), data.end(), p.begin() + 8);
    m_out.push_back(std::move(p));
}

void NavRawHubSim::tick()
{
    std::vector<uint8_t> alive(8, 0);
    // Status: bit 7 once configured; the first configured alive says "not
    // ready" so that the library sends its parameters.
    uint8_t hubStatus = 0;
    if (m_hubConfigured) {
        hubStatus = 0x80;
        if (!m_hubReadySent) {
            hubStatus |= 0x40;
            m_hubReadySent = true;
        }
    }
    alive[7] = hubStatus;
    send(Hub, 4, alive);
    alive[7] = m_sensorConfigured ? 0x80 : 0;
    send(Sensor, 4, alive);
    if (m_hubConfigured && !m_options.nmea.empty()) {
        std::vector<uint8_t> generic(4 + m_options.nmea.size());
        put16(generic, 0, static_cast<uint16_t>(m_options.nmea.size()));
        put16(generic, 2, 5);
        std::memcpy(generic.data() + 4, m_options.nmea.data(), m_options.nmea.size());
        send(Hub, 36, generic);
    }
    if (m_sampleRequests > 0) {
        m_sampleRequests = 0;
        std::vector<uint8_t> sample(29, 0);
        sample[0] = 1;
        send(Sensor, 81, sample);
    }
}

void NavRawHubSim::receive(const uint8_t* data, std::size_t size)
{
    if (size >= 6 && data[0] == '@') {
        data += 5;
        size -= 6;
    }
    if (size < 8 || get16(data) != size)
        return;
    // Host packet: length, source, destination, count, type, sequence, node, data.
    onMessage(data[2], data[3], data[5], data + 8, size - 8);
}

bool NavRawHubSim::takePacket(std::vector<uint8_t>& out)
{
    if (m_out.empty())
        return false;
    out = std::move(m_out.front());
    m_out.pop_front();
    return true;
}

void NavRawHubSim::onMessage(uint8_t, uint8_t destination, uint8_t type, const uint8_t* data, std::size_t size)
{
    if (type == 23) {   // version request
        std::vector<uint8_t> version(11, 0);
        version[0] = destination == Hub ? m_options.hubVersion : 3;
        send(destination, 1, version);
        if (destination == Hub) {
            std::vector<uint8_t> fpga(14, 0);
            fpga[9] = 12;
            send(Hub, 57, fpga);
        }
    } else if (type == 24) {   // configuration request
        std::vector<uint8_t> config(250, 0);
        if (destination == Hub) {
            config[64] = 7;
            m_hubConfigured = true;
        } else {
            config[46] = 22;   // not the attitude sensor type that carries a calibration
            m_sensorConfigured = true;
        }
        send(destination, 6, config);
    } else if (type == 25 && destination == Sensor) {
        ++m_sampleRequests;
    } else if (type == 53 && destination == Hub && size >= 35) {
        ++m_params;
        uint32_t bits = get32(data);
        std::memcpy(&m_vos, &bits, 4);
        m_f1 = get32(data + 15);
        m_f2 = get32(data + 19);
        m_pulseUs = get32(data + 23);
        m_fs = get32(data + 27);
        m_count = get32(data + 31);
    } else if (type == 82 && destination == Hub && size >= 7) {
        ++m_pings;
        m_lastPingUnit = get16(data + 1);
        reply(m_lastPingUnit);
    }
}

double NavRawHubSim::slantRange() const
{
    const BeaconPosition& b = m_options.beacon;
    return std::sqrt(b.east * b.east + b.north * b.north + b.depth * b.depth);
}

std::vector<uint8_t> NavRawHubSim::recording(uint16_t replyingUnit) const
{
    const uint32_t s = m_count;
    std::vector<uint8_t> block(113 + 8ull * s, 0);
    put32(block, 0, static_cast<uint32_t>(block.size()));
    put32(block, 27, 0);   // receive delay
    put32(block, 31, m_fs);
    put32(block, 35, 0);   // timing A
    put32(block, 39, 0);   // timing B
    put16(block, 45, replyingUnit);
    block[61] = static_cast<uint8_t>(replyingUnit);
    block[63] = static_cast<uint8_t>(replyingUnit);
    block[64] = m_options.replyCode;
    // Two-way travel plus the transponder's turnaround, less the 5 ms the
    // receiver's reference point leads the transmission by.
    const double c = m_vos > 0 ? m_vos : 1475;
    const double range = slantRange();
    const double travel = 2 * range / c + Turnaround - 0.005;
    const double fs = m_fs;
    put32(block, 99, static_cast<uint32_t>(std::llround(ArrivalSample + travel * fs)));
    put32(block, 103, s);
    // Direction to the beacon in the array frame (x forward, y starboard, z up).
    const BeaconPosition& b = m_options.beacon;
    const double d[3] = {b.north / range, b.east / range, -b.depth / range};
    const double pulse = m_pulseUs / 1e6;
    const double sweep = (static_cast<double>(m_f2) - m_f1) / pulse;
    uint32_t state = 12345u + replyingUnit;
    for (int ch = 0; ch < 4; ++ch) {
        const double advance = (d[0] * Elements[ch][0] + d[1] * Elements[ch][1] + d[2] * Elements[ch][2]) / ArrayVelocity;
        for (uint32_t i = 0; i < s; ++i) {
            const double t = (i - ArrivalSample) / fs + advance;
            double v = 0;
            if (t >= 0 && t < pulse)
                v = m_options.amplitudeCounts * std::cos(2 * M_PI * m_f1 * t + M_PI * sweep * t * t);
            state = state * 1664525u + 1013904223u;
            v += m_options.noiseCounts * ((static_cast<double>(state >> 8) / 16777216.0) * 2 - 1);
            const long q = std::lround(v);
            const int16_t sample = static_cast<int16_t>(q > 32767 ? 32767 : (q < -32768 ? -32768 : q));
            const std::size_t at = 113 + 2 * (static_cast<std::size_t>(ch) * s + i);
            block[at] = static_cast<uint8_t>(sample);
            block[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
        }
    }
    return block;
}

void NavRawHubSim::reply(uint16_t unit)
{
    uint16_t replying = unit;
    if (m_replyAs >= 0) {
        replying = static_cast<uint16_t>(m_replyAs);
        m_replyAs = -1;
    }
    const std::vector<uint8_t> block = recording(replying);
    const std::size_t chunkSize = 4096;
    const std::size_t chunks = (block.size() + chunkSize - 1) / chunkSize;
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::size_t from = c * chunkSize;
        const std::size_t n = std::min(chunkSize, block.size() - from);
        const uint8_t sequence = static_cast<uint8_t>((c & 0x7F) | (c + 1 == chunks ? 0x80 : 0));
        if (static_cast<int>(c) == m_dropChunk)
            continue;
        send(Hub, 77, std::vector<uint8_t>(block.begin() + from, block.begin() + from + n), sequence);
    }
    m_dropChunk = -1;
}

} // namespace navrawsim
