// Latency of the back end's ping path with two sonars: from the moment the
// last datagram of a ping is handed to the kernel to the moment its image
// message reaches a client on the bus, for two simulated sonars pinging
// 512 beams x 2,500 range lines at the same rate, side by side. In the same
// run, the same datagrams at the same pace go to a plain recvmmsg loop,
// whose latency is the time to the ping's last datagram.
// With --stages, the back end's ping trace is on for the run and each
// image's time is split at the moment the back end took the ping's last
// datagram from the sonar library: the part before is the receive path (the
// socket, the I/O thread, the library), the part after the hand-off to the
// bus.
// It opens sockets: run it inside a private network namespace:
//
//   tests/support/in-netns.sh backend_latency_bench [pings per sonar] [--rate N] [--offset-ms N] [--stages]

#include "devices/lumora/LumoraDevice.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "sonarsim/SonarSimulator.h"

#include <algorithm>
#include <cmath>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
constexpr uint16_t kLines = 2500;
constexpr std::array<uint16_t, 2> kSonarIds { 0x0B01, 0x0B02 };
constexpr std::array<const char*, 2> kSonarAddresses { "127.0.0.1", "127.0.0.2" };
// Pings of a sonar cycle through this many prebuilt ones; the ping id, and
// the first sample of the image, tell them apart.
constexpr int kCycle = 8;
constexpr uint16_t kPlainPort = 52960;

int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

struct SonarPings {
    std::array<std::vector<Bytes>, kCycle> allButLast;
    std::array<std::vector<Bytes>, kCycle> last;
};

SonarPings buildPings(uint16_t id)
{
    SonarPings pings;
    for (int k = 0; k < kCycle; ++k) {
        sonarsim::PingScript script;
        script.deviceId = id;
        script.pingId = static_cast<uint8_t>(k);
        script.beamCount = kBeams;
        script.endLine = kLines;
        script.samples = [k](uint16_t line, uint16_t beam) -> uint16_t {
            return line == 0 && beam == 0 ? static_cast<uint16_t>(k) : static_cast<uint16_t>((3 * line + 5 * beam) & 0xFF);
        };
        sonarsim::BuiltPing built = sonarsim::buildPing(script);
        pings.last[k].push_back(built.datagrams.back());
        built.datagrams.pop_back();
        pings.allButLast[k] = std::move(built.datagrams);
    }
    return pings;
}

// When the last datagram of each ping went out, and when its arrival was seen.
class Latencies {
public:
    void sent(int sonar, int k) { m_sentNs[sonar][k].store(nowNs()); }
    // `key` is the ping time the image carries, in microseconds, for the
    // stage split; -1 records no split.
    void arrived(int sonar, int k, long long key = -1)
    {
        const int64_t at = nowNs();
        const int64_t sent = m_sentNs[sonar][k].load();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_samples.push_back(static_cast<double>(at - sent) / 1e6);
        if (key >= 0)
            m_keyed.push_back({ key, sent, at });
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
// first, each ping sent by `send(sonar, k, lastOnly)`. One ping goes out at
// a time, as from the simulator, so the time taken just before the last
// datagram is when that datagram left.
template <typename Send>
void paceTwoSonars(int pings, int rate, std::chrono::microseconds offset, Latencies& latencies, Send send)
{
    std::mutex sending;
    const auto period = std::chrono::nanoseconds(1000000000 / rate);
    const auto start = Clock::now() + 50ms;
    std::vector<std::thread> senders;
    for (int sonar = 0; sonar < 2; ++sonar) {
        senders.emplace_back([&, sonar] {
            for (int p = 0; p < pings; ++p) {
                std::this_thread::sleep_until(start + sonar * offset + p * period);
                const int k = p % kCycle;
                std::lock_guard<std::mutex> lock(sending);
                send(sonar, k, false);
                latencies.sent(sonar, k);
                send(sonar, k, true);
            }
        });
    }
    for (auto& t : senders)
        t.join();
}

// The reference: one socket per sonar address sends to a plain receiver,
// which drains its socket with recvmmsg in batches of 64.
Summary plainRun(const std::array<SonarPings, 2>& pings, int count, int rate, std::chrono::microseconds offset)
{
    const int receiver = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int bufferBytes = 16 * 1024 * 1024;
    ::setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPlainPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(receiver, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    std::array<int, 2> senders {};
    for (int s = 0; s < 2; ++s) {
        senders[s] = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, kSonarAddresses[s], &from.sin_addr);
        ::bind(senders[s], reinterpret_cast<const sockaddr*>(&from), sizeof from);
    }

    Latencies latencies;
    std::atomic<bool> stop { false };
    std::thread loop([&] {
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
        pollfd fd { receiver, POLLIN, 0 };
        while (!stop.load()) {
            if (::poll(&fd, 1, 20) <= 0)
                continue;
            const int n = ::recvmmsg(receiver, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
            for (int i = 0; i < n; ++i) {
                const uint8_t* d = storage.data() + i * kSlot;
                if (messages[i].msg_len < 9 || d[0] != sonarsim::type::PingTail)
                    continue;
                const uint16_t id = static_cast<uint16_t>(d[2] | d[3] << 8);
                const int sonar = id == kSonarIds[1] ? 1 : 0;
                if (d[8] < kCycle)
                    latencies.arrived(sonar, d[8]);
            }
        }
    });
    paceTwoSonars(count, rate, offset, latencies, [&](int sonar, int k, bool lastOnly) {
        const auto& datagrams = lastOnly ? pings[sonar].last[k] : pings[sonar].allButLast[k];
        for (const Bytes& d : datagrams)
            ::sendto(senders[sonar], d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    });
    const auto settle = Clock::now() + 2s;
    while (latencies.samples().size() < static_cast<std::size_t>(2 * count) && Clock::now() < settle)
        std::this_thread::sleep_for(5ms);
    stop = true;
    loop.join();
    for (int fd : senders)
        ::close(fd);
    ::close(receiver);
    return summarise(latencies.samples());
}

bool backEndRun(const std::array<SonarPings, 2>& pings, int count, int rate, std::chrono::microseconds offset,
                Summary& result, std::vector<Latencies::Keyed>& keyed)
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
    sonarsim::SonarSimulator simulator(config);
    simulator.start();

    console::installLumoraDevices();
    console::IClient* statusClient = nullptr;
    console::registerClient(console::kStatusNode, [](int32_t, int32_t, int32_t, const uint8_t*) {}, &statusClient);
    console::DeviceController& controller = console::DeviceController::instance();
    controller.setState(console::runstate::Standard);
    const auto deadline = Clock::now() + 30s;
    while (!(controller.nodeTable().at(100) && controller.nodeTable().at(101)) && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    if (!(controller.nodeTable().at(100) && controller.nodeTable().at(101))) {
        std::fprintf(stderr, "the sonars' devices did not appear\n");
        return false;
    }

    Latencies latencies;
    std::atomic<int> partImages { 0 };
    std::array<console::IClient*, 2> clients {};
    for (uint16_t node : { 100, 101 }) {
        const auto onImage = [&](int32_t, int32_t type, int32_t length, const uint8_t* data) {
            if (type != console::MsgSonarImage)
                return;
            const auto* image = console::sonarImageOf(length, data);
            if (!image || image->mainImage.lastBeam != kBeams || image->mainImage.lastRangeLine != kLines ||
                image->mainImage.pixels.empty()) {
                ++partImages;
                return;
            }
            const int sonar = image->header.deviceId == kSonarIds[1] ? 1 : 0;
            const uint8_t k = image->mainImage.pixels[0];
            if (k < kCycle)
                latencies.arrived(sonar, k, std::llround(image->mainImage.pingValue * 1e6));
        };
        if (console::registerClient(node, onImage, &clients[node - 100]) != 0) {
            std::fprintf(stderr, "no client at node %u\n", node);
            return false;
        }
        const uint8_t level = 2;   // all 512 beams
        const uint8_t online = 1;
        console::setProperty(clients[node - 100], node, 34, 1, &level);
        console::setProperty(clients[node - 100], node, 0, 1, &online);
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

    paceTwoSonars(count, rate, offset, latencies, [&](int sonar, int k, bool lastOnly) {
        simulator.sendDatagrams(kSonarIds[sonar], lastOnly ? pings[sonar].last[k] : pings[sonar].allButLast[k]);
    });
    const auto settle = Clock::now() + 3s;
    while (latencies.samples().size() < static_cast<std::size_t>(2 * count) && Clock::now() < settle)
        std::this_thread::sleep_for(5ms);
    result = summarise(latencies.samples());
    keyed = latencies.keyed();
    if (partImages.load() > 0)
        std::printf("(%d images were not whole pings)\n", partImages.load());

    for (uint16_t node : { 100, 101 })
        console::unregisterClient(clients[node - 100], node);
    console::unregisterClient(statusClient, console::kStatusNode);
    controller.setState(console::runstate::Stop);
    controller.restoreInitialState();
    simulator.stop();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int pings = 600;
    int rate = 20;
    int offsetMs = 0;
    bool stages = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rate" && i + 1 < argc) {
            rate = std::atoi(argv[++i]);
        } else if (arg == "--offset-ms" && i + 1 < argc) {
            offsetMs = std::atoi(argv[++i]);
        } else if (arg == "--stages") {
            stages = true;
        } else if (std::atoi(arg.c_str()) > 0) {
            pings = std::atoi(arg.c_str());
        } else {
            std::fprintf(stderr, "usage: %s [pings per sonar] [--rate N] [--offset-ms N] [--stages]\n", argv[0]);
            return 2;
        }
    }
    if (rate <= 0 || rate > 200 || offsetMs < 0 || offsetMs > 1000) {
        std::fprintf(stderr, "rate 1..200, offset 0..1000 ms\n");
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
    const std::array<SonarPings, 2> built { buildPings(kSonarIds[0]), buildPings(kSonarIds[1]) };
    const auto offset = std::chrono::microseconds(offsetMs * 1000);
    std::printf("two sonars, %d pings each of %u x %u at %d/s, the second %d ms after the first\n", pings, kBeams,
                kLines, rate, offsetMs);
    std::printf("latency from the last datagram of a ping to:\n");
    const Summary plain = plainRun(built, pings, rate, offset);
    print("  its arrival at a recvmmsg loop", plain, 2 * static_cast<std::size_t>(pings));
    Summary backEnd;
    std::vector<Latencies::Keyed> keyed;
    if (!backEndRun(built, pings, rate, offset, backEnd, keyed))
        return 1;
    print("  its image message on the bus", backEnd, 2 * static_cast<std::size_t>(pings));
    if (stages) {
        printStages(tracePath, keyed);
        ::unlink(tracePath.c_str());
    }
    if (plain.median > 0 && plain.p99 > 0)
        std::printf("ratio back end / plain loop: median %.1f, p99 %.1f\n", backEnd.median / plain.median,
                    backEnd.p99 / plain.p99);
    return 0;
}
