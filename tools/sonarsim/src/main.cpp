// sonarsim: simulated sonars and hubs on loopback for a bounded time.

#include "ProgramOptions.h"

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <stdexcept>

using namespace sonarsim;

namespace {

// Builds one log line from the sender, the type and a hex dump of at most the first 24 bytes; "
// ..." marks a longer message.
std::string describe(const ReceivedMessage& m)
{
    char line[160];
    std::snprintf(line, sizeof line, "received %s type 0x%02X id %u length %zu from %s:%u",
                  m.channel == Channel::Sonar ? "sonar" : "hub", m.type(), m.deviceId(), m.bytes.size(),
                  formatIPv4(m.fromAddress).c_str(), m.fromPort);
    std::string text = line;
    text += " |";
    for (std::size_t i = 0; i < m.bytes.size() && i < 24; ++i) {
        // Reuses line as scratch space, which works because its earlier content was already copied
        // into text.
        std::snprintf(line, sizeof line, " %02X", m.bytes[i]);
        text += line;
    }
    if (m.bytes.size() > 24)
        text += " ...";
    return text;
}

struct RunOutcome {
    bool stoppedBySignal = false;
    PingRunResult sent;
};

// Sends pings at the chosen rate (if any) until the run time is over or a stop signal arrives.
RunOutcome runUntilStopped(SonarSimulator& simulator, const ProgramOptions& options, const sigset_t& stopSignals)
{
    using Clock = std::chrono::steady_clock;
    RunOutcome outcome;
    const auto begin = Clock::now();
    const auto end = begin + options.runTime;
    // Local switch for the fault phase: options stays unchanged, so main can still tell afterwards
    // that faults were asked for.
    bool faulty = options.faults.any();
    bool stalled = false;
    const bool stalls = options.stallFor.count() > 0;
    // A rate of 20 gives 1000000000 / 20 = 50000000 ns, one ping every 50 ms.
    const auto period = options.pingRate > 0 ? std::chrono::nanoseconds(1000000000 / options.pingRate)
                                             : std::chrono::nanoseconds(options.runTime);
    auto nextPing = Clock::now();
    PingScript script = options.ping;
    for (;;) {
        const auto now = Clock::now();
        if (now >= end)
            return outcome;
        // Runs at most once, since it clears faulty. A faultTime of 0 never gets here, and the
        // faults then last for the whole run.
        if (faulty && options.faultTime.count() > 0 && now >= begin + options.faultTime) {
            faulty = false;
            // Taken before the faults are switched off, so the printed counts describe the faulty
            // phase.
            const FaultCounts c = simulator.faultCounts();
            simulator.setDatagramFaults(DatagramFaults {});
            std::cout << "faults over: " << c.pingsWhole << " pings whole, " << c.pingsHarmed << " harmed, "
                      << c.dropped << " datagrams dropped, " << c.tailsDropped << " of them tails" << std::endl;
        }
        // The window includes its start but not its end: with stallAt 5 s and stallFor 2 s, the
        // sonars are silent from 5 s until just before 7 s.
        const bool silent = stalls && now >= begin + options.stallAt && now < begin + options.stallAt + options.stallFor;
        // Acts only on the change into or out of silence, so the simulator is not reconfigured and
        // no line is printed on every pass.
        if (silent != stalled) {
            stalled = silent;
            simulator.setStatusInterval(silent ? std::chrono::milliseconds(0) : options.config.statusInterval);
            simulator.setAnswerCommands(!silent);
            std::cout << (silent ? "silent" : "speaking again") << std::endl;
        }
        if (options.pingRate > 0 && now >= nextPing && stalled) {
            // The schedule moves on but script.pingId does not, so the ping ids continue without a
            // gap after the silence.
            nextPing += period;   // the pings of the silence are never sent
            if (nextPing < now)
                nextPing = now + period;
        } else if (options.pingRate > 0 && now >= nextPing) {
            for (const auto& s : options.config.sonars) {
                // A fresh copy for each sonar keeps one sonar's id and configured geometry from
                // leaking into the next, while all of them share the round's ping id.
                PingScript own = script;
                own.deviceId = s.id;
                // A sonar pings the range lines the host configured it for.
                if (!options.fixedGeometry)
                    if (const auto config = simulator.latestPingConfig(s.id))
                        own = applyPingConfig(own, *config);
                try {
                    // Sends a single ping per sonar and round; the loop, not the simulator, sets
                    // the pace for the chosen rate.
                    const auto r = simulator.sendPings(s.id, own, 1);
                    outcome.sent.pings += r.pings;
                    outcome.sent.datagrams += r.datagrams;
                    outcome.sent.sendFailures += r.sendFailures;
                } catch (const std::invalid_argument&) {
                    // Counted as one failure, after which the remaining sonars still get their
                    // ping.
                    ++outcome.sent.sendFailures;   // a configuration no ping can carry
                }
            }
            script.pingId = nextPingId(script.pingId);
            // Adding to the planned time rather than to now keeps small delays from building up.
            // With a 50 ms period, a ping due at 100 ms but handled at 180 ms would next be due at
            // 150 ms, already past, so it moves to 230 ms.
            nextPing += period;
            if (nextPing < now)
                nextPing = now + period;   // too slow for the rate: skip instead of bursting
        }
        // Sleeps until the earliest thing that needs attention: the next ping, the end of the run,
        // an edge of the silence or the end of the faults. A new timed event has to be added here
        // too, or it is noticed only when something else ends the wait.
        auto wakeAt = options.pingRate > 0 ? std::min(nextPing, end) : end;
        if (stalls)
            for (const auto edge : {begin + options.stallAt, begin + options.stallAt + options.stallFor})
                if (edge > now)
                    wakeAt = std::min(wakeAt, edge);
        if (faulty && options.faultTime.count() > 0)
            wakeAt = std::min(wakeAt, std::max(now, begin + options.faultTime));
        // Reads the clock again because sending took time. A wake time already past becomes a zero
        // wait, since a negative timeout is invalid; sigtimedwait then just polls, so a stop
        // signal is seen even when the loop is running late.
        const auto wait = std::max<Clock::duration>(wakeAt - Clock::now(), Clock::duration::zero());
        timespec ts {};
        // Whole seconds go first because tv_nsec has to stay below one second: 2.35 s becomes 2
        // and 350000000.
        ts.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
        ts.tv_nsec = static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(wait - std::chrono::seconds(ts.tv_sec)).count());
        // A positive result is the number of the signal taken. A timeout or an interruption gives
        // -1, and the loop then simply checks the clock again.
        if (sigtimedwait(&stopSignals, nullptr, &ts) > 0) {
            outcome.stoppedBySignal = true;
            return outcome;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    ProgramOptions options;
    // Parsing has its own try block so that a bad option prints the usage and exits with 2, while
    // a failure during the run exits with 1.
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
    // New threads inherit this mask. A signal that arrives during start-up stays pending until the
    // first sigtimedwait, which then ends the run in the normal way.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        SonarSimulator simulator(options.config);
        if (options.verbose) {
            // Only prints: the reply list is left unnamed and untouched.
            simulator.setCommandHandler([](const ReceivedMessage& m, std::vector<Bytes>&) {
                std::cout << describe(m) << std::endl;
                return false;
            });
        }
        // Set before start so that the first datagrams are already subject to the faults.
        simulator.setDatagramFaults(options.faults);
        simulator.start();
        for (const auto& s : options.config.sonars)
            std::cout << "sonar " << s.id << " model " << unsigned(s.modelCode) << " at " << s.address << std::endl;
        for (const auto& h : options.config.hubs)
            std::cout << "hub " << h.id << " at " << h.address << std::endl;
        // Without a rate, runUntilStopped sends no pings itself and only waits, apart from
        // handling the fault and silence times.
        if (options.pingRate > 0)
            std::cout << "pinging " << options.pingRate << " times a second: " << options.ping.beamCount << " beams, "
                      << options.ping.transmittedLines() << " lines, "
                      << (options.ping.depth == SampleDepth::Bits8 ? 8 : 16) << "-bit"
                      << (options.ping.runLength ? ", run-length coded" : "")
                      << (options.fixedGeometry ? "" : ", then as configured") << std::endl;
        else
            std::cout << "pinging once per ping configuration: " << options.ping.beamCount << " beams, "
                      << (options.ping.depth == SampleDepth::Bits8 ? 8 : 16) << "-bit"
                      << (options.ping.runLength ? ", run-length coded" : "") << ", lines as configured" << std::endl;

        const auto pings = runUntilStopped(simulator, options, stopSignals);
        // Stopped before the counters are read, so the summary below is not taken from a simulator
        // still at work.
        simulator.stop();
        // Printed even if the faults ended early at faultTime, because this tests what was asked
        // for, not what is still active.
        if (options.faults.any()) {
            const FaultCounts c = simulator.faultCounts();
            std::cout << "faults: " << c.datagrams << " datagrams, dropped " << c.dropped << ", duplicated "
                      << c.duplicated << ", reordered " << c.reordered << ", truncated " << c.truncated
                      << ", tails dropped " << c.tailsDropped
                      << ", corrupted " << c.corrupted << "; " << c.pingsWhole << " pings whole, " << c.pingsHarmed
                      << " harmed" << std::endl;
        }
        std::cout << (pings.stoppedBySignal ? "stopped by signal" : "run time over") << ": sent "
                  << simulator.statusSentCount() << " status messages, " << pings.sent.pings << " pings in "
                  << pings.sent.datagrams << " datagrams, resent " << simulator.linesResent()
                  << " lines, received " << simulator.received().size() << " commands" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "sonarsim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
