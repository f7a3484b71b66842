// The whole receive path of LumoraComms (datagram to handler, pings of the
// largest geometry) beside a plain recvfrom loop fed the same datagrams over
// loopback. Run inside a private network namespace:
//
//   tests/support/in-netns.sh lmr_ping_bench [pings] [pause µs per 256 datagrams]

#include "LumoraComms/LumoraComms.h"
#include "sonarsim/PingScript.h"
#include "support/Spread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Builds all datagrams up front, then times two receivers on the same bytes in turn: a recv loop
// on its own socket, and the library, whose handler just counts records and stamps the time.
// sendAll feeds both from a separate thread, and report condenses the Measured of each run. The
// library's results come back through the g_ atomics, which libraryPath clears, polls and reads.
// Meanwhile RetryAnswerer finds the lines to resend through g_currentPing, which the sender
// advances. Pings must all have the same number of datagrams, since their positions are found by
// multiplication.
constexpr uint16_t SonarId = 0x0BEE;
constexpr uint16_t LibraryPort = 52900;
// The library's network stays up during the plain runs, so a separate port keeps each run's
// datagrams away from the other receiver.
constexpr uint16_t PlainPort = 52960;
constexpr uint16_t Beams = sonarsim::kMaxBeams8Bit;   // widest line a datagram carries
constexpr uint16_t Lines = 4096;
// A request only: Linux caps what it grants at net.core.rmem_max.
constexpr int ReceiveBuffer = 16 * 1024 * 1024;

// Seconds used on a CPU clock; only the difference of two calls on the same clock means anything.
// With the thread clock both calls must come from the thread being measured.
double cpuNow(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The datagrams of `pings` pings, ids advancing, head, lines and tail each.
std::vector<Bytes> buildPings(size_t pings)
{
    std::vector<Bytes> datagrams;
    for (size_t p = 0; p < pings; ++p) {
        sonarsim::PingScript script;
        script.deviceId = SonarId;
        // Ids run from 0 to 254 and start over: ping 254 has id 254, ping 255 has id 0.
        script.pingId = static_cast<uint8_t>(p % 255);
        script.beamCount = Beams;
        script.endLine = Lines;
        script.samples = sonarsim::samplepattern::gradient();
        auto ping = sonarsim::buildPing(script);
        for (auto& d : ping.datagrams)
            datagrams.push_back(std::move(d));
    }
    return datagrams;
}

// Index of the ping the sender is on, for answering retry requests as a
// sonar does: from the ping it sent last.
std::atomic<size_t> g_currentPing{0};

// Sends every datagram to 127.0.0.1:port; returns the sender's CPU seconds.
double sendAll(uint16_t port, const std::vector<Bytes>& datagrams, int pauseMicros, size_t perPing = 0)
{
    const double cpu0 = cpuNow(CLOCK_THREAD_CPUTIME_ID);
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (size_t i = 0; i < datagrams.size(); ++i) {
        // Set before the send, so a retry request provoked by this datagram already finds its
        // ping. With 10 datagrams per ping, i = 25 gives ping 2. The plain run passes no perPing
        // and leaves the index alone.
        if (perPing)
            g_currentPing = i / perPing;
        // A refused send is repeated until the kernel takes it, so datagrams leave in order and
        // none is skipped here.
        while (::sendto(fd, datagrams[i].data(), datagrams[i].size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
            std::this_thread::yield();
        if (pauseMicros > 0 && i % 256 == 255)
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
    }
    ::close(fd);
    return cpuNow(CLOCK_THREAD_CPUTIME_ID) - cpu0;
}

// One run of one receiver. seconds ends at the last arrival, not at the end of the wait for more,
// and cpuSeconds leaves out the sender. lostLines stays 0 for the plain loop, which counts
// datagrams without looking into them.
struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;
    unsigned long datagrams = 0;
    unsigned long pings = 0;
    unsigned long lostLines = 0;
};

Measured plainLoop(const std::vector<Bytes>& datagrams, int pauseMicros, size_t datagramsPerPing)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The same request as LumoraHal's sonar socket, so both get the same kernel buffer.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, sizeof ReceiveBuffer);
    // Without a timeout a single dropped datagram would block recv for good, as the loop below
    // waits for the full count.
    timeval timeout{0, 300000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(PlainPort);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    Measured m;
    // Larger than any UDP payload, so no datagram is cut short.
    std::vector<uint8_t> buffer(65536);
    const auto start = Clock::now();
    // Started only after the bind, so the first datagrams queue in the socket even if the loop is
    // not reading yet.
    std::thread sender([&] { sendAll(PlainPort, datagrams, pauseMicros); });
    const double cpu0 = cpuNow(CLOCK_THREAD_CPUTIME_ID);
    Clock::time_point last = start;
    while (m.datagrams < datagrams.size()) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0)
            break;   // quiet for 300 ms: the rest was dropped
        ++m.datagrams;
        last = Clock::now();
    }
    m.cpuSeconds = cpuNow(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    sender.join();
    // Measured to the last arrival, so the 300 ms of silence that ends a lossy run does not lower
    // its rate.
    m.seconds = std::chrono::duration<double>(last - start).count();
    // Whole pings' worth of datagrams, rounded down: 25 received at 10 per ping count as 2,
    // whichever pings they came from.
    m.pings = m.datagrams / datagramsPerPing;
    ::close(fd);
    return m;
}

// Answers the library's retry requests on the sonar command port: run
// requests resend those lines of the current ping (bit 15 set), whole-ping
// requests its tail.
class RetryAnswerer {
public:
    RetryAnswerer(const std::vector<Bytes>& datagrams, size_t perPing) : m_datagrams(datagrams), m_perPing(perPing)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Lets the thread look at m_stop at least every 50 ms when no requests come; the
        // destructor's join depends on it.
        timeval timeout{0, 50000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(52901);
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            std::perror("bind 52901");
        m_thread = std::thread([this] { run(); });
    }
    ~RetryAnswerer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    unsigned long requests() const { return m_requests; }

private:
    void run()
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(LibraryPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        uint8_t request[64];
        while (!m_stop) {
            const ssize_t n = ::recv(m_fd, request, sizeof request, 0);
            // Also catches the -1 of a timeout. The fields read below end at byte 13, hence at
            // least 14 bytes.
            if (n < 14 || request[0] != 0x30)
                continue;
            ++m_requests;
            const uint16_t type = request[8] | (request[9] << 8);
            const uint16_t first = request[10] | (request[11] << 8);
            const uint16_t count = request[12] | (request[13] << 8);
            const size_t base = g_currentPing * m_perPing;   // head at base, lines follow, tail last
            auto sendOne = [&](Bytes d) {
                ::sendto(m_fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            };
            if (type == 1) {
                for (uint32_t line = first; line < uint32_t{first} + count && line + 2 < m_perPing; ++line) {
                    Bytes d = m_datagrams[base + 1 + line];
                    // Byte 11 is the high byte of the little-endian word at 10, so this sets its
                    // bit 15. It is done on a copy, because the sender is reading the shared
                    // datagrams and later runs send them again.
                    d[11] |= 0x80;
                    sendOne(std::move(d));
                }
            } else if (type == 2) {
                sendOne(m_datagrams[base + m_perPing - 1]);
            }
        }
    }

    // Held by reference: the vector must outlive this object and stay unchanged while the thread
    // runs.
    const std::vector<Bytes>& m_datagrams;
    size_t m_perPing;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long> m_requests{0};
    std::thread m_thread;
};

std::atomic<unsigned long> g_lines{0};
std::atomic<unsigned long> g_pings{0};
std::atomic<unsigned long> g_lostLines{0};
std::atomic<int64_t> g_lastTailNs{0};

void countingHandler(int32_t type, int32_t, void* data)
{
    if (type == 1) {
        g_lines.fetch_add(1, std::memory_order_relaxed);
    } else if (type == 10) {
        const auto* tail = static_cast<const uint8_t*>(data);
        // Little-endian 32-bit count: bytes 5, 1, 0, 0 give 261. The top byte is widened before
        // its shift, since 0x80 shifted by 24 would not fit an int.
        g_lostLines += tail[28] | (tail[29] << 8) | (tail[30] << 16) | (static_cast<unsigned long>(tail[31]) << 24);
        // Stored before g_pings goes up, so when the waiting thread sees the last ping counted,
        // the time of its tail is already there.
        g_lastTailNs = Clock::now().time_since_epoch().count();
        ++g_pings;
    }
}

Measured libraryPath(const std::vector<Bytes>& datagrams, int pauseMicros, size_t pings)
{
    g_lines = g_pings = g_lostLines = 0;
    const size_t perPing = datagrams.size() / pings;
    const auto start = Clock::now();
    const double process0 = cpuNow(CLOCK_PROCESS_CPUTIME_ID);
    double senderCpu = 0;
    std::thread sender([&] { senderCpu = sendAll(LibraryPort, datagrams, pauseMicros, perPing); });
    // The join also makes senderCpu ready to read; the sender's thread writes it as its last step.
    sender.join();
    // Wait for the last tail, or for the path to fall quiet.
    unsigned long seen = 0;
    auto quietSince = Clock::now();
    // A lost tail would keep the count below pings forever, so half a second without a new line or
    // tail ends the wait too.
    while (g_pings < pings) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (g_lines + g_pings != seen) {
            seen = g_lines + g_pings;
            quietSince = Clock::now();
        } else if (bench::secondsSince(quietSince) > 0.5) {
            break;
        }
    }
    Measured m;
    // What remains is every other thread of the process, including this one's polling and the
    // retry answerer.
    m.cpuSeconds = cpuNow(CLOCK_PROCESS_CPUTIME_ID) - process0 - senderCpu;
    // The stamp is a tick count of Clock, turned back into a time point here. With no tail at all,
    // the time up to now stands in, quiet wait included.
    m.seconds = g_pings ? std::chrono::duration<double>(Clock::time_point(Clock::duration(g_lastTailNs.load())) - start).count()
                        : bench::secondsSince(start);
    m.pings = g_pings;
    // The handler does not count heads, so each ping whose tail arrived adds two, for head and
    // tail.
    m.datagrams = g_lines + 2 * g_pings;
    m.lostLines = g_lostLines;
    return m;
}

// Median and best of the runs: rate and CPU per ping, and what arrived.
void report(const char* name, const std::vector<Measured>& runs, size_t pings)
{
    std::vector<double> secondsPerDatagram, cpuPerPing;
    unsigned long fewestPings = pings, lostLines = 0;
    for (const auto& m : runs) {
        // Spreads are taken over time per datagram, so the minimum is the best run and report
        // prints the inverse. A run that received nothing counts as one second per datagram, which
        // avoids a division by zero.
        secondsPerDatagram.push_back(m.datagrams ? m.seconds / m.datagrams : 1.0);
        cpuPerPing.push_back(m.pings ? m.cpuSeconds / m.pings : 0.0);
        fewestPings = std::min(fewestPings, m.pings);
        lostLines += m.lostLines;
    }
    const bench::Spread rate = bench::spreadOf(secondsPerDatagram), cpu = bench::spreadOf(cpuPerPing);
    std::printf("%-18s %9.0f datagrams/s median %9.0f best   CPU %8.1f us/ping median %8.1f minimum   "
                "fewest pings received %lu of %zu, lines lost %lu\n",
                name, 1 / rate.median, 1 / rate.minimum, cpu.median * 1e6, cpu.minimum * 1e6, fewestPings, pings,
                lostLines);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage: lmr_ping_bench [pings] [pause us per 256 datagrams] [runs]\n"
                    "Sends [pings] (default 40) pings of %u beams x %u lines over loopback, first to a plain recv\n"
                    "loop, then through the whole LumoraComms receive path to its handler; [runs] times each\n"
                    "(default 5), alternating. Prints each one's datagram rate (median and best run), receiver CPU\n"
                    "per ping (median and minimum) and what arrived, and the library / plain ratio of the medians.\n"
                    "Run inside a private network namespace (tests/support/in-netns.sh).\n",
                    Beams, Lines);
        return 0;
    }
    const size_t pings = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 40;
    const int pauseMicros = argc > 2 ? std::atoi(argv[2]) : 0;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    // strtoul gives 0 for text that is no number, which lands here as well. At least one ping is
    // needed for the division below, and at least one run for the medians.
    if (pings < 1 || pings > 10000 || pauseMicros < 0 || runs < 1 || runs > 100) {
        std::fprintf(stderr, "usage: lmr_ping_bench [pings 1-10000] [pause us >= 0] [runs 1-100]\n");
        return 2;
    }
    const auto datagrams = buildPings(pings);
    const size_t perPing = datagrams.size() / pings;
    std::printf("%zu pings of %u beams x %u lines (%zu datagrams each, %zu bytes per line), pause %d us / 256 "
                "datagrams, %d runs\n",
                pings, Beams, Lines, perPing, datagrams[1].size(), pauseMicros, runs);

    if (LMR_StartLumoraNetworkWithResult(0) != 1) {
        std::printf("network did not start\n");
        return 1;
    }
    LMR_SetLumoraSoftwareMode("QuillC");
    // Points the sonar's address at loopback, where RetryAnswerer listens for the library's
    // requests.
    LMRX_UseAltSonarIPAddress(SonarId, 127, 0, 0, 1, 255, 0, 0, 0);
    LMRX_TxToAltIPAddress(SonarId, 1);
    LMR_SetHandlerFunction(&countingHandler);
    std::vector<Measured> plain, library;
    unsigned long retryRequests = 0;
    for (int r = 0; r < runs; ++r) {
        plain.push_back(plainLoop(datagrams, pauseMicros, perPing));
        // Lives for the library run only: bound before the first datagram is sent, and joined at
        // the end of each round, which frees its port for the next one.
        RetryAnswerer answerer(datagrams, perPing);
        library.push_back(libraryPath(datagrams, pauseMicros, pings));
        retryRequests += answerer.requests();
    }

    report("plain recv loop", plain, pings);
    report("LumoraComms path", library, pings);
    std::printf("retry requests answered: %lu\n", retryRequests);
    auto medianRate = [](const std::vector<Measured>& runs) {
        std::vector<double> rates;
        for (const auto& m : runs)
            rates.push_back(m.seconds > 0 ? m.datagrams / m.seconds : 0.0);
        return bench::spreadOf(rates).median;
    };
    std::printf("library / plain datagram rate (medians): %.1f %%\n", 100.0 * medianRate(library) / medianRate(plain));

    LMR_SetHandlerFunction(nullptr);
    LMR_StopLumoraNetwork();
    LMRX_DeleteSonarID(0);
    return 0;
}
