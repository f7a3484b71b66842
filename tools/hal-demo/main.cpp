// A small host of the transport library: opens one UDP connection through
// LumoraHal and prints every datagram that arrives, for a bounded time.
//
//   hal-demo [--port 52900] [--seconds 10]

#include "transport/LumoraHal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    uint32_t port = 52900;
    int seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0)
            port = static_cast<uint32_t>(std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atoi(argv[i + 1]);
    }

    HalHandle hal = nullptr;
    HalConnection connection = nullptr;
    if (HAL_Open(&hal) != 0 || HAL_Start(hal) != 0)
        return 1;

    std::mutex printing;
    unsigned long datagrams = 0;
    const auto onReceive = [&](uint32_t sender, const std::vector<uint8_t>& buffer, uint32_t count) {
        std::lock_guard<std::mutex> lock(printing);
        ++datagrams;
        std::printf("%u.%u.%u.%u  %4u bytes  type '%c' (0x%02X)  ", sender >> 24, (sender >> 16) & 0xFF,
                    (sender >> 8) & 0xFF, sender & 0xFF, count, count && buffer[0] >= 0x20 && buffer[0] < 0x7F ? buffer[0] : '.',
                    count ? buffer[0] : 0);
        for (uint32_t i = 0; i < count && i < 16; ++i)
            std::printf("%02X ", buffer[i]);
        std::printf("%s\n", count > 16 ? "..." : "");
        std::fflush(stdout);
    };
    const uint32_t result = HAL_OpenSocketConnection(hal, "", port, onReceive, nullptr,
                                                     [](uint32_t code) { std::printf("receive error %u\n", code); },
                                                     &connection);
    if (result != 0) {
        std::fprintf(stderr, "cannot open UDP port %u: 0x%08X\n", port, result);
        return 1;
    }
    std::printf("listening on UDP port %u for %d s\n", port, seconds);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));

    HAL_CloseConnection(hal, &connection);
    HAL_Stop(hal);
    HAL_Close(&hal);
    std::printf("%lu datagrams received\n", datagrams);
    return 0;
}
