// navrawsim: the raw-recording hub on standard input and output. Reads the
// library's '@'-framed packets on standard input and writes its own, framed
// the same way, on standard output; one alive period every --period ms.
//   navrawsim [--beacon EAST,NORTH,DEPTH] [--unit N] [--hub-version V] [--period MS]
#include "NavRawHubSim.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns true once the whole vector is out: write() may take fewer bytes than it was offered, so
// the loop goes on from `done`. An error or a zero count gives false, on which main ends the run.
bool writeAll(int fd, const std::vector<uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Upper-case digits only. Any other character, lower-case a-f included, gives -1, which the frame
// reader takes as a broken header.
int hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    navrawsim::SimOptions options;
    int periodMs = 100;
    // Options are read as key and value pairs. An unknown key is skipped together with its value,
    // and a last key without a value is not read.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--beacon")
            std::sscanf(argv[i + 1], "%lf,%lf,%lf", &options.beacon.east, &options.beacon.north, &options.beacon.depth);
        else if (key == "--unit")
            options.beaconUnit = static_cast<uint16_t>(std::atoi(argv[i + 1]));
        else if (key == "--hub-version")
            options.hubVersion = static_cast<uint8_t>(std::atoi(argv[i + 1]));
        else if (key == "--period")
            periodMs = std::atoi(argv[i + 1]);
    }
    navrawsim::NavRawHubSim sim(options);
    std::vector<uint8_t> input;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= next) {
            sim.tick();
            // Counted from now rather than from the missed deadline, so a late pass gives one tick
            // and no burst of ticks to catch up.
            next = now + std::chrono::milliseconds(periodMs);
        }
        // Emptied before the wait below, so that packets queued by the tick or by the frames of
        // the last pass go out without waiting for another period.
        std::vector<uint8_t> packet;
        while (sim.takePacket(packet))
            if (!writeAll(STDOUT_FILENO, navrawsim::framed(packet)))
                return 0;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
        if (::poll(&in, 1, wait > 0 ? wait : 0) > 0) {
            uint8_t buffer[65536];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                return 0;
            input.insert(input.end(), buffer, buffer + n);
            // Frames: '@', four hex digits L, L bytes, line feed.
            for (;;) {
                while (!input.empty() && input[0] != '@')
                    input.erase(input.begin());
                if (input.size() < 5)
                    break;
                int length = 0;
                bool ok = true;
                for (int k = 1; k <= 4; ++k) {
                    const int v = hexValue(input[k]);
                    ok = ok && v >= 0;
                    length = length * 16 + (v < 0 ? 0 : v);
                }
                if (!ok) {
                    // Only the '@' is dropped, so a real frame that starts within the next four
                    // bytes is still found.
                    input.erase(input.begin());
                    continue;
                }
                // Six bytes surround the payload: '@', four digits and the line feed. "@0003abc"
                // plus its line feed is 3 + 6 = 9 bytes; with fewer in hand the frame stays in
                // `input` until more arrive.
                if (input.size() < static_cast<std::size_t>(length) + 6)
                    break;
                sim.receive(input.data() + 5, static_cast<std::size_t>(length));
                input.erase(input.begin(), input.begin() + length + 6);
            }
        }
    }
}
