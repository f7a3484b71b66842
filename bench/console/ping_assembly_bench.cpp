// The imaging sonar's ping path in the back end at the largest geometry it
// fills (512 beams x 2,500 range lines), or at another (--lines; the sonar
// sends up to 3,617, of which the back end keeps the first 2,500):
//  1. assembly of one ping from the library's records (head, lines, tail)
//     into a pooled ping buffer plus its conversion into the published
//     image, beside a memcpy of the same bytes, median and minimum per ping;
//  2. pings paced at each asked rate from the simulated sonar on loopback
//     through the sonar library, the device and the worker to a client on
//     the bus: the rate the sender held, the images that arrived, and each
//     ping's latency from its first datagram to its image at the client.
// The second opens sockets: run the program inside a private network
// namespace. Run with --help for the arguments.

#include "RecordingLibrary.h"

#include "devices/lumora/LmrRxBuffer.h"
#include "devices/lumora/LumoraDevice.h"
#include "devices/lumora/LumoraStatus.h"
#include "devices/lumora/PingBuffer.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "sonarsim/SonarSimulator.h"
#include "support/Rounds.h"
#include "support/Spread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// The beam count is fixed while the line count can change. buildRecords, the check of the
// assembled image, the prepared pings and the client's check of each image all read these two, so
// both benches measure one geometry.
constexpr uint16_t kBeams = 512;
// Not a constant because --lines overwrites it in main, which admits 2 to 8192 and does so before
// either bench runs. Records and pings already built keep the old count, so it must not change
// later.
uint16_t g_lines = 2500;
constexpr uint16_t kSonarId = 0x0BEE;

// Stores the low byte first: 0x0BEE at offset 2 gives b[2] = 0xEE and b[3] = 0x0B. Nothing checks
// the range, so b must already hold at + 2 bytes.
void putU16(Bytes& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// One ping as separate buffers, because the receive buffer is handed the head, each line and the
// tail in calls of their own. The lines stand in range order.
struct PingRecords {
    Bytes head;
    std::vector<Bytes> lines;
    Bytes tail;
};

// Builds a head of 48 bytes, g_lines records of 16 + 512 = 528 bytes and a tail of 36. The memcpy
// reference repeats the 48 and the 36 as literals, so a change of size here has to be made there
// too.
PingRecords buildRecords(uint8_t pingId)
{
    PingRecords r;
    r.head.assign(48, 0);
    r.head[0] = 0x41;
    putU16(r.head, 2, kSonarId);
    r.head[8] = pingId;
    putU16(r.head, 22, g_lines);
    putU16(r.head, 28, kBeams);
    for (uint16_t i = 0; i < g_lines; ++i) {
        Bytes line(16 + kBeams);
        line[0] = 0x42;
        line[9] = pingId;
        putU16(line, 10, i);
        // For 512 beams this is (128 << 7) | 4 = 16388, stored as the bytes 0x04, 0x40. The
        // division is exact only for multiples of 4, and the shifted value fits 16 bits while
        // kBeams / 4 is at most 511.
        putU16(line, 14, static_cast<uint16_t>(((kBeams / 4) << 7) | 4));
        for (uint16_t b = 0; b < kBeams; ++b)
            line[16 + b] = static_cast<uint8_t>(i * 3 + b * 5);
        r.lines.push_back(std::move(line));
    }
    r.tail.assign(36, 0);
    r.tail[0] = 0x61;
    r.tail[8] = pingId;
    return r;
}

// Feeds the same prepared records through the receive buffer and the converter once untimed and
// then `pings` times timed, and copies the same bytes as a reference. Ends the process with status
// 1 when the first or the last image differs from what was sent.
void assemblyBench(int pings)
{
    lumoratest::RecordingLibrary library;
    library.beamAngles.assign(kBeams, 0.0f);
    console::LumoraStatus status;
    console::PingQueue full;
    console::PingQueue free;
    // The pool owns the ping buffers and the queues carry plain pointers to them. It is declared
    // before rx, so it is destroyed after it and the pointers stay valid for as long as rx exists.
    std::vector<std::unique_ptr<console::PingBuffer>> pool;
    for (int i = 0; i < 10; ++i) {
        pool.push_back(std::make_unique<console::PingBuffer>());
        free.push(pool.back().get());
    }
    console::LmrRxBuffer rx(full, free, status, library);
    console::VqfTargetImage converter(library);
    VQF::GLogTargetImage image;
    const PingRecords records = buildRecords(1);

    // Warm-up: the image's vectors reach their size.
    const auto onePing = [&] {
        // The order matters: head, then all lines, then the tail, after which the finished ping is
        // expected in the full queue. The length given for a line is its samples alone, 528 - 16 =
        // 512.
        rx.onPingHead(records.head.data(), -1);
        for (const Bytes& line : records.lines)
            rx.onPingLine(line.data(), static_cast<int32_t>(line.size() - 16), true);
        rx.onPingTail(records.tail.data(), -1, true);
        // The tail call must have queued the ping by the time it returns, as nothing here waits
        // for it. An empty queue means no ping was assembled, and any time measured would be
        // meaningless.
        console::PingBuffer* ping = nullptr;
        if (!full.tryPop(ping))
            std::abort();
        converter.fromPing(image, ping);
        // Returned only after the conversion has read it, since a free buffer may be filled again
        // by the next ping. Without the return the ten buffers would not go round for longer runs.
        free.push(ping);
        library.clear();
    };
    // Every sample of the lines the ping buffer keeps, and zero past them.
    const std::size_t held = std::min<std::size_t>(g_lines, console::PingBuffer::kLineSlots);
    const auto whole = [&] {
        const auto& pixels = image.mainImage.pixels;
        // The size is compared before any sample, so the loop runs over exactly the expected
        // number. The line count must be the one sent, even when fewer lines are held.
        if (image.mainImage.lastRangeLine != g_lines || pixels.size() != std::size_t(kBeams) * g_lines)
            return false;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::size_t line = i / kBeams, beam = i % kBeams;
            if (pixels[i] != (line < held ? static_cast<uint8_t>(line * 3 + beam * 5) : 0))
                return false;
        }
        return true;
    };
    // This ping is left out of the figures. Checking its image here and the last one after the
    // loop keeps the comparison of every sample out of the timed part.
    onePing();
    if (!whole()) {
        std::fprintf(stderr, "the assembled image is not the ping sent\n");
        std::exit(1);
    }

    std::vector<double> assembly;
    for (int p = 0; p < pings; ++p) {
        const auto start = Clock::now();
        onePing();
        assembly.push_back(bench::secondsSince(start));
    }
    if (!whole()) {
        std::fprintf(stderr, "the last assembled image is not the ping sent\n");
        std::exit(1);
    }

    // Reference: the same bytes copied into a ping-sized buffer once.
    Bytes target(std::size_t(g_lines) * (16 + kBeams) + 48 + 36);
    // Reading one copied byte into a volatile each round makes the copies observable, so the
    // optimiser cannot drop them as unused.
    volatile uint8_t sink = 0;
    std::vector<double> copy;
    for (int p = 0; p < pings; ++p) {
        const auto start = Clock::now();
        std::size_t at = 0;
        std::memcpy(target.data(), records.head.data(), 48);
        at += 48;
        for (const Bytes& line : records.lines) {
            std::memcpy(target.data() + at, line.data(), line.size());
            at += line.size();
        }
        std::memcpy(target.data() + at, records.tail.data(), 36);
        sink = sink + target[static_cast<std::size_t>(p) % target.size()];
        copy.push_back(bench::secondsSince(start));
    }
    const bench::Spread a = bench::spreadOf(assembly), c = bench::spreadOf(copy);
    // Counts whole records, not only samples: 2500 * 528 + 48 + 36 = 1,320,084 bytes, or 1.32 MB
    // in units of a million.
    const double megabytes = static_cast<double>(target.size()) / 1e6;
    std::printf("%d pings of %u x %u (%.2f MB each), time per ping:\n", pings, kBeams, g_lines, megabytes);
    // The spreads are in seconds. A median of 0.0005 prints as 500.0 us, 2000 pings/s and, for
    // 1.32 MB, 2640 MB/s.
    std::printf("  assembly + conversion %8.1f us median %8.1f minimum (%6.0f pings/s, %6.0f MB/s median)\n",
                a.median * 1e6, a.minimum * 1e6, 1.0 / a.median, megabytes / a.median);
    std::printf("  memcpy of the bytes   %8.1f us median %8.1f minimum (%6.0f MB/s median)\n", c.median * 1e6,
                c.minimum * 1e6, megabytes / c.median);
    std::printf("  ratio assembly / memcpy, medians: %.2f\n", a.median / c.median);
    std::printf("  the first and the last image checked whole: %zu lines of samples as sent%s\n", held,
                held < g_lines ? ", the rest zero (the ping buffer's lines)" : "");
}

// Pings are told apart at the client by the first sample of their first
// line, which carries their slot among the prepared pings.
constexpr std::size_t kSlots = 32;

// The figures of one asked rate, filled anew for each. The images are the growth of a counter that
// runs through all rates, and the latencies are copied out of the list the callback appends to.
struct RateResult {
    double reached = 0;          // pings/s the sender held, first ping start to last
    std::size_t sent = 0;
    std::size_t refused = 0;     // datagrams the kernel refused
    uint64_t images = 0;
    std::vector<double> latencies;   // seconds, a ping's first datagram to its image at the client
};

// Returns false only when the setup fails, that is when the device does not appear or the sonar is
// not configured in time. A rate that loses pings is reported in the output and still returns
// true.
bool endToEndBench(const std::vector<int>& rates, int pingsPerRate)
{
    using namespace std::chrono_literals;
    sonarsim::SimulatorConfig config;
    sonarsim::SimulatedSonar sonar;
    sonar.id = kSonarId;
    sonar.modelCode = 33;
    config.sonars.push_back(sonar);
    config.statusInterval = 200ms;
    sonarsim::SonarSimulator simulator(config);
    simulator.start();

    console::installLumoraDevices();
    std::atomic<uint64_t> images { 0 };
    std::atomic<bool> wholeImages { true };
    // Start time of the latest ping in each slot, in steady clock ticks; 0 means none was timed.
    // The warm-up pings never set it, so they add no latency. A slot comes round again after 32
    // pings, 400 ms at 80/s, and an image is matched to its own ping only if it arrives before
    // that.
    std::array<std::atomic<int64_t>, kSlots> sentAt {};
    std::mutex latencyMutex;
    std::vector<double> latencies;
    const auto onImage = [&](int32_t, int32_t type, int32_t length, const uint8_t* data) {
        if (type != console::MsgSonarImage)
            return;
        // Taken before the image is examined or the lock is awaited, so neither adds to the
        // latency.
        const int64_t now = Clock::now().time_since_epoch().count();
        const VQF::GLogTargetImage* image = console::sonarImageOf(length, data);
        // The order of the tests protects the later ones: the pointer before its fields, and a
        // non-empty image before its first sample. That sample must be below 32 because it then
        // indexes sentAt.
        if (!image || image->mainImage.lastBeam != kBeams || image->mainImage.lastRangeLine != g_lines ||
            image->mainImage.pixels.empty() || image->mainImage.pixels[0] >= kSlots) {
            wholeImages = false;
        } else if (const int64_t sent = sentAt[image->mainImage.pixels[0]].load(); sent != 0) {
            std::lock_guard lock(latencyMutex);
            latencies.push_back(std::chrono::duration<double>(Clock::duration(now - sent)).count());
        }
        // Counts images that failed the check as well. It comes after the latency is stored, so
        // once the sending thread sees the full count, the latencies of those images are in the
        // list.
        ++images;
    };
    console::IClient* statusClient = nullptr;
    console::registerClient(console::kStatusNode, [](int32_t, int32_t, int32_t, const uint8_t*) {}, &statusClient);
    console::DeviceController& controller = console::DeviceController::instance();
    controller.setState(console::runstate::Standard);
    const auto deadline = Clock::now() + 30s;
    while (!controller.nodeTable().at(100) && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    console::IClient* client = nullptr;
    // Registration is tried only if node 100 has appeared, and any result other than 0 is treated
    // as a failure.
    if (!controller.nodeTable().at(100) || console::registerClient(100, onImage, &client) != 0) {
        std::fprintf(stderr, "the sonar's device did not appear\n");
        return false;
    }
    const uint8_t level = 2;
    const uint8_t online = 1;
    console::setProperty(client, 100, 34, 1, &level);
    console::setProperty(client, 100, 0, 1, &online);
    if (!simulator.waitForPingConfig(kSonarId, 30s)) {
        std::fprintf(stderr, "the sonar was not configured\n");
        return false;
    }

    // The pings are built once, as the configured sonar sends them, so that
    // the sender's pace is the network's and not the building's. Sending
    // them once warms the path up.
    std::vector<sonarsim::BuiltPing> prepared;
    const auto gradient = sonarsim::samplepattern::gradient();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        sonarsim::PingScript script;
        script.beamCount = kBeams;
        script.endLine = g_lines;
        script.pingId = static_cast<uint8_t>(slot);
        // Puts the slot number into the first sample and the gradient everywhere else. Both are
        // captured by value, so the function does not depend on the loop variable. The callback
        // reads this sample back to find the send time.
        script.samples = [slot, gradient](uint16_t line, uint16_t beam) {
            return line == 0 && beam == 0 ? static_cast<uint16_t>(slot) : gradient(line, beam);
        };
        prepared.push_back(simulator.sendPing(kSonarId, script));
        std::this_thread::sleep_for(50ms);
    }
    // Lets the warm-up images arrive before the first rate notes its starting count; a late one
    // would be counted as an image of that rate.
    std::this_thread::sleep_for(1s);

    std::printf("end to end, %u x %u pings, simulator -> sonar library -> device -> bus client, %d pings a rate:\n",
                kBeams, g_lines, pingsPerRate);
    int best = 0;
    for (const int rate : rates) {
        {
            std::lock_guard lock(latencyMutex);
            latencies.clear();
        }
        RateResult result;
        const uint64_t before = images.load();
        // parseRates admits only 1 to 1000, so this neither divides by zero nor falls below 1000
        // us. The division drops the fraction: 60/s gives 16666 us.
        const auto interval = std::chrono::microseconds(1000000 / rate);
        const auto start = Clock::now();
        Clock::time_point lastStart = start;
        for (int k = 0; k < pingsPerRate; ++k) {
            // Each start is computed from the first one, so a late ping does not push back those
            // after it. When the time has already passed, the call returns at once and the sender
            // catches up.
            std::this_thread::sleep_until(start + interval * k);
            lastStart = Clock::now();
            const std::size_t slot = static_cast<std::size_t>(k) % kSlots;
            // Stored before sending, because the image may reach the client before the send call
            // returns. The latency therefore includes the time spent sending.
            sentAt[slot] = lastStart.time_since_epoch().count();
            const sonarsim::PingRunResult one = simulator.sendBuiltPing(kSonarId, prepared[slot]);
            result.sent += one.pings;
            result.refused += one.sendFailures;
        }
        // Between n starts lie n - 1 intervals: 50 pings whose last starts 0.98 s after the first
        // give 49 / 0.98 = 50 pings/s. A single ping has no interval, so the asked rate is taken.
        result.reached = pingsPerRate > 1 ? (pingsPerRate - 1) / std::chrono::duration<double>(lastStart - start).count()
                                          : rate;
        // Stragglers: the last ping's image, retries and the worker's tick.
        const auto settle = Clock::now() + 2s;
        // Ends as soon as there is an image for every ping sent, and after two seconds at the
        // latest, so lost pings cannot stall the run.
        while (images.load() - before < result.sent && Clock::now() < settle)
            std::this_thread::sleep_for(5ms);
        result.images = images.load() - before;
        {
            std::lock_guard lock(latencyMutex);
            result.latencies = latencies;
        }
        const bench::Spread latency = bench::spreadOf(result.latencies);
        // max_element of an empty list returns its end, which must not be dereferenced; with no
        // latencies the maximum is printed as 0.
        const double worst = result.latencies.empty()
                                 ? 0.0
                                 : *std::max_element(result.latencies.begin(), result.latencies.end());
        const bool held = result.reached >= 0.97 * rate;
        std::printf("  asked %3d/s: reached %6.1f pings/s%s, %zu sent (%zu datagrams refused), images %3llu (%5.1f%%), "
                    "latency ms median %6.1f minimum %6.1f maximum %6.1f\n",
                    rate, result.reached, held ? "" : " (sender fell behind)", result.sent, result.refused,
                    static_cast<unsigned long long>(result.images), 100.0 * result.images / result.sent,
                    latency.median * 1e3, latency.minimum * 1e3, worst * 1e3);
        // A rate counts only if the sender kept pace, every ping sent gave an image and all the
        // asked pings were sent. The rates may come in any order, hence the maximum; 0 means that
        // none qualified.
        if (held && result.images == result.sent && result.sent == static_cast<std::size_t>(pingsPerRate))
            best = std::max(best, rate);
    }
    std::printf("highest rate held by the sender (97 %% of asked or better) with every ping published: %d/s; "
                "images whole: %s\n",
                best, wholeImages ? "yes" : "no");
    // Done while the counters, the send times and the latency list still exist, since the callback
    // holds references to them.
    console::unregisterClient(client, 100);
    console::unregisterClient(statusClient, console::kStatusNode);
    controller.setState(console::runstate::Stop);
    controller.restoreInitialState();
    simulator.stop();
    return true;
}

// Drops unusable items without a message: "10,abc,2000,40" gives 10 and 40, because atoi turns
// "abc" into 0 and 2000 is above the limit. The result may be empty, and then no rate is run.
std::vector<int> parseRates(const std::string& text)
{
    std::vector<int> rates;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ','))
        if (const int rate = std::atoi(item.c_str()); rate > 0 && rate <= 1000)
            rates.push_back(rate);
    return rates;
}

} // namespace

int main(int argc, char** argv)
{
    int pings = 50;
    std::string only;
    std::vector<int> rates = {10, 20, 40, 60, 80};
    const char* usage =
        "usage: ping_assembly_bench [pings] [--only assembly|end-to-end] [--rates 10,20,40,60,80] [--lines N]\n"
        "Assembles [pings] (default 50) pings of 512 x [N] (default 2500) into the published image beside a memcpy of\n"
        "the same bytes (median and minimum per ping), then sends [pings] prepared pings at each rate from\n"
        "the simulated sonar through the sonar library and the device to a bus client, printing the rate\n"
        "the sender held, the images received, the latency from a ping's first datagram to its image\n"
        "(median, minimum, maximum), and the highest rate held with every ping published.\n"
        "Run inside a private network namespace (tests/support/in-netns.sh).\n";
    // An option that takes a value matches only if another argument follows. A trailing "--lines"
    // thus falls through to the number test, where atoi gives 0, and ends in the usage text with
    // status 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", usage);
            return 0;
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--rates" && i + 1 < argc) {
            rates = parseRates(argv[++i]);
        } else if (arg == "--lines" && i + 1 < argc) {
            const int n = std::atoi(argv[++i]);
            if (n < 2 || n > 8192) {
                std::fprintf(stderr, "%s", usage);
                return 2;
            }
            g_lines = static_cast<uint16_t>(n);
        } else if (const int n = std::atoi(arg.c_str()); n > 0 && n <= 100000) {
            pings = n;
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    bench::printUptime("before");
    if (only.empty() || only == "assembly")
        assemblyBench(pings);
    // The end-to-end bench runs only when selected; if it is not, the left side is already true
    // and the program exits with 0.
    const bool ok = !(only.empty() || only == "end-to-end") || endToEndBench(rates, pings);
    bench::printUptime("after");
    return ok ? 0 : 1;
}
