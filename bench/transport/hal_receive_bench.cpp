// Receive rate of a LumoraHal UDP connection beside a plain recvfrom loop,
// both fed the same bursts of sonar-sized datagrams over loopback.
// Run inside a private network namespace (see tests/support/in-netns.sh).
//
//   hal_receive_bench [datagrams per burst] [bytes per datagram]

#include "transport/LumoraHal.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t PlainPort = 52950;
constexpr uint16_t HalPort = 52951;

struct Result {
    unsigned long received = 0;
    double seconds = 0;
    double cpuSeconds = 0;
};

double cpuSeconds(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Sends `count` datagrams of `size` bytes to 127.0.0.1:port as fast as the
// receiver's socket buffer takes them (a blocking socket paces itself).
void sendBurst(uint16_t port, unsigned long count, std::size_t size)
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
        // Keep the burst within what a receiver's 16 MiB buffer can hold.
        if (i % 256 == 255)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ::close(fd);
}

Result runPlain(unsigned long count, std::size_t size)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int bufferBytes = 16 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(PlainPort);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);

    Result result;
    std::vector<uint8_t> buffer(2048);
    const double cpuBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto started = Clock::now();
    std::thread sender(sendBurst, PlainPort, count, size);
    auto lastArrival = Clock::now();
    while (result.received < count) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, 200) <= 0)
            break;   // the rest was lost
        sockaddr_in from {};
        socklen_t length = sizeof from;
        if (::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length) >= 0) {
            ++result.received;
            lastArrival = Clock::now();
        }
    }
    result.cpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    sender.join();
    result.seconds = std::chrono::duration<double>(lastArrival - started).count();
    ::close(fd);
    return result;
}

Result runHal(unsigned long count, std::size_t size)
{
    HalHandle hal = nullptr;
    HalConnection connection = nullptr;
    HAL_Open(&hal);
    HAL_Start(hal);
    std::atomic<unsigned long> received { 0 };
    std::atomic<int64_t> lastArrival { 0 };
    // CPU time of the HAL's I/O thread, read from the first callback on.
    clockid_t ioThreadClock {};
    double ioCpuAtFirst = 0;
    std::atomic<bool> clockReady { false };
    HAL_OpenSocketConnection(
        hal, "", HalPort,
        [&](uint32_t, const std::vector<uint8_t>&, uint32_t) {
            if (!clockReady.load(std::memory_order_relaxed)) {
                pthread_getcpuclockid(pthread_self(), &ioThreadClock);
                ioCpuAtFirst = cpuSeconds(ioThreadClock);
                clockReady = true;
            }
            received.fetch_add(1, std::memory_order_relaxed);
            lastArrival.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        },
        nullptr, nullptr, &connection);

    const auto started = Clock::now();
    std::thread sender(sendBurst, HalPort, count, size);
    sender.join();
    unsigned long seen = 0;
    do {
        seen = received.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (received.load() != seen && received.load() < count);

    Result result;
    result.received = received.load();
    result.seconds = std::chrono::duration<double>(Clock::duration(lastArrival.load()) - started.time_since_epoch()).count();
    result.cpuSeconds = clockReady ? cpuSeconds(ioThreadClock) - ioCpuAtFirst : 0;
    HAL_CloseConnection(hal, &connection);
    HAL_Stop(hal);
    HAL_Close(&hal);
    return result;
}

void print(const char* name, const Result& r, unsigned long count)
{
    std::printf("%-10s %8lu/%lu received  %10.0f datagrams/s  %6.2f us receiver CPU per datagram\n", name, r.received, count,
                r.received / r.seconds, 1e6 * r.cpuSeconds / (r.received ? r.received : 1));
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned long count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200000;
    const std::size_t size = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1400;

    const Result plain = runPlain(count, size);
    const Result hal = runHal(count, size);
    print("plain loop", plain, count);
    print("LumoraHal", hal, count);
    std::printf("ratio LumoraHal/plain: %.2f in datagrams per second, %.2f in receiver CPU per datagram\n",
                (hal.received / hal.seconds) / (plain.received / plain.seconds),
                (hal.cpuSeconds / hal.received) / (plain.cpuSeconds / plain.received));
    return 0;
}
