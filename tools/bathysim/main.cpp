// Runs a bathymetric sensor on a new pseudo-terminal until interrupted: the
// program's serial port list can name the printed path. Options: the node
// (40..44, default 40), the generation (3 or 7, default 7), the milliseconds
// per data reply (default 200) and the depth of its repeated cast in metres
// (default 152.4).

#include "BathySim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
} // namespace

int main(int argc, char** argv)
{
    const long node = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 40;
    const long generation = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 7;
    const long period = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 200;
    const double depth = argc > 4 ? std::strtod(argv[4], nullptr) : 152.4;
    if (node < 40 || node > 44 || (generation != 3 && generation != 7) || period < 1 || period > 10000 ||
        !(depth >= 0.0 && depth < 4000.0)) {
        std::fprintf(stderr, "usage: %s [node 40..44] [generation 3|7] [milliseconds per reply] [depth m]\n",
                     argv[0]);
        return 2;
    }
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    termios raw{};
    if (::tcgetattr(master, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);
    }
    std::printf("%s\n", ::ptsname(master));
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    {
        bathysim::BathySim sensor(master, static_cast<std::uint8_t>(node),
                                  generation == 3 ? bathysim::Generation::V3 : bathysim::Generation::V7);
        while (!g_stop) {
            sensor.startCast(bathysim::descent(depth, 200, depth + 20.0), std::chrono::milliseconds(period));
            while (!g_stop && !sensor.waitForCast(std::chrono::milliseconds(200))) {
            }
        }
    }
    ::close(master);
    return 0;
}
