// Runs a second-generation altimeter on a new pseudo-terminal: prints the
// slave's path (the program's serial port list can name it), then each line
// it takes from the program as "took <line>". Lines on standard input steer
// it: "pause", "resume", "ping", "quit" (end of input quits too).

#include "AltimeterSim.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <mutex>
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
    std::mutex printing;
    {
        altimetersim::AltimeterSim unit(master);
        unit.setObserver([&](const std::string& line) {
            std::lock_guard<std::mutex> lock(printing);
            std::printf("took %s\n", line.c_str());
            std::fflush(stdout);
        });
        std::string command;
        while (std::getline(std::cin, command) && command != "quit") {
            if (command == "pause")
                unit.pause();
            else if (command == "resume")
                unit.resume();
            else if (command == "ping")
                unit.ping();
        }
    }
    if (keepAlive >= 0)
        ::close(keepAlive);
    ::close(master);
    return 0;
}
