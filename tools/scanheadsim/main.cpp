// Runs a scanning-sonar head on a new pseudo-terminal until interrupted: the
// program's serial port list can name the printed path. Options: the head's
// node (2..9, default 2; 15..19 for a profiler), the milliseconds per ping
// (default 50) and the head's kind: "sonar" (default), "sbp-analog" or
// "sbp-digital" for a sub-bottom profiler head.

#include "ScanHeadSim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    long node = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2;
    const long period = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 50;
    const char* kindName = argc > 3 ? argv[3] : "sonar";
    scanheadsim::HeadKind kind = scanheadsim::HeadKind::ScanningSonar;
    if (std::strcmp(kindName, "sbp-analog") == 0)
        kind = scanheadsim::HeadKind::ProfilerAnalog;
    else if (std::strcmp(kindName, "sbp-digital") == 0)
        kind = scanheadsim::HeadKind::ProfilerDigital;
    else if (std::strcmp(kindName, "sonar") != 0)
        node = -1;
    const bool profiler = kind != scanheadsim::HeadKind::ScanningSonar;
    const bool nodeFits = profiler ? (node >= 15 && node <= 19) : (node >= 2 && node <= 9);
    if (!nodeFits || period < 1 || period > 10000) {
        std::fprintf(stderr, "usage: %s [node 2..9, or 15..19 for a profiler] [milliseconds per ping] "
                             "[sonar|sbp-analog|sbp-digital]\n", argv[0]);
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
        scanheadsim::ScanHeadSim head(master, static_cast<std::uint8_t>(node), kind);
        head.startRotating(std::chrono::milliseconds(period));
        while (!g_stop)
            ::pause();
    }
    ::close(master);
    return 0;
}
