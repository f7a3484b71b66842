// nmeasim: a simulated GPS receiver on a new pseudo-terminal. It prints the
// terminal's path (give it to Halvorn as the GPS's port, through the COM port
// table) and plays the scripted track as NMEA 0183 sentences until the run
// time ends or it is interrupted.

#include "NmeaSim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Set by the signal handler and polled by the main loop, which does the stopping itself, since
// little may be done inside a handler.
std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop = true; }

// Stays set once SIGUSR1 has come; the loop acts on it a single time, through `faulty`.
std::atomic<bool> g_faultsOver{false};

void onFaultsOver(int) { g_faultsOver = true; }

void usage(std::ostream& out)
{
    out << "usage: nmeasim [--rate HZ] [--seconds N] [--sentences GGA,RMC,...] [--bad-checksums] [--2d]\n"
           "               [--pause-after S] [--resume-after S] [--link PATH] [--print N]\n"
           "               [--garbage-every N] [--cut-every N] [--fault-seed N] [--faults-for S]\n"
           "Opens a pseudo-terminal, prints its path and writes a GPS receiver's sentences\n"
           "(GGA, RMC, GLL, VTG, HDT, GSA, GSV and ZDA unless --sentences chooses) at HZ epochs\n"
           "per second (1-10, default 1) for N seconds (default: until interrupted).\n"
           "--pause-after falls silent S seconds in, --resume-after speaks again S seconds in;\n"
           "--link makes PATH a symbolic link to the terminal; --print writes N epochs to the\n"
           "standard output at once instead, without a terminal.\n"
           "--garbage-every N sends a burst of random bytes after every Nth epoch, --cut-every N\n"
           "stops every Nth epoch midway (seeded by --fault-seed); --faults-for S ends both S\n"
           "seconds in, or at SIGUSR1.\n";
}

bool parseSentences(const std::string& list, std::vector<nmeasim::Sentence>& out)
{
    // Clears the default list first, so the names given replace it. Their order and any repeats
    // are kept. An empty name, as in "GGA,,RMC", counts as unknown, and an empty list is refused
    // too.
    out.clear();
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        nmeasim::Sentence sentence;
        if (!nmeasim::parseSentenceName(name, sentence))
            return false;
        out.push_back(sentence);
    }
    return !out.empty();
}

} // namespace

int main(int argc, char** argv)
{
    nmeasim::Options options;
    double seconds = 0.0;
    // A negative value means the option was not given, since 0 is a real time: --pause-after 0
    // starts silent. For `seconds` it is 0 that means no limit.
    double pauseAfter = -1.0;
    double resumeAfter = -1.0;
    double faultsFor = -1.0;
    std::string link;
    long printEpochs = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch with hasValue, so it ends
        // in the error at the bottom with status 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (arg == "--rate" && hasValue) {
            // atoi gives 0 for text that is not a number, which the clamp turns into 1 Hz.
            options.rateHz = nmeasim::clampRate(std::atoi(argv[++i]));
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--sentences" && hasValue) {
            if (!parseSentences(argv[++i], options.sentences)) {
                std::cerr << "nmeasim: unknown sentence in " << argv[i] << "\n";
                return 2;
            }
        } else if (arg == "--bad-checksums") {
            options.badChecksums = true;
        } else if (arg == "--2d") {
            options.fix2D = true;
        } else if (arg == "--pause-after" && hasValue) {
            pauseAfter = std::atof(argv[++i]);
        } else if (arg == "--resume-after" && hasValue) {
            resumeAfter = std::atof(argv[++i]);
        } else if (arg == "--print" && hasValue) {
            printEpochs = std::atol(argv[++i]);
        } else if (arg == "--garbage-every" && hasValue) {
            // A negative count becomes 0, which means never.
            options.garbageEvery = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--cut-every" && hasValue) {
            options.cutEvery = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--fault-seed" && hasValue) {
            options.faultSeed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--faults-for" && hasValue) {
            faultsFor = std::atof(argv[++i]);
        } else if (arg == "--link" && hasValue) {
            link = argv[++i];
        } else {
            std::cerr << "nmeasim: unknown or incomplete argument: " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }

    // Calls writeEpoch directly, without the thread, so the epochs come out at once; the rate then
    // only sets the spacing of their times. The line faults and bad checksums still apply, but the
    // pause and run times do not. --print 0 writes nothing and succeeds.
    if (printEpochs >= 0) {
        nmeasim::NmeaSim sim(STDOUT_FILENO, options);
        for (long n = 0; n < printEpochs; ++n)
            if (!sim.writeEpoch())
                return 1;
        return 0;
    }

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The terminal end can be opened only after both grantpt and unlockpt have succeeded on the
    // master.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::cerr << "nmeasim: cannot open a pseudo-terminal: " << std::strerror(errno) << "\n";
        return 1;
    }
    const char* slaveName = ::ptsname(master);
    // Copied at once, because ptsname may return a static buffer that a later call overwrites.
    const std::string slavePath = slaveName ? slaveName : "";
    // Held open so that the terminal does not hang up while the reader reopens it.
    const int keepAlive = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    // Raw mode passes the bytes through unchanged. With the usual settings the terminal would turn
    // CR into LF, hold input back until a line is complete and echo the sentences to the master.
    termios raw{};
    if (keepAlive >= 0 && ::tcgetattr(keepAlive, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(keepAlive, TCSANOW, &raw);
    }
    // symlink fails when the path exists, so a link left there has to go first. If the link cannot
    // be made this is reported and the run goes on, as the printed path still works.
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(slavePath.c_str(), link.c_str()) != 0)
            std::cerr << "nmeasim: cannot link " << link << ": " << std::strerror(errno) << "\n";
    }
    // Flushed by endl, so a program that reads this through a pipe gets the path before the run
    // ends.
    std::cout << slavePath << std::endl;

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGUSR1, onFaultsOver);
    int status = 0;
    {
        // Lives in a block of its own so that its thread has ended before the master it writes to
        // is closed below.
        nmeasim::NmeaSim sim(master, options);
        sim.start();
        const auto start = std::chrono::steady_clock::now();
        bool paused = false;
        // Without a line fault asked for, SIGUSR1 and --faults-for change nothing and print
        // nothing.
        bool faulty = options.garbageEvery > 0 || options.cutEvery > 0;
        while (!g_stop) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (seconds > 0.0 && t > seconds)
                break;
            // Whichever comes first, the time or the signal, ends the faults; clearing `faulty`
            // keeps the report to one line.
            if (faulty && ((faultsFor >= 0.0 && t >= faultsFor) || g_faultsOver)) {
                faulty = false;
                sim.clearLineFaults();
                std::cout << "faults over after " << sim.epochsWritten() << " epochs, " << sim.wholeEpochsWritten()
                          << " whole" << std::endl;
            }
            // Silent from pauseAfter up to resumeAfter: with 5 and 8 the pause holds from 5 s and
            // ends at 8 s. Without a resume time it lasts to the end, and a resume time alone does
            // nothing.
            const bool wantPause = pauseAfter >= 0.0 && t >= pauseAfter && !(resumeAfter >= 0.0 && t >= resumeAfter);
            // Acts on a change only, so setPaused and the message come once per switch and not on
            // each pass.
            if (wantPause != paused) {
                paused = wantPause;
                sim.setPaused(paused);
                std::cerr << "nmeasim: " << (paused ? "paused" : "resumed") << " at " << t << " s\n";
            }
            // Signals and the times above are noticed at this step, about 20 ms late at most on an
            // idle machine; the epochs keep their own clock in the player's thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Joins the player's thread first, so the counts printed below are final and agree with
        // each other.
        sim.stop();
        std::cerr << "nmeasim: " << sim.epochsWritten() << " epochs written\n";
        std::cout << sim.epochsWritten() << " epochs written, " << sim.wholeEpochsWritten() << " whole" << std::endl;
    }
    if (!link.empty())
        ::unlink(link.c_str());
    if (keepAlive >= 0)
        ::close(keepAlive);
    ::close(master);
    return status;
}
