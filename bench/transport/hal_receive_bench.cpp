// Receive rate of a LumoraHal UDP connection beside two plain receive loops
// (one recvfrom per datagram, and recvmmsg batches of 64), all fed the same
// sonar-sized datagrams over loopback, in two runs:
//
//   stream   a paced sender streams the datagrams while the receiver runs
//   backlog  the receiver is held while a backlog of datagrams fills its
//            socket, then drains it: its own top rate, whatever the sender
//
// Run inside a private network namespace (see tests/support/in-netns.sh).
//
//   hal_receive_bench [datagrams] [bytes per datagram] [backlog per round]

#include "transport/LumoraHal.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t PlainPort = 52950;
constexpr uint16_t HalPort = 52951;
constexpr int PlainBufferBytes = 16 * 1024 * 1024;
constexpr unsigned Batch = 64;
constexpr std::size_t SlotBytes = 2048;

struct Result {
    unsigned long received = 0;
    double seconds = 0;
    double cpuSeconds = 0;

    Result& operator+=(const Result& other)
    {
        received += other.received;
        seconds += other.seconds;
        cpuSeconds += other.cpuSeconds;
        return *this;
    }
    double rate() const { return seconds > 0 ? received / seconds : 0; }
    double cpuPerDatagram() const { return received ? cpuSeconds / received : 0; }
};

double cpuSeconds(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double threadCpuSeconds()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Sends `count` datagrams of `size` bytes to 127.0.0.1:port. Paced, the
// stream stays within what a receiver's buffer can hold; unpaced, it goes
// as fast as loopback takes it (datagrams beyond the receiver's buffer are lost).
void sendDatagrams(uint16_t port, unsigned long count, std::size_t size, bool paced)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<uint8_t> data(size, 0x42);
    for (unsigned long i = 0; i < count; ++i) {
        data[0] = static_cast<uint8_t>(i);
        while (::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
            std::this_thread::yield();
        if (paced && i % 256 == 255)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ::close(fd);
}

int plainSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Forced where permitted, as LumoraHal does, so both hold the same backlog.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &PlainBufferBytes, sizeof PlainBufferBytes);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &PlainBufferBytes, sizeof PlainBufferBytes);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(PlainPort);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    return fd;
}

// One plain receive loop: receives what is there (blocking up to 200 ms for
// the first datagram of a step) and returns how many it got, 0 when none came.
using PlainReceive = std::function<unsigned(int fd)>;

PlainReceive recvfromLoop()
{
    auto buffer = std::make_shared<std::vector<uint8_t>>(SlotBytes);
    return [buffer](int fd) -> unsigned {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 200) <= 0)
            return 0;
        sockaddr_in from {};
        socklen_t length = sizeof from;
        return ::recvfrom(fd, buffer->data(), buffer->size(), 0, reinterpret_cast<sockaddr*>(&from), &length) >= 0;
    };
}

PlainReceive recvmmsgLoop()
{
    struct Ring {
        std::vector<uint8_t> bytes = std::vector<uint8_t>(Batch * SlotBytes);
        iovec iov[Batch] {};
        sockaddr_in from[Batch] {};
        mmsghdr messages[Batch] {};
    };
    auto ring = std::make_shared<Ring>();
    for (unsigned i = 0; i < Batch; ++i) {
        ring->iov[i] = { ring->bytes.data() + i * SlotBytes, SlotBytes };
        ring->messages[i].msg_hdr.msg_iov = &ring->iov[i];
        ring->messages[i].msg_hdr.msg_iovlen = 1;
        ring->messages[i].msg_hdr.msg_name = &ring->from[i];
    }
    return [ring](int fd) -> unsigned {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 200) <= 0)
            return 0;
        unsigned total = 0;
        for (;;) {
            for (auto& message : ring->messages)
                message.msg_hdr.msg_namelen = sizeof(sockaddr_in);
            const int n = ::recvmmsg(fd, ring->messages, Batch, MSG_DONTWAIT, nullptr);
            if (n <= 0)
                return total;
            total += static_cast<unsigned>(n);
        }
    };
}

Result streamPlain(const PlainReceive& receive, unsigned long count, std::size_t size)
{
    const int fd = plainSocket();
    Result result;
    const double cpuBefore = threadCpuSeconds();
    const auto started = Clock::now();
    std::thread sender(sendDatagrams, PlainPort, count, size, true);
    auto lastArrival = started;
    while (result.received < count) {
        const unsigned got = receive(fd);
        if (got == 0)
            break;   // the rest was lost
        result.received += got;
        lastArrival = Clock::now();
    }
    result.cpuSeconds = threadCpuSeconds() - cpuBefore;
    sender.join();
    result.seconds = std::chrono::duration<double>(lastArrival - started).count();
    ::close(fd);
    return result;
}

Result backlogPlain(const PlainReceive& receive, unsigned long count, std::size_t size, unsigned long perRound)
{
    const int fd = plainSocket();
    Result total;
    for (unsigned long sent = 0; sent < count; sent += perRound) {
        sendDatagrams(PlainPort, perRound, size, false);
        Result round;
        const double cpuBefore = threadCpuSeconds();
        const auto started = Clock::now();
        auto lastArrival = started;
        while (round.received < perRound) {
            const unsigned got = receive(fd);
            if (got == 0)
                break;
            round.received += got;
            lastArrival = Clock::now();
        }
        // The final empty wait is not part of the drain.
        round.cpuSeconds = threadCpuSeconds() - cpuBefore;
        round.seconds = std::chrono::duration<double>(lastArrival - started).count();
        total += round;
    }
    ::close(fd);
    return total;
}

// A LumoraHal connection whose callback counts datagrams and notes when the
// first and the last of a run came, and the I/O thread's CPU clock.
class HalReceiver {
public:
    HalReceiver()
    {
        HAL_Open(&m_hal);
        HAL_OpenSocketConnection(
            m_hal, "", HalPort,
            [this](uint32_t, const std::vector<uint8_t>&, uint32_t) {
                const int64_t now = Clock::now().time_since_epoch().count();
                if (m_received.load(std::memory_order_relaxed) == m_runStart.load(std::memory_order_relaxed)) {
                    pthread_getcpuclockid(pthread_self(), &m_ioThreadClock);
                    m_cpuAtFirst = cpuSeconds(m_ioThreadClock);
                    m_firstArrival = now;
                }
                m_lastArrival.store(now, std::memory_order_relaxed);
                m_received.fetch_add(1, std::memory_order_release);
            },
            nullptr, nullptr, &m_connection);
    }
    ~HalReceiver()
    {
        HAL_CloseConnection(m_hal, &m_connection);
        HAL_Stop(m_hal);
        HAL_Close(&m_hal);
    }

    void start() { HAL_Start(m_hal); }
    void stop() { HAL_Stop(m_hal); }

    // Waits until no datagram came for 200 ms; the run's figures from its first
    // datagram to its last. The I/O thread is idle by then, so its CPU clock
    // holds only the run's work.
    Result finishRun()
    {
        unsigned long seen = 0;
        do {
            seen = m_received.load(std::memory_order_acquire);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (m_received.load(std::memory_order_acquire) != seen);
        Result result;
        result.received = seen - m_runStart.load();
        if (result.received != 0) {
            result.cpuSeconds = cpuSeconds(m_ioThreadClock) - m_cpuAtFirst;
            result.seconds = std::chrono::duration<double>(Clock::duration(m_lastArrival.load() - m_firstArrival)).count();
        }
        m_runStart = seen;
        return result;
    }

private:
    HalHandle m_hal = nullptr;
    HalConnection m_connection = nullptr;
    std::atomic<unsigned long> m_received { 0 };
    std::atomic<unsigned long> m_runStart { 0 };   // written only while no datagram is coming
    std::atomic<int64_t> m_lastArrival { 0 };
    int64_t m_firstArrival = 0;
    clockid_t m_ioThreadClock {};
    double m_cpuAtFirst = 0;
};

Result streamHal(unsigned long count, std::size_t size)
{
    HalReceiver receiver;
    receiver.start();
    sendDatagrams(HalPort, count, size, true);
    return receiver.finishRun();
}

Result backlogHal(unsigned long count, std::size_t size, unsigned long perRound)
{
    HalReceiver receiver;
    Result total;
    for (unsigned long sent = 0; sent < count; sent += perRound) {
        receiver.stop();
        sendDatagrams(HalPort, perRound, size, false);
        receiver.start();
        total += receiver.finishRun();
    }
    return total;
}

void print(const char* name, const Result& r, unsigned long count)
{
    std::printf("  %-16s %8lu/%lu received  %10.0f datagrams/s  %6.2f us receiver CPU per datagram\n", name,
                r.received, count, r.rate(), 1e6 * r.cpuPerDatagram());
}

void printRatio(const char* name, const Result& hal, const Result& reference)
{
    std::printf("  ratio LumoraHal/%s: %.2f in datagrams per second, %.2f in receiver CPU per datagram\n", name,
                reference.rate() > 0 ? hal.rate() / reference.rate() : 0,
                reference.cpuPerDatagram() > 0 ? hal.cpuPerDatagram() / reference.cpuPerDatagram() : 0);
}

void report(const char* title, unsigned long count, const Result& recvfromResult, const Result& recvmmsgResult,
            const Result& hal)
{
    std::printf("%s\n", title);
    print("plain recvfrom", recvfromResult, count);
    print("plain recvmmsg", recvmmsgResult, count);
    print("LumoraHal", hal, count);
    printRatio("recvfrom", hal, recvfromResult);
    printRatio("recvmmsg", hal, recvmmsgResult);
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned long count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200000;
    const std::size_t size = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1400;
    const unsigned long perRound = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 2000;
    if (count == 0 || size == 0 || size > 65507 || perRound == 0) {
        std::fprintf(stderr, "usage: %s [datagrams] [bytes per datagram, 1-65507] [backlog per round]\n", argv[0]);
        return 2;
    }
    const unsigned long backlogCount = (count + perRound - 1) / perRound * perRound;

    const Result streamRecvfrom = streamPlain(recvfromLoop(), count, size);
    const Result streamRecvmmsg = streamPlain(recvmmsgLoop(), count, size);
    const Result streamLumora = streamHal(count, size);
    const Result backlogRecvfrom = backlogPlain(recvfromLoop(), backlogCount, size, perRound);
    const Result backlogRecvmmsg = backlogPlain(recvmmsgLoop(), backlogCount, size, perRound);
    const Result backlogLumora = backlogHal(backlogCount, size, perRound);

    std::printf("%lu datagrams of %zu bytes\n", count, size);
    report("stream (paced sender):", count, streamRecvfrom, streamRecvmmsg, streamLumora);
    std::printf("%lu datagrams of %zu bytes, backlogs of %lu\n", backlogCount, size, perRound);
    report("backlog drain (receiver's top rate):", backlogCount, backlogRecvfrom, backlogRecvmmsg, backlogLumora);
    return 0;
}
