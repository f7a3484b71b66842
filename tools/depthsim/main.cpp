// Plays a pressure/depth sensor on a new pseudo-terminal until interrupted:
//   depthsim-run [dbs|dq|ysi] [value] [interval ms]
// The value is the depth in metres (dbs, ysi) or the absolute pressure in
// millibars (dq). The terminal's name is printed for the program to open.
#include "DepthSim.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
} // namespace

int main(int argc, char** argv)
{
    depthsim::Form form = depthsim::Form::Dbs;
    if (argc > 1 && std::strcmp(argv[1], "dq") == 0)
        form = depthsim::Form::Dq;
    else if (argc > 1 && std::strcmp(argv[1], "ysi") == 0)
        form = depthsim::Form::Ysi;
    else if (argc > 1 && std::strcmp(argv[1], "dbs") != 0) {
        std::fprintf(stderr, "usage: %s [dbs|dq|ysi] [value] [interval ms]\n", argv[0]);
        return 2;
    }
    const double value = argc > 2 ? std::atof(argv[2]) : (form == depthsim::Form::Dq ? 1136.5 : 12.3);
    const long interval = argc > 3 ? std::max(10L, std::atol(argv[3])) : 500L;

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    std::printf("%s\n", ptsname(master));
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    {
        depthsim::DepthSim sensor(master);
        sensor.play(form, value, std::chrono::milliseconds(interval));
        while (!g_stop)
            pause();
    }
    close(master);
    return 0;
}
