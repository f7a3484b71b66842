#pragma once
// The traffic of lmr_rate_bench: pings whose every line has its own
// checkable samples, sent as sonar datagrams at a steady ping rate, and the
// check a receiver applies to what it is handed.
//
// A line's samples are a window of one fixed noise table, at an offset mixed
// from the ping's sequence number and the line index, so the sender sends
// them straight from the table and a receiver compares them with one memcmp.

#include "sonarsim/PingMessages.h"

#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ratebench {

using Clock = std::chrono::steady_clock;

inline double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Geometry {
    uint16_t beams = 512;
    uint16_t lines = 3617;
    uint32_t datagramsPerPing() const { return lines + 2u; }   // head, lines, tail
    uint32_t lineBytes() const { return sonarsim::kPingLineHeaderSize + beams; }
};

// Ping ids run 0..254; the full sequence number travels in the head's word 12.
inline uint8_t pingIdOf(uint32_t seq) { return static_cast<uint8_t>(seq % sonarsim::kPingIdModulus); }

class SampleContents {
public:
    explicit SampleContents(uint16_t beams) : m_beams(beams), m_table(OffsetRange + beams)
    {
        uint64_t state = 0x5EED5EEDu;
        for (auto& byte : m_table) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<uint8_t>(state >> 56);
        }
    }
    const uint8_t* line(uint32_t seq, uint16_t index) const { return m_table.data() + offset(seq, index); }
    bool matches(uint32_t seq, uint16_t index, const uint8_t* samples, size_t count) const
    {
        return count == m_beams && std::memcmp(samples, line(seq, index), m_beams) == 0;
    }

private:
    static constexpr uint32_t OffsetRange = 1u << 16;
    static uint32_t offset(uint32_t seq, uint16_t index)
    {
        uint32_t x = seq * 0x9E3779B1u ^ (index + 1u) * 0x85EBCA77u;
        x ^= x >> 15;
        x *= 0x2C1B3C6Du;
        x ^= x >> 12;
        return x % OffsetRange;
    }
    uint16_t m_beams;
    std::vector<uint8_t> m_table;
};

// One sonar's datagrams for the ping being sent. Line headers are built once
// and only their ping id byte changes from ping to ping.
class SonarPingStream {
public:
    SonarPingStream(uint16_t sonarId, Geometry geometry) : m_sonarId(sonarId), m_geometry(geometry)
    {
        m_lineHeaders.reserve(static_cast<size_t>(geometry.lines) * sonarsim::kPingLineHeaderSize);
        for (uint16_t i = 0; i < geometry.lines; ++i) {
            sonarsim::PingLine line;
            line.header = header();
            line.index = i;
            line.word14 = sonarsim::lineword::make14(sonarsim::lineflag::EightBit, i + 1 == geometry.lines,
                                                    geometry.beams);
            const sonarsim::Bytes bytes = sonarsim::encode(line);   // no data: the header alone
            m_lineHeaders.insert(m_lineHeaders.end(), bytes.begin(), bytes.end());
        }
    }
    uint16_t sonarId() const { return m_sonarId; }
    uint32_t datagramsPerPing() const { return m_geometry.datagramsPerPing(); }

    void startPing(uint32_t seq)
    {
        m_seq = seq;
        const uint8_t id = pingIdOf(seq);
        sonarsim::PingHead head;
        head.header = header();
        head.pingWord = sonarsim::pingword::make(id, true, 0);
        head.lineFlags = sonarsim::lineflag::EightBit;
        head.word12 = seq;
        head.endLine = m_geometry.lines;
        head.beamCount = m_geometry.beams;
        m_head = sonarsim::encode(head);
        sonarsim::PingTail tail;
        tail.header = header();
        tail.pingId = id;
        m_tail = sonarsim::encode(tail);
        for (size_t at = 9; at < m_lineHeaders.size(); at += sonarsim::kPingLineHeaderSize)
            m_lineHeaders[at] = id;
    }

    // Datagram k of the ping (0 head, 1..lines the lines, then the tail) as
    // one or two pieces; returns how many.
    size_t datagram(uint32_t k, const SampleContents& contents, iovec* out)
    {
        if (k == 0)
            return piece(out, m_head.data(), m_head.size());
        if (k > m_geometry.lines)
            return piece(out, m_tail.data(), m_tail.size());
        const auto index = static_cast<uint16_t>(k - 1);
        piece(out, m_lineHeaders.data() + static_cast<size_t>(index) * sonarsim::kPingLineHeaderSize,
              sonarsim::kPingLineHeaderSize);
        piece(out + 1, contents.line(m_seq, index), m_geometry.beams);
        return 2;
    }

private:
    sonarsim::CommonHeader header() const
    {
        return {0, 2, m_sonarId, 0, sonarsim::node::Host, sonarsim::node::Node2};
    }
    static size_t piece(iovec* out, const uint8_t* data, size_t size)
    {
        out->iov_base = const_cast<uint8_t*>(data);   // only read by the kernel
        out->iov_len = size;
        return 1;
    }

    uint16_t m_sonarId;
    Geometry m_geometry;
    uint32_t m_seq = 0;
    sonarsim::Bytes m_head, m_tail;
    std::vector<uint8_t> m_lineHeaders;
};

struct PacedRun {
    double pingsPerSecond = 20;
    uint32_t pings = 0;   // per sonar
    uint32_t firstSeq = 0;
    uint32_t batch = 32;  // datagrams per sendmmsg
};

struct SendReport {
    uint32_t pingsSent = 0;   // per sonar
    uint64_t datagrams = 0;
    uint64_t refused = 0;     // datagrams the kernel would not take
    double seconds = 0;
    double cpuSeconds = 0;
    double worstLagSeconds = 0;   // how far a batch went out behind its time
};

// Sends pings of every stream, interleaved datagram by datagram, to
// 127.0.0.1:port; each ping's datagrams are spread evenly over the ping
// period in batches timed against the steady clock.
//
// With segmentation offload a run of full-size lines in a batch (and the one
// shorter datagram that may end it) goes to the kernel as one message that
// it cuts into the same datagrams; the receiver sees no difference, but the
// sender's cost per datagram drops to a fraction.
class PacedSender {
public:
    static constexpr uint32_t MaxBatch = 64;
    static constexpr uint32_t MaxMessageBytes = 65000;   // a UDP message's limit, with room to spare

    // `address` in host order; anything but 127.0.0.1 is refused.
    // `segmentSize` 0 sends every datagram as a message of its own.
    PacedSender(uint32_t address, uint16_t port, uint32_t segmentSize)
    {
        if (address != INADDR_LOOPBACK)
            throw std::invalid_argument("the rate bench sends to 127.0.0.1 only, not to " +
                                        sonarsim::formatIPv4(address));
        m_to.sin_family = AF_INET;
        m_to.sin_port = htons(port);
        m_to.sin_addr.s_addr = htonl(address);
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (m_fd < 0)
            throw std::runtime_error(std::string("sender socket: ") + std::strerror(errno));
        if (segmentSize > 0 && kernelSegments()) {
            m_segmentSize = segmentSize;
            m_maxSegments = std::clamp<uint32_t>(MaxMessageBytes / segmentSize, 1, MaxBatch);
            // Given per message, so that a head longer than a line is never cut.
            auto* control = reinterpret_cast<cmsghdr*>(m_segmentControl);
            control->cmsg_len = CMSG_LEN(sizeof(uint16_t));
            control->cmsg_level = SOL_UDP;
            control->cmsg_type = UDP_SEGMENT;
            const auto size = static_cast<uint16_t>(segmentSize);
            std::memcpy(CMSG_DATA(control), &size, sizeof size);
        }
    }
    ~PacedSender() { ::close(m_fd); }
    PacedSender(const PacedSender&) = delete;
    PacedSender& operator=(const PacedSender&) = delete;
    bool segmenting() const { return m_segmentSize != 0; }

    SendReport run(std::vector<SonarPingStream>& streams, const SampleContents& contents, const PacedRun& plan)
    {
        ::prctl(PR_SET_TIMERSLACK, 1UL);   // wake at the batch's time, not up to 50 µs later
        SendReport report;
        const double cpu0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto started = Clock::now() + std::chrono::milliseconds(2);
        const Seconds period(1.0 / plan.pingsPerSecond);
        const uint32_t batch = std::clamp<uint32_t>(plan.batch, 1, MaxBatch);
        for (uint32_t p = 0; p < plan.pings; ++p) {
            for (auto& stream : streams)
                stream.startPing(plan.firstSeq + p);
            sendPing(streams, contents, batch, started, period * p, period, report);
            ++report.pingsSent;
        }
        // The last ping has its whole period, as every other one had.
        std::this_thread::sleep_until(started + std::chrono::duration_cast<Clock::duration>(period * plan.pings));
        report.seconds = Seconds(Clock::now() - started).count();
        report.cpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        return report;
    }

private:
    using Seconds = std::chrono::duration<double>;

    void sendPing(std::vector<SonarPingStream>& streams, const SampleContents& contents, uint32_t batch,
                  Clock::time_point started, Seconds pingStart, Seconds period, SendReport& report)
    {
        const auto sonars = static_cast<uint32_t>(streams.size());
        const uint32_t perPing = sonars * streams.front().datagramsPerPing();
        for (uint32_t first = 0; first < perPing; first += batch) {
            const uint32_t count = std::min(batch, perPing - first);
            const uint32_t messages = buildBatch(streams, contents, first, count);
            const auto due =
                started + std::chrono::duration_cast<Clock::duration>(pingStart + period * (double(first) / perPing));
            if (Clock::now() < due)
                std::this_thread::sleep_until(due);
            report.worstLagSeconds = std::max(report.worstLagSeconds, Seconds(Clock::now() - due).count());
            sendBatch(messages, report);
        }
    }

    // Messages for datagrams first .. first + count − 1 of the interleaved
    // ping; returns how many.
    uint32_t buildBatch(std::vector<SonarPingStream>& streams, const SampleContents& contents, uint32_t first,
                        uint32_t count)
    {
        const auto sonars = static_cast<uint32_t>(streams.size());
        uint32_t messages = 0;
        size_t pieces = 0;
        bool extendable = false;   // the last message holds only full-size datagrams
        for (uint32_t k = first; k < first + count; ++k) {
            iovec* at = &m_iov[pieces];
            const size_t n = streams[k % sonars].datagram(k / sonars, contents, at);
            const size_t bytes = at[0].iov_len + (n > 1 ? at[1].iov_len : 0);
            pieces += n;
            if (extendable && bytes <= m_segmentSize && m_datagramsIn[messages - 1] < m_maxSegments) {
                msghdr& message = m_messages[messages - 1].msg_hdr;
                message.msg_iovlen += n;
                message.msg_control = m_segmentControl;
                message.msg_controllen = sizeof m_segmentControl;
                ++m_datagramsIn[messages - 1];
            } else {
                std::memset(&m_messages[messages], 0, sizeof m_messages[messages]);
                m_messages[messages].msg_hdr.msg_name = &m_to;
                m_messages[messages].msg_hdr.msg_namelen = sizeof m_to;
                m_messages[messages].msg_hdr.msg_iov = at;
                m_messages[messages].msg_hdr.msg_iovlen = n;
                m_datagramsIn[messages] = 1;
                ++messages;
            }
            extendable = m_segmentSize != 0 && bytes == m_segmentSize;
        }
        return messages;
    }

    void sendBatch(uint32_t messages, SendReport& report)
    {
        uint32_t done = 0;
        while (done < messages) {
            const int sent = ::sendmmsg(m_fd, &m_messages[done], messages - done, 0);
            if (sent > 0) {
                for (int i = 0; i < sent; ++i)
                    report.datagrams += m_datagramsIn[done + i];
                done += static_cast<uint32_t>(sent);
            } else if (errno == EINTR || errno == EAGAIN || errno == ENOBUFS) {
                std::this_thread::yield();
            } else {
                report.refused += m_datagramsIn[done];   // skip the message the kernel refused
                ++done;
            }
        }
    }

    bool kernelSegments() const
    {
        int size = 1024;
        const bool supported = ::setsockopt(m_fd, SOL_UDP, UDP_SEGMENT, &size, sizeof size) == 0;
        size = 0;
        ::setsockopt(m_fd, SOL_UDP, UDP_SEGMENT, &size, sizeof size);
        return supported;
    }

    int m_fd = -1;
    sockaddr_in m_to{};
    alignas(cmsghdr) unsigned char m_segmentControl[CMSG_SPACE(sizeof(uint16_t))]{};
    uint32_t m_segmentSize = 0;
    uint32_t m_maxSegments = 1;
    mmsghdr m_messages[MaxBatch]{};
    uint32_t m_datagramsIn[MaxBatch]{};
    iovec m_iov[2 * MaxBatch]{};
};

// A count with one writing thread that another thread may read meanwhile.
class Tally {
public:
    void add(uint64_t n = 1) { m_value.store(m_value.load(std::memory_order_relaxed) + n, std::memory_order_relaxed); }
    uint64_t value() const { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_value{0};
};

// What one receiver made of one sonar's pings in one trial. A ping is whole
// when its own head, every line with the right samples, and its tail arrived
// (and the tail reported no lost line). Fed by one thread.
class PingChecker {
public:
    PingChecker(uint16_t sonarId, Geometry geometry, const SampleContents& contents, uint32_t firstSeq,
                uint32_t pings)
        : m_sonarId(sonarId), m_geometry(geometry), m_contents(contents), m_firstSeq(firstSeq), m_pings(pings),
          m_arrived(geometry.lines, 0)
    {
    }
    uint16_t sonarId() const { return m_sonarId; }

    void onHead(uint8_t pingId, uint32_t seq)
    {
        activity.add();
        // A head the receiver made up for a lost one carries an older ping's
        // word 12: its lines still count, the ping does not.
        m_headIntact = pingIdOf(seq) == pingId;
        if (!m_headIntact)
            seq = nextSeqWithId(pingId);
        m_open = seq >= m_firstSeq && seq - m_firstSeq < m_pings;
        m_pingId = pingId;
        m_seq = m_lastSeq = seq;
        m_goodInPing = 0;
        std::fill(m_arrived.begin(), m_arrived.end(), 0);
    }

    void onLine(uint8_t pingId, uint16_t index, const uint8_t* samples, size_t count)
    {
        activity.add();
        if (!m_open || pingId != m_pingId || index >= m_geometry.lines || m_arrived[index])
            return;
        if (!m_contents.matches(m_seq, index, samples, count)) {
            badLines.add();
            return;
        }
        m_arrived[index] = 1;
        ++m_goodInPing;
        goodLines.add();
    }

    void onTail(uint8_t pingId, uint32_t reportedLostLines)
    {
        activity.add();
        if (m_open && pingId == m_pingId && m_headIntact && m_goodInPing == m_geometry.lines && reportedLostLines == 0)
            wholePings.add();
        m_open = false;
    }

    bool allWhole() const { return wholePings.value() == m_pings; }

    Tally activity;     // every head, line and tail handed in
    Tally wholePings;
    Tally goodLines;    // distinct lines of this trial's pings with the right samples
    Tally badLines;     // lines of the current ping with wrong samples

private:
    uint32_t nextSeqWithId(uint8_t pingId) const
    {
        const uint32_t after = m_lastSeq + 1;
        return after + (pingId + sonarsim::kPingIdModulus - after % sonarsim::kPingIdModulus) % sonarsim::kPingIdModulus;
    }

    uint16_t m_sonarId;
    Geometry m_geometry;
    const SampleContents& m_contents;
    uint32_t m_firstSeq, m_pings;
    std::vector<uint8_t> m_arrived;
    bool m_open = false;
    bool m_headIntact = false;
    uint8_t m_pingId = 0;
    uint32_t m_seq = 0;
    uint32_t m_lastSeq = m_firstSeq - 1;
    uint32_t m_goodInPing = 0;
};

} // namespace ratebench
