/*
 * Parses trace lines into events, then derives counts and latencies from them by joining on the
 * ping's key. read must run first; summarise and leg each take its Log unchanged, build maps from
 * key to first event, and pass the resulting times to percentile. A ping belongs to a stretch by
 * its receive time, wherever its later events fall. Events may stand in any order, since receives
 * are collected before anything is joined to them.
 */
#include "PingTraceLog.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace pingtracelog {

Log read(std::istream& in)
{
    Log log;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Event e;
        std::string rest;
        // The fifth field is extracted for received lines alone, so a sonar on another stage's
        // line is left over for `rest` and makes the line unreadable. An empty line fails at the
        // stage and is counted too.
        const bool read = fields >> e.stage >> e.key >> e.ns >> e.tid
                          && (e.stage != "received" || (fields >> e.sonar && e.sonar >= 0));
        if (!read || (fields >> rest)) {
            ++log.unreadable;
            continue;
        }
        log.events.push_back(e);
    }
    return log;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // The rank counts from 1: three values at p 50 give ceil(1.5) = 2, the middle one.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(values.size())));
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

Summary summarise(const Log& log, const std::string& stage, long long fromNs, long long toNs)
{
    Summary s;
    std::map<long long, long long> receivedAt;   // key -> first receive
    std::map<long long, long> sonarOf;           // key -> its sonar
    // A key received twice keeps its first time and the sonar that came with it.
    for (const Event& e : log.events)
        if (e.stage == "received" && receivedAt.emplace(e.key, e.ns).second)
            sonarOf[e.key] = e.sonar;

    std::map<long long, long long> reachedAt;    // key -> first event of the stage
    for (const Event& e : log.events) {
        const bool inStretch = e.ns >= fromNs && e.ns <= toNs;
        if (e.stage == "received")
            continue;
        if (e.stage == "painted" && inStretch)
            ++s.repaints;
        // Every later stage of every ping, not only the one summed up.
        const auto received = receivedAt.find(e.key);
        if (received == receivedAt.end()) {
            ++s.unknownPings;
            continue;
        }
        // Tested over the whole log, not just the stretch, as are unknown pings and repeats.
        if (e.ns < received->second)
            ++s.negativeLatencies;
        if (e.stage != stage)
            continue;
        if (inStretch)
            ++s.stageEvents;
        s.stageThread = e.tid;
        if (!reachedAt.emplace(e.key, e.ns).second)
            ++s.repeated;
    }

    std::vector<double> latencies;
    for (const auto& [key, ns] : receivedAt) {
        if (ns < fromNs || ns > toNs)
            continue;
        ++s.received;
        // operator[] creates the share, so a sonar appears only if it has a ping in the stretch.
        SonarShare& share = s.sonars[sonarOf[key]];
        ++share.received;
        const auto reached = reachedAt.find(key);
        if (reached == reachedAt.end())
            continue;
        ++s.reached;
        ++share.reached;
        // Both times become doubles before the subtraction, because arbitrary trace values could
        // overflow a long long.
        latencies.push_back((double(reached->second) - double(ns)) / 1e6);
    }
    s.p50Ms = percentile(latencies, 50);
    s.p99Ms = percentile(latencies, 99);
    s.maxMs = latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end());
    return s;
}

Leg leg(const Log& log, const std::string& from, const std::string& to, long long fromNs, long long toNs)
{
    std::map<long long, long long> receivedAt, fromAt, toAt;   // key -> first event
    for (const Event& e : log.events) {
        if (e.stage == "received")
            receivedAt.emplace(e.key, e.ns);
        // Separate ifs rather than a chain: `from` or `to` may itself be "received", and one event
        // can then fill two maps.
        if (e.stage == from)
            fromAt.emplace(e.key, e.ns);
        if (e.stage == to)
            toAt.emplace(e.key, e.ns);
    }
    std::vector<double> times;
    for (const auto& [key, ns] : receivedAt) {
        if (ns < fromNs || ns > toNs)
            continue;
        const auto a = fromAt.find(key);
        const auto b = toAt.find(key);
        if (a != fromAt.end() && b != toAt.end())
            times.push_back((double(b->second) - double(a->second)) / 1e6);
    }
    Leg l;
    l.pings = int(times.size());
    l.p50Ms = percentile(times, 50);
    l.p90Ms = percentile(times, 90);
    l.p99Ms = percentile(times, 99);
    l.maxMs = percentile(times, 100);
    return l;
}

} // namespace pingtracelog
