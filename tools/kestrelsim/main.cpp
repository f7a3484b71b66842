// Runs the altimeter-with-attitude unit on a new pseudo-terminal: prints the
// slave's path (the program's serial port list can name it), then each
// command it takes as "took <type> node <node> bytes <count>"; for a new user
// block also its period. "quit" on standard input (or its end) quits.

#include "KestrelSim.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

int main()
{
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
    // Kept open so that the line does not hang up between the program's opens.
    const int keepAlive = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    std::printf("%s\n", ::ptsname(master));
    std::fflush(stdout);
    {
        kestrelsim::KestrelSim unit(master, std::chrono::milliseconds(500), [](const kestrelsim::Command& c) {
            std::printf("took %d node %d bytes %zu", c.type, c.node, c.payload.size());
            if (c.type == 4 && c.payload.size() == 61)
                std::printf(" period %d ms", c.payload[58] | (c.payload[59] << 8));
            std::printf("\n");
            std::fflush(stdout);
        });
        std::string command;
        while (std::getline(std::cin, command) && command != "quit") {
        }
    }
    if (keepAlive >= 0)
        ::close(keepAlive);
    ::close(master);
    return 0;
}
