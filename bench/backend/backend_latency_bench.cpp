// Latency of the back end's ping path with two sonars: from the moment the
// last datagram of a ping is handed to the kernel to the moment its image
// message reaches a client on the bus, for two simulated sonars pinging
// 512 beams x 2,500 range lines (or --lines N) at the same rate, side by
// side. Every datagram goes to two receivers in the same run: the back end
// and a plain recvmmsg loop, whose latency is the time to the ping's last
// datagram. The loop also hands each ping's end to a second thread waiting
// on a condition variable, as the back end hands a ping to its sonar's
// publishing thread so that its receive thread stays on the socket: that
// thread's time is the second reference, the loop plus the one wake-up the
// back end's design has. The two receivers are sent each datagram in turn,
// the one served first changing from ping to ping, and each receiver's time
// starts when its own copy of the last datagram is sent. Each image on the bus is checked whole,
// every sample against what was sent.
// The run has --rounds rounds (3) of the same pings; each prints the p99s
// and the back end's ratios to both references, and the end their median
// and spread, with `uptime` before and after.
// With --stages, the back end's ping trace is on for the run and each
// image's time is split at the moment the back end took the ping's last
// datagram from the sonar library: the part before is the receive path (the
// socket, the I/O thread, the library), the part after the hand-off to the
// bus.
// It opens sockets: run it inside a private network namespace:
//
//   tests/support/in-netns.sh backend_latency_bench [pings per sonar] [--rate N] [--offset-ms N]
//                                                   [--lines N] [--rounds N] [--stages]

#include "devices/lumora/LumoraDevice.h"
#include "devices/lumora/PingBuffer.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "sonarsim/SonarSimulator.h"
#include "support/Rounds.h"

#include <algorithm>
#include <cmath>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr uint16_t kBeams = 512;
constexpr std::array<uint16_t, 2> kSonarIds { 0x0B01, 0x0B02 };
constexpr std::array<const char*, 2> kSonarAddresses { "127.0.0.1", "127.0.0.2" };
// Pings of a sonar cycle through this many prebuilt ones; the ping id, and
// the first sample of the image, tell them apart.
constexpr int kCycle = 8;
constexpr uint16_t kPlainPort = 52960;

int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

uint8_t sampleAt(uint16_t line, uint16_t beam) { return static_cast<uint8_t>((3 * line + 5 * beam) & 0xFF); }

struct SonarPings {
    // Each datagram but the last one by itself, as the simulator sends a list.
    std::array<std::vector<std::vector<Bytes>>, kCycle> allButLast;
    std::array<std::vector<Bytes>, kCycle> last;
};

SonarPings buildPings(uint16_t id, uint16_t lines)
{
    SonarPings pings;
    for (int k = 0; k < kCycle; ++k) {
        sonarsim::PingScript script;
        script.deviceId = id;
        script.pingId = static_cast<uint8_t>(k);
        script.beamCount = kBeams;
        script.endLine = lines;
        script.samples = [k](uint16_t line, uint16_t beam) -> uint16_t {
            return line == 0 && beam == 0 ? static_cast<uint16_t>(k) : sampleAt(line, beam);
        };
        sonarsim::BuiltPing built = sonarsim::buildPing(script);
        pings.last[k].push_back(built.datagrams.back());
        built.datagrams.pop_back();
        for (Bytes& d : built.datagrams)
            pings.allButLast[k].push_back({ std::move(d) });
    }
    return pings;
}

// When the last datagram of each ping went to this receiver, and when its
// arrival was seen.
class Latencies {
public:
    void sent(int sonar, int k) { m_sentNs[sonar][k].store(nowNs()); }
    int64_t sentNs(int sonar, int k) const { return m_sentNs[sonar][k].load(); }
    // `key` is the ping time the image carries, in microseconds, for the
    // stage split; -1 records no split.
    void arrived(int sonar, int k, long long key = -1) { arrivedSince(m_sentNs[sonar][k].load(), key); }
    // For a receiver whose datagram's sending another one timed.
    void arrivedSince(int64_t sent, long long key = -1)
    {
        const int64_t at = nowNs();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_samples.push_back(static_cast<double>(at - sent) / 1e6);
        if (key >= 0)
            m_keyed.push_back({ key, sent, at });
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_samples.clear();
        m_keyed.clear();
    }
    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples.size();
    }
    std::vector<double> samples() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples;
    }
    struct Keyed {
        long long key;
        int64_t sentNs;
        int64_t arrivedNs;
    };
    std::vector<Keyed> keyed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_keyed;
    }

private:
    std::array<std::array<std::atomic<int64_t>, kCycle>, 2> m_sentNs {};
    mutable std::mutex m_mutex;
    std::vector<double> m_samples;
    std::vector<Keyed> m_keyed;
};

struct Summary {
    std::size_t count = 0;
    double median = 0, p99 = 0, min = 0, max = 0;
};

Summary summarise(std::vector<double> v)
{
    Summary s;
    s.count = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(v.size())))];
    return s;
}

void print(const char* name, const Summary& s, std::size_t sent)
{
    std::printf("%-34s %5zu of %5zu pings  median %7.3f ms  p99 %7.3f ms  min %7.3f ms  max %7.3f ms\n", name, s.count,
                sent, s.median, s.p99, s.min, s.max);
}

// Splits each image's time where the back end's trace marked the ping's
// last datagram taken: both clocks are the monotonic clock.
void printStages(const std::string& tracePath, const std::vector<Latencies::Keyed>& images)
{
    std::map<long long, int64_t> received;
    std::ifstream trace(tracePath);
    std::string stage;
    long long key = 0, ns = 0, tid = 0;
    while (trace >> stage >> key >> ns >> tid)
        if (stage == "received")
            received.emplace(key, ns);
    std::vector<double> before, after;
    for (const auto& image : images) {
        const auto it = received.find(image.key);
        if (it == received.end())
            continue;
        before.push_back(static_cast<double>(it->second - image.sentNs) / 1e6);
        after.push_back(static_cast<double>(image.arrivedNs - it->second) / 1e6);
    }
    print("    of it, to the tail taken", summarise(before), images.size());
    print("    of it, from there to the bus", summarise(after), images.size());
}

// Both sonars ping `pings` times at `rate`, the second `offset` after the
// first, each ping sent by `send(sonar, p, k)`. One ping goes out at a time,
// as from the simulator.
template <typename Send>
void paceTwoSonars(int pings, int rate, std::chrono::microseconds offset, Send send)
{
    std::mutex sending;
    const auto period = std::chrono::nanoseconds(1000000000 / rate);
    const auto start = Clock::now() + 50ms;
    std::vector<std::thread> senders;
    for (int sonar = 0; sonar < 2; ++sonar) {
        senders.emplace_back([&, sonar] {
            for (int p = 0; p < pings; ++p) {
                std::this_thread::sleep_until(start + sonar * offset + p * period);
                std::lock_guard<std::mutex> lock(sending);
                send(sonar, p, p % kCycle);
            }
        });
    }
    for (auto& t : senders)
        t.join();
}

// The second reference's other thread: it waits for each ping's end the
// loop hands it, as a sonar's publishing thread waits for its pings.
class HandOffThread {
public:
    HandOffThread() : m_thread([this] { run(); }) {}
    ~HandOffThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void handOver(int64_t sentNs)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(sentNs);
        }
        m_wake.notify_one();
    }
    Latencies latencies;

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            const int64_t sent = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            latencies.arrivedSince(sent);
            lock.lock();
        }
    }

    std::mutex m_mutex;   // m_queue, m_stopping
    std::condition_variable m_wake;
    std::deque<int64_t> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

// The references: one socket per sonar address sends to a plain receiver,
// which drains its socket with recvmmsg in batches of 64, as the back end's
// receiver does, and hands each ping's end to a waiting thread.
class PlainLoop {
public:
    PlainLoop()
    {
        m_receiver = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int bufferBytes = 16 * 1024 * 1024;
        ::setsockopt(m_receiver, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        m_to.sin_family = AF_INET;
        m_to.sin_port = htons(kPlainPort);
        m_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_receiver, reinterpret_cast<const sockaddr*>(&m_to), sizeof m_to) != 0) {
            std::perror("bind");
            std::exit(1);
        }
        for (int s = 0; s < 2; ++s) {
            m_senders[s] = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in from {};
            from.sin_family = AF_INET;
            ::inet_pton(AF_INET, kSonarAddresses[s], &from.sin_addr);
            ::bind(m_senders[s], reinterpret_cast<const sockaddr*>(&from), sizeof from);
        }
        m_loop = std::thread([this] { run(); });
    }
    ~PlainLoop()
    {
        m_stop = true;
        m_loop.join();
        for (int fd : m_senders)
            ::close(fd);
        ::close(m_receiver);
    }
    void send(int sonar, const Bytes& d)
    {
        ::sendto(m_senders[sonar], d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&m_to), sizeof m_to);
    }
    Latencies latencies;
    HandOffThread handedTo;

private:
    void run()
    {
        constexpr unsigned kBatch = 64;
        constexpr std::size_t kSlot = 2048;
        std::vector<uint8_t> storage(kBatch * kSlot);
        std::array<iovec, kBatch> iov {};
        std::array<mmsghdr, kBatch> messages {};
        for (unsigned i = 0; i < kBatch; ++i) {
            iov[i] = { storage.data() + i * kSlot, kSlot };
            messages[i].msg_hdr.msg_iov = &iov[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        pollfd fd { m_receiver, POLLIN, 0 };
        while (!m_stop.load()) {
            if (::poll(&fd, 1, 20) <= 0)
                continue;
            const int n = ::recvmmsg(m_receiver, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
            for (int i = 0; i < n; ++i) {
                const uint8_t* d = storage.data() + i * kSlot;
                if (messages[i].msg_len < 9 || d[0] != sonarsim::type::PingTail)
                    continue;
                const uint16_t id = static_cast<uint16_t>(d[2] | d[3] << 8);
                const int sonar = id == kSonarIds[1] ? 1 : 0;
                if (d[8] < kCycle) {
                    latencies.arrived(sonar, d[8]);
                    handedTo.handOver(latencies.sentNs(sonar, d[8]));
                }
            }
        }
    }

    int m_receiver = -1;
    std::array<int, 2> m_senders {};
    sockaddr_in m_to {};
    std::atomic<bool> m_stop { false };
    std::thread m_loop;
};

// The back end with both sonars' devices online at full resolution, and a
// client of each on the bus that checks every image it gets.
class BackEnd {
public:
    explicit BackEnd(uint16_t lines) : m_lines(lines), m_simulator(config())
    {
        // The back end's ping buffer keeps the first 2,500 lines of a ping;
        // the image's rows past them stay zero.
        m_expected.assign(std::size_t(kBeams) * lines, 0);
        for (uint16_t line = 0; line < heldLines(lines); ++line)
            for (uint16_t beam = 0; beam < kBeams; ++beam)
                m_expected[std::size_t(line) * kBeams + beam] = sampleAt(line, beam);
    }

    bool start()
    {
        m_simulator.start();
        console::installLumoraDevices();
        console::registerClient(console::kStatusNode, [](int32_t, int32_t, int32_t, const uint8_t*) {}, &m_statusClient);
        console::DeviceController& controller = console::DeviceController::instance();
        controller.setState(console::runstate::Standard);
        const auto deadline = Clock::now() + 30s;
        while (!(controller.nodeTable().at(100) && controller.nodeTable().at(101)) && Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        if (!(controller.nodeTable().at(100) && controller.nodeTable().at(101))) {
            std::fprintf(stderr, "the sonars' devices did not appear\n");
            return false;
        }
        for (uint16_t node : { 100, 101 }) {
            const auto onImage = [this](int32_t, int32_t type, int32_t length, const uint8_t* data) {
                if (type == console::MsgSonarImage)
                    take(length, data);
            };
            if (console::registerClient(node, onImage, &m_clients[node - 100]) != 0) {
                std::fprintf(stderr, "no client at node %u\n", node);
                return false;
            }
            const uint8_t level = 2;   // all 512 beams
            const uint8_t online = 1;
            console::setProperty(m_clients[node - 100], node, 34, 1, &level);
            console::setProperty(m_clients[node - 100], node, 0, 1, &online);
        }
        // Both know where their sonar is (first contact) before the pings start.
        const auto initialised = [&](uint16_t node) {
            const auto device = std::dynamic_pointer_cast<console::LumoraDevice>(controller.nodeTable().at(node));
            return device && device->initialised();
        };
        const auto contact = Clock::now() + 30s;
        while (!(initialised(100) && initialised(101)) && Clock::now() < contact)
            std::this_thread::sleep_for(10ms);
        if (!(initialised(100) && initialised(101))) {
            std::fprintf(stderr, "the sonars' devices made no first contact\n");
            return false;
        }
        return true;
    }

    void stop()
    {
        for (uint16_t node : { 100, 101 })
            if (m_clients[node - 100])
                console::unregisterClient(m_clients[node - 100], node);
        console::unregisterClient(m_statusClient, console::kStatusNode);
        console::DeviceController& controller = console::DeviceController::instance();
        controller.setState(console::runstate::Stop);
        controller.restoreInitialState();
        m_simulator.stop();
    }

    static uint16_t heldLines(uint16_t lines)
    {
        return static_cast<uint16_t>(std::min<std::size_t>(lines, console::PingBuffer::kLineSlots));
    }
    void send(int sonar, const std::vector<Bytes>& datagrams) { m_simulator.sendDatagrams(kSonarIds[sonar], datagrams); }
    // Images that were not the whole ping, or whose samples were not those sent.
    int faulty() const { return m_faulty.load(); }

    Latencies latencies;

private:
    static sonarsim::SimulatorConfig config()
    {
        sonarsim::SimulatorConfig config;
        for (int s = 0; s < 2; ++s) {
            sonarsim::SimulatedSonar sonar;
            sonar.id = kSonarIds[s];
            sonar.modelCode = 33;
            sonar.address = kSonarAddresses[s];
            config.sonars.push_back(sonar);
        }
        config.statusInterval = 200ms;
        return config;
    }

    // On the sonar's publishing thread: the time first, then the check,
    // which delays only that sonar's next image, a ping period away.
    void take(int32_t length, const uint8_t* data)
    {
        const auto* image = console::sonarImageOf(length, data);
        if (!image || image->mainImage.lastBeam != kBeams || image->mainImage.lastRangeLine != m_lines ||
            image->mainImage.pixels.size() != m_expected.size()) {
            ++m_faulty;
            return;
        }
        const auto& pixels = image->mainImage.pixels;
        const int sonar = image->header.deviceId == kSonarIds[1] ? 1 : 0;
        const uint8_t k = pixels[0];
        if (k >= kCycle) {
            ++m_faulty;
            return;
        }
        latencies.arrived(sonar, k, std::llround(image->mainImage.pingValue * 1e6));
        if (std::memcmp(pixels.data() + 1, m_expected.data() + 1, m_expected.size() - 1) != 0)
            ++m_faulty;
    }

    uint16_t m_lines;
    sonarsim::SonarSimulator m_simulator;
    std::vector<uint8_t> m_expected;
    console::IClient* m_statusClient = nullptr;
    std::array<console::IClient*, 2> m_clients {};
    std::atomic<int> m_faulty { 0 };
};

struct RoundFigures {
    Summary plain, handedOff, backEnd;
};

// One round: every datagram to both receivers, in turn.
RoundFigures round(const std::array<SonarPings, 2>& pings, int count, int rate, std::chrono::microseconds offset,
                   PlainLoop& plain, BackEnd& backEnd, const std::string& tracePath)
{
    plain.latencies.clear();
    plain.handedTo.latencies.clear();
    backEnd.latencies.clear();
    paceTwoSonars(count, rate, offset, [&](int sonar, int p, int k) {
        // The one served first changes from ping to ping (and between the
        // sonars of a ping sent at once).
        const bool backEndFirst = (p + sonar) % 2 == 0;
        for (const std::vector<Bytes>& d : pings[sonar].allButLast[k]) {
            if (backEndFirst) {
                backEnd.send(sonar, d);
                plain.send(sonar, d.front());
            } else {
                plain.send(sonar, d.front());
                backEnd.send(sonar, d);
            }
        }
        const std::vector<Bytes>& last = pings[sonar].last[k];
        if (backEndFirst) {
            backEnd.latencies.sent(sonar, k);
            backEnd.send(sonar, last);
            plain.latencies.sent(sonar, k);
            plain.send(sonar, last.front());
        } else {
            plain.latencies.sent(sonar, k);
            plain.send(sonar, last.front());
            backEnd.latencies.sent(sonar, k);
            backEnd.send(sonar, last);
        }
    });
    const std::size_t all = 2 * static_cast<std::size_t>(count);
    const auto settle = Clock::now() + 3s;
    while ((plain.latencies.count() < all || plain.handedTo.latencies.count() < all ||
            backEnd.latencies.count() < all) &&
           Clock::now() < settle)
        std::this_thread::sleep_for(5ms);
    RoundFigures figures { summarise(plain.latencies.samples()), summarise(plain.handedTo.latencies.samples()),
                           summarise(backEnd.latencies.samples()) };
    print("  its arrival at a recvmmsg loop", figures.plain, all);
    print("  the thread that loop hands it to", figures.handedOff, all);
    print("  its image message on the bus", figures.backEnd, all);
    if (!tracePath.empty())
        printStages(tracePath, backEnd.latencies.keyed());
    if (figures.plain.p99 > 0)
        std::printf("  ratio back end / plain loop: median %.1f, p99 %.2f\n", figures.backEnd.median / figures.plain.median,
                    figures.backEnd.p99 / figures.plain.p99);
    if (figures.handedOff.p99 > 0)
        std::printf("  ratio back end / loop with its hand-off: median %.2f, p99 %.2f\n",
                    figures.backEnd.median / figures.handedOff.median, figures.backEnd.p99 / figures.handedOff.p99);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    int pings = 600;
    int rate = 20;
    int offsetMs = 0;
    int lines = 2500;
    int rounds = 3;
    bool stages = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rate" && i + 1 < argc) {
            rate = std::atoi(argv[++i]);
        } else if (arg == "--offset-ms" && i + 1 < argc) {
            offsetMs = std::atoi(argv[++i]);
        } else if (arg == "--lines" && i + 1 < argc) {
            lines = std::atoi(argv[++i]);
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (arg == "--stages") {
            stages = true;
        } else if (std::atoi(arg.c_str()) > 0) {
            pings = std::atoi(arg.c_str());
        } else {
            std::fprintf(stderr,
                         "usage: %s [pings per sonar] [--rate N] [--offset-ms N] [--lines N] [--rounds N] [--stages]\n",
                         argv[0]);
            return 2;
        }
    }
    if (rate <= 0 || rate > 200 || offsetMs < 0 || offsetMs > 1000 || lines < 2 || lines > 8192 || rounds < 1 ||
        rounds > 50) {
        std::fprintf(stderr, "rate 1..200, offset 0..1000 ms, lines 2..8192, rounds 1..50\n");
        return 2;
    }
    // The trace reads its file name once, at its first use: set it first.
    std::string tracePath;
    if (stages) {
        char name[] = "/tmp/backend-latency-trace-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) {
            std::perror("mkstemp");
            return 1;
        }
        ::close(fd);
        tracePath = name;
        ::setenv("HALVORN_PING_TRACE", name, 1);
    }
    bench::printUptime("before");
    const auto rangeLines = static_cast<uint16_t>(lines);
    const std::array<SonarPings, 2> built { buildPings(kSonarIds[0], rangeLines), buildPings(kSonarIds[1], rangeLines) };
    const auto offset = std::chrono::microseconds(offsetMs * 1000);
    std::printf("two sonars, %d pings each of %u x %d at %d/s, the second %d ms after the first, %d rounds;\n"
                "each datagram to the back end and to a plain recvmmsg loop in turn\n",
                pings, kBeams, lines, rate, offsetMs, rounds);

    PlainLoop plain;
    BackEnd backEnd(rangeLines);
    if (!backEnd.start())
        return 1;
    std::vector<double> plainP99, handedP99, backEndP99, ratios, handedRatios;
    bool whole = true;
    for (int r = 0; r < rounds; ++r) {
        std::printf("round %d: latency from the last datagram of a ping to:\n", r + 1);
        const RoundFigures f = round(built, pings, rate, offset, plain, backEnd, tracePath);
        const std::size_t all = 2 * static_cast<std::size_t>(pings);
        whole = whole && f.plain.count == all && f.handedOff.count == all && f.backEnd.count == all;
        plainP99.push_back(f.plain.p99);
        handedP99.push_back(f.handedOff.p99);
        backEndP99.push_back(f.backEnd.p99);
        if (f.plain.p99 > 0)
            ratios.push_back(f.backEnd.p99 / f.plain.p99);
        if (f.handedOff.p99 > 0)
            handedRatios.push_back(f.backEnd.p99 / f.handedOff.p99);
    }
    backEnd.stop();
    if (!tracePath.empty())
        ::unlink(tracePath.c_str());
    std::printf("over %d rounds, median [lowest-highest]:\n", rounds);
    bench::printRange("  plain loop p99", bench::rangeOf(plainP99), " ms");
    bench::printRange("  loop with its hand-off p99", bench::rangeOf(handedP99), " ms");
    bench::printRange("  back end p99", bench::rangeOf(backEndP99), " ms");
    bench::printRange("  ratio of the p99s, to the plain loop", bench::rangeOf(ratios));
    bench::printRange("  ratio of the p99s, to the loop with its hand-off", bench::rangeOf(handedRatios));
    const int faulty = backEnd.faulty();
    std::printf("images on the bus not the ping sent (size, or a sample of the %u lines the back end keeps, or a\n"
                "nonzero one past them): %d; every ping delivered to both: %s\n",
                BackEnd::heldLines(rangeLines), faulty, whole ? "yes" : "NO");
    bench::printUptime("after");
    return faulty == 0 && whole ? 0 : 1;
}
