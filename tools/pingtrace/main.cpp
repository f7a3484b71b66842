// Reads a ping trace written by the program (HALVORN_PING_TRACE) for the
// live-sonar benchmark and its test:
//
//   ping-trace-report now
//       the monotonic clock the trace uses, ns
//   ping-trace-report summary FILE STAGE FROM_NS TO_NS
//       "name value" lines for the pings received between the two times and
//       the later stage (shown, delivered), then "sonars N" and a line
//       "sonar ID received N reached M" for each sonar; ends with status 1
//       when the trace is inconsistent (a stage for a ping never received,
//       before it was received, or twice).

#include "PingTraceLog.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: ping-trace-report now | summary FILE STAGE FROM_NS TO_NS\n"
                         "       | leg FILE FROM_STAGE TO_STAGE FROM_NS TO_NS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "now") {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        return 0;
    }
    const bool isLeg = argc == 7 && std::string(argv[1]) == "leg";
    if (!isLeg && (argc != 6 || std::string(argv[1]) != "summary"))
        return usage();
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "ping-trace-report: cannot read %s\n", argv[2]);
        return 2;
    }
    long long from = 0, to = 0;
    try {
        from = std::stoll(argv[argc - 2]);
        to = std::stoll(argv[argc - 1]);
    } catch (const std::exception&) {
        return usage();
    }
    const pingtracelog::Log log = pingtracelog::read(in);
    if (isLeg) {
        const pingtracelog::Leg l = pingtracelog::leg(log, argv[3], argv[4], from, to);
        std::printf("pings %d\np50_ms %.2f\np90_ms %.2f\np99_ms %.2f\nmax_ms %.2f\n", l.pings, l.p50Ms, l.p90Ms,
                    l.p99Ms, l.maxMs);
        return 0;
    }
    const pingtracelog::Summary s = pingtracelog::summarise(log, argv[3], from, to);
    std::printf("received %d\nreached %d\nstage_events %d\nrepaints %d\n", s.received, s.reached, s.stageEvents,
                s.repaints);
    std::printf("p50_ms %.2f\np99_ms %.2f\nmax_ms %.2f\n", s.p50Ms, s.p99Ms, s.maxMs);
    std::printf("sonars %zu\n", s.sonars.size());
    for (const auto& [sonar, share] : s.sonars)
        std::printf("sonar %ld received %d reached %d\n", sonar, share.received, share.reached);
    std::printf("unknown_pings %d\nnegative_latencies %d\nrepeated %d\nunreadable %d\nstage_thread %ld\n",
                s.unknownPings, s.negativeLatencies, s.repeated, log.unreadable, s.stageThread);
    return s.unknownPings == 0 && s.negativeLatencies == 0 && s.repeated == 0 && log.unreadable == 0 ? 0 : 1;
}
