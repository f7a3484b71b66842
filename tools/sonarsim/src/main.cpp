// sonarsim: simulated sonars and hubs on loopback for a bounded time.

#include "ProgramOptions.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>

using namespace sonarsim;

namespace {

std::string describe(const ReceivedMessage& m)
{
    char line[160];
    std::snprintf(line, sizeof line, "received %s type 0x%02X id %u length %zu from %s:%u",
                  m.channel == Channel::Sonar ? "sonar" : "hub", m.type(), m.deviceId(), m.bytes.size(),
                  formatIPv4(m.fromAddress).c_str(), m.fromPort);
    std::string text = line;
    text += " |";
    for (std::size_t i = 0; i < m.bytes.size() && i < 24; ++i) {
        std::snprintf(line, sizeof line, " %02X", m.bytes[i]);
        text += line;
    }
    if (m.bytes.size() > 24)
        text += " ...";
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    ProgramOptions options;
    try {
        options = parseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "sonarsim: " << e.what() << "\n" << programUsage();
        return 2;
    }
    if (options.help) {
        std::cout << programUsage();
        return 0;
    }

    // Block the stop signals before the simulator's thread exists, so only sigtimedwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        SonarSimulator simulator(options.config);
        if (options.verbose) {
            simulator.setCommandHandler([](const ReceivedMessage& m, std::vector<Bytes>&) {
                std::cout << describe(m) << std::endl;
                return false;
            });
        }
        simulator.start();
        for (const auto& s : options.config.sonars)
            std::cout << "sonar " << s.id << " model " << unsigned(s.modelCode) << " at " << s.address << std::endl;
        for (const auto& h : options.config.hubs)
            std::cout << "hub " << h.id << " at " << h.address << std::endl;

        timespec wait {};
        wait.tv_sec = options.runTime.count();
        const int signal = sigtimedwait(&stopSignals, nullptr, &wait);
        simulator.stop();
        std::cout << (signal > 0 ? "stopped by signal" : "run time over") << ": sent " << simulator.statusSentCount()
                  << " status messages, received " << simulator.received().size() << " commands" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "sonarsim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
