/*
 * Turns the command line into the options for a simulator run, throwing std::invalid_argument with
 * a readable message for input it refuses. A single loop takes the options in any order and checks
 * each value on its own. Whatever depends on several options waits until the loop is done: sample
 * depth against beams and coding, the sample pattern, and the expansion of ids. The sonars and
 * hubs are created last, from the settled ids, model and address.
 */
#include "ProgramOptions.h"

#include "UdpSocket.h"

#include <algorithm>
#include <stdexcept>

namespace sonarsim {

namespace {

// Base 0 lets stoul accept prefixes, so 0x10 is 16 and 010 is 8. Text left over after the number,
// as in 12ms, is refused because the whole text must be used.
unsigned long number(const std::string& option, const std::string& text, unsigned long max)
{
    std::size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        // With used at 0 a failed conversion does not match the length of the text. Empty text
        // would match, so it is tested separately.
        used = 0;
    }
    // stoul accepts a minus sign and wraps the value to a large one, hence the explicit test for
    // it.
    if (used != text.size() || text.empty() || text[0] == '-' || v > max)
        throw std::invalid_argument(option + ": not a number from 0 to " + std::to_string(max) + ": " + text);
    return v;
}

std::vector<uint16_t> idList(const std::string& option, const std::string& text)
{
    std::vector<uint16_t> ids;
    std::size_t from = 0;
    // The comparison includes the end of the text, so a trailing comma leads to one more, empty
    // item: "100," is refused by number() instead of being read as 100.
    while (from <= text.size()) {
        const std::size_t comma = text.find(',', from);
        const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const auto id = number(option, item, 0xFFFF);
        if (id == 0)
            throw std::invalid_argument(option + ": ids must not be 0");
        ids.push_back(static_cast<uint16_t>(id));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return ids;
}

double percent(const std::string& option, const std::string& text)
{
    std::size_t used = 0;
    double v = -1;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Written as a negated range so that NaN, which stod can read, is refused as well. Empty text
    // passes the length test but leaves v at -1 and fails here.
    if (used != text.size() || !(v >= 0 && v <= 100))
        throw std::invalid_argument(option + ": a percentage from 0 to 100: " + text);
    return v;
}

} // namespace

// The defaults and limits in this text are typed by hand. A change to one of them, such as the
// model 29 set in parseProgramOptions, has to be repeated here.
std::string programUsage()
{
    return "usage: sonarsim [options]\n"
           "Simulates imaging sonars and hubs on loopback for a bounded time. They send\n"
           "status messages and answer commands. Without --ping-rate every sonar answers\n"
           "each ping configuration with one ping, as a sonar in ping mode 0 does; with it\n"
           "they ping at that rate on their own.\n"
           "  --ids LIST          sonar ids, comma separated (default 100)\n"
           "  --count N           N sonars with consecutive ids from the first of --ids\n"
           "  --hubs LIST         hub ids, comma separated (default none)\n"
           "  --address A         address of the first device, 127.0.0.0/8 (default 127.0.0.1);\n"
           "                      further sonars take the following addresses\n"
           "  --host A            where status goes, 127.0.0.0/8 (default 127.0.0.1)\n"
           "  --model N           sonar model code (default 29)\n"
           "  --interval-ms N     status period in milliseconds, 0 = none (default 1000)\n"
           "  --run-time S        seconds until the program stops, 1 to 86400 (default 10)\n"
           "  --ping-rate N       pings per second from every sonar, 0 to 1000 (default 0:\n"
           "                      one ping per ping configuration received)\n"
           "  --ping-beams N      beams per ping line (default 256; at most 2032, 1016 with --ping-16bit)\n"
           "  --ping-lines N      range lines per ping, 1 to 65535 (default 512), until the\n"
           "                      sonar receives a ping configuration: from then on its pings\n"
           "                      have the configuration's range lines, range compression and\n"
           "                      sample depth, as a sonar's do\n"
           "  --fixed-geometry    keep the lines and depth given here whatever the host\n"
           "                      configures (for measuring one geometry)\n"
           "  --ping-16bit        16-bit samples instead of 8-bit\n"
           "  --ping-rle          run-length coded 8-bit lines\n"
           "  --ping-pattern P    the samples: gradient (default; sparse with --ping-rle),\n"
           "                      checks (a checkerboard of eight sectors of bearing by bands\n"
           "                      of 64 range lines) or noise\n"
           "  --ping-transducer-bit B  bit 8 of the pings' ping word, the transducer the\n"
           "                      ping was made with, 0 or 1 (default 1)\n"
           "  --drop P            drop P percent of the pings' datagrams (seeded, see --fault-seed)\n"
           "  --duplicate P       send P percent of them twice\n"
           "  --reorder P         hold P percent of them back behind the next one\n"
           "  --truncate P        cut P percent of them short\n"
           "  --corrupt P         flip a header byte in P percent of them\n"
           "  --fault-seed N      the seed of the faults (default 1)\n"
           "  --faults-for S      the faults last the first S seconds (default: the whole run)\n"
           "  --stall-at S --stall-for T  fall silent (no pings, no status) after S seconds for T seconds\n"
           "  --verbose           print every received command\n"
           "  --help              this text\n";
}

ProgramOptions parseProgramOptions(const std::vector<std::string>& args)
{
    ProgramOptions o;
    std::vector<uint16_t> ids { 100 };
    std::vector<uint16_t> hubIds;
    unsigned long count = 0;
    std::string address = "127.0.0.1";
    uint8_t model = 29;
    std::string pattern;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so it may be called only once per option.
        // The reference a was bound before that and still names the option in error messages. The
        // argument is taken even if it begins with dashes.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + ": missing value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option elsewhere on the line still throws.
            o.help = true;
        } else if (a == "--fixed-geometry") {
            o.fixedGeometry = true;
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (a == "--ping-rate") {
            o.pingRate = static_cast<unsigned>(number(a, value(), kMaxPingRate));
        } else if (a == "--ping-beams") {
            // The higher 8-bit limit applies here because --ping-16bit may still follow; the
            // 16-bit limit is checked after the loop.
            o.ping.beamCount = static_cast<uint16_t>(number(a, value(), kMaxBeams8Bit));
            if (o.ping.beamCount == 0)
                throw std::invalid_argument("--ping-beams: at least 1");
        } else if (a == "--ping-lines") {
            // The number of lines is stored as the end line, while firstLine keeps its default.
            o.ping.endLine = static_cast<uint16_t>(number(a, value(), 0xFFFF));
            if (o.ping.endLine == 0)
                throw std::invalid_argument("--ping-lines: at least 1");
        } else if (a == "--ping-16bit") {
            o.ping.depth = SampleDepth::Bits16;
        } else if (a == "--ping-rle") {
            o.ping.runLength = true;
        } else if (a == "--ping-transducer-bit") {
            o.ping.transducerBit = number(a, value(), 1) != 0;
        } else if (a == "--ping-pattern") {
            // Only the name is kept for now, as the pattern's function needs the final beam count
            // and depth.
            pattern = value();
            if (pattern != "gradient" && pattern != "checks" && pattern != "noise")
                throw std::invalid_argument("--ping-pattern: gradient, checks or noise: " + pattern);
        } else if (a == "--ids") {
            // The list replaces the default id, and a second --ids replaces the first. Duplicate
            // ids are not filtered out.
            ids = idList(a, value());
        } else if (a == "--hubs") {
            hubIds = idList(a, value());
        } else if (a == "--count") {
            count = number(a, value(), 64);
            if (count == 0)
                throw std::invalid_argument("--count: at least 1");
        } else if (a == "--address") {
            address = value();
            // Called for its check alone, so that a bad address is reported while its option is
            // read; the numeric value is fetched after the loop.
            requireLoopback(address);
        } else if (a == "--host") {
            o.config.hostAddress = value();
            requireLoopback(o.config.hostAddress);
        } else if (a == "--model") {
            model = static_cast<uint8_t>(number(a, value(), 255));
        } else if (a == "--interval-ms") {
            o.config.statusInterval = std::chrono::milliseconds(number(a, value(), 60000));
        } else if (a == "--run-time") {
            // The limit comes from kMaxRunTime, which the fault and stall times below share; those
            // may be 0, the run time may not.
            const auto s = number(a, value(), static_cast<unsigned long>(kMaxRunTime.count()));
            if (s == 0)
                throw std::invalid_argument("--run-time: at least 1 second");
            o.runTime = std::chrono::seconds(s);
        } else if (a == "--drop") {
            o.faults.dropPercent = percent(a, value());
        } else if (a == "--duplicate") {
            o.faults.duplicatePercent = percent(a, value());
        } else if (a == "--reorder") {
            o.faults.reorderPercent = percent(a, value());
        } else if (a == "--truncate") {
            o.faults.truncatePercent = percent(a, value());
        } else if (a == "--corrupt") {
            o.faults.corruptPercent = percent(a, value());
        } else if (a == "--fault-seed") {
            o.faults.seed = static_cast<uint32_t>(number(a, value(), 0xFFFFFFFFul));
        } else if (a == "--faults-for") {
            o.faultTime = std::chrono::seconds(number(a, value(), static_cast<unsigned long>(kMaxRunTime.count())));
        } else if (a == "--stall-at") {
            o.stallAt = std::chrono::seconds(number(a, value(), static_cast<unsigned long>(kMaxRunTime.count())));
        } else if (a == "--stall-for") {
            o.stallFor = std::chrono::seconds(number(a, value(), static_cast<unsigned long>(kMaxRunTime.count())));
        } else {
            throw std::invalid_argument("unknown option: " + a);
        }
    }
    // These checks wait until all options are read, so the order in which depth, beams and coding
    // were given does not matter.
    if (o.ping.depth == SampleDepth::Bits16) {
        if (o.ping.runLength)
            throw std::invalid_argument("--ping-rle: only 8-bit lines are run-length coded");
        if (o.ping.beamCount > kMaxBeams16Bit)
            throw std::invalid_argument("--ping-beams: at most " + std::to_string(kMaxBeams16Bit) + " with --ping-16bit");
    }
    // An eighth of the beams makes one cell, so 256 beams give cells of 32; below 8 beams the
    // width is held at 1. Naming gradient sets no function, and buildPing then falls back to it.
    // Only without a named pattern does run-length coding switch to sparse.
    if (pattern == "checks")
        o.ping.samples = samplepattern::checks(static_cast<uint16_t>(std::max(1, o.ping.beamCount / 8)), 64);
    else if (pattern == "noise")
        o.ping.samples = samplepattern::noise(1, o.ping.depth);
    else if (pattern.empty() && o.ping.runLength)
        o.ping.samples = samplepattern::sparse();
    if (count > 0) {
        // Tested before the ids are cast to 16 bits, where they would wrap. First id 65530 with
        // count 6 ends at 65535 and passes; count 7 is refused.
        if (ids.front() + count - 1 > 0xFFFF)
            throw std::invalid_argument("--count: ids would pass 65535");
        // Only the first listed id matters with --count; the others are dropped. It is copied
        // before the list is cleared.
        const uint16_t first = ids.front();
        ids.clear();
        for (unsigned long k = 0; k < count; ++k)
            ids.push_back(static_cast<uint16_t>(first + k));
    }
    const uint32_t base = requireLoopback(address);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const uint32_t a = base + static_cast<uint32_t>(k);
        if (!isLoopback(a))
            throw std::invalid_argument("--address: the sonars' addresses would leave 127.0.0.0/8");
        SimulatedSonar s;
        s.id = ids[k];
        s.modelCode = model;
        s.address = formatIPv4(a);
        // The ping is attached as an answer to configurations only when no rate is set; with a
        // rate, pingOnConfig keeps its default.
        if (o.pingRate == 0)
            s.pingOnConfig = o.ping;
        o.config.sonars.push_back(s);
    }
    // The hubs all take the starting address itself, which is also that of the first sonar; they
    // do not move along as the sonars do.
    for (uint16_t id : hubIds) {
        SimulatedHub h;
        h.id = id;
        h.address = address;
        o.config.hubs.push_back(h);
    }
    return o;
}

} // namespace sonarsim
