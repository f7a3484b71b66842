#pragma once
// Reads the lines of a ping trace (common/PingTrace.h) and sums up one
// stretch of it: the pings the back end received in it, and for each how
// long until a later stage first saw it.

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace pingtracelog {

struct Event {
    std::string stage;
    long long key = 0;
    long long ns = 0;
    long tid = 0;
    long sonar = -1;   // named by the received stage alone
};

// Lines that do not read as an event are counted, not used: a received line
// without its sonar too, and a later stage's line with one.
struct Log {
    std::vector<Event> events;
    int unreadable = 0;
};
Log read(std::istream& in);

// One sonar's part of a stretch's pings.
struct SonarShare {
    int received = 0;
    int reached = 0;
};

struct Summary {
    int received = 0;          // pings received in the stretch
    int reached = 0;           // of them, seen by the later stage
    std::map<long, SonarShare> sonars;   // the same, by the sonar's id
    int stageEvents = 0;       // the later stage's events in the stretch
    int repaints = 0;          // "painted" events in the stretch
    double p50Ms = 0.0, p99Ms = 0.0, maxMs = 0.0;   // received to the later stage
    // Faults of the trace itself: any later stage (painted too) for a ping
    // never received, or before it was received; the summed-up stage twice
    // for the same ping.
    int unknownPings = 0;
    int negativeLatencies = 0;
    int repeated = 0;
    long stageThread = 0;      // the thread of the later stage's last event
};

// `stage` is "shown" for the window, "delivered" for a client.
Summary summarise(const Log& log, const std::string& stage, long long fromNs, long long toNs);

// One leg of the pings' way: for each ping received in the stretch that
// reached both stages, the time from its first `from` event to its first `to`
// event (where the time of a ping's latency went).
struct Leg {
    int pings = 0;
    double p50Ms = 0.0, p90Ms = 0.0, p99Ms = 0.0, maxMs = 0.0;
};
Leg leg(const Log& log, const std::string& from, const std::string& to, long long fromNs, long long toNs);

// Nearest rank, p in (0, 100]; 0 for no values.
double percentile(std::vector<double> values, double p);

} // namespace pingtracelog
