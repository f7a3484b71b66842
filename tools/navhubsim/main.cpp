// navhubsim: a simulated navigation hub for Halvorn's simulator navigation
// mode. Start it first, then the program with its --PH2 option; the program
// connects to the hub's two local sockets and shows the scripted units.

#include "NavHubScript.h"
#include "NavHubSim.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>
#include <thread>

namespace {

std::atomic<bool> g_stop { false };

void onSignal(int) { g_stop = true; }

void usage(std::ostream& out)
{
    out << "usage: navhubsim [--script FILE] [--directory DIR] [--seconds N] [--log FILE]\n"
           "Serves the hub sockets PHANTRA2_HUB_HS and PHANTRA2_HUB_E in DIR (default\n"
           "$XDG_RUNTIME_DIR/halvorn, where Halvorn --PH2 looks for them) and reports\n"
           "the units of the script (default: three units and one diver alarm) for N\n"
           "seconds (default: until interrupted). Script commands: vessel LAT LON HEADING,\n"
           "ping SECONDS, unit N circle RADIUS PERIOD [DEPTH], unit N line EAST NORTH VE VN\n"
           "[DEPTH], at SECONDS diver N STATUS, relative. With --log, every command the\n"
           "program sends is appended to FILE as a line: the socket, the code, the node\n"
           "and the whole packet in hexadecimal.\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::string scriptFile;
    std::string logFile;
    std::string directory = navhubsim::defaultSocketDirectory();
    double seconds = 0.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (arg == "--script" && hasValue) {
            scriptFile = argv[++i];
        } else if (arg == "--directory" && hasValue) {
            directory = argv[++i];
        } else if (arg == "--log" && hasValue) {
            logFile = argv[++i];
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else {
            std::cerr << "navhubsim: unknown or incomplete argument: " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    navhubsim::Script script = navhubsim::defaultScript();
    if (!scriptFile.empty()) {
        std::ifstream file(scriptFile);
        if (!file) {
            std::cerr << "navhubsim: cannot read " << scriptFile << "\n";
            return 1;
        }
        std::stringstream text;
        text << file.rdbuf();
        script = navhubsim::Script();
        std::string error;
        if (!navhubsim::parseScript(text.str(), script, error)) {
            std::cerr << "navhubsim: " << scriptFile << ": " << error << "\n";
            return 1;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        navhubsim::NavHubSim hub(directory);
        std::cerr << "navhubsim: serving " << directory << "/" << navhubsim::NavHubSim::kMainPipe << "\n";
        navhubsim::ScriptRunner runner(hub, script);
        std::ofstream log;
        if (!logFile.empty()) {
            log.open(logFile, std::ios::app);
            if (!log)
                throw std::runtime_error("cannot write " + logFile);
        }
        std::size_t logged = 0;
        const auto start = std::chrono::steady_clock::now();
        while (!g_stop) {
            if (log.is_open()) {
                const std::vector<navhubsim::Command> received = hub.received();
                for (; logged < received.size(); ++logged)
                    log << navhubsim::commandLine(received[logged]) << "\n";
                log.flush();
            }
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (seconds > 0.0 && t > seconds)
                break;
            if (hub.connected())
                runner.advanceTo(t);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } catch (const std::exception& e) {
        std::cerr << "navhubsim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
