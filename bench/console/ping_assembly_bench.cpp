// The imaging sonar's ping path in the back end at the largest geometry it
// holds (512 beams x 2,500 range lines):
//  1. assembly of one ping from the library's records (head, lines, tail)
//     into a pooled ping buffer plus its conversion into the published
//     image, beside a memcpy of the same bytes;
//  2. the end-to-end rate from the simulated sonar on loopback through the
//     sonar library, the device and the worker to a client on the bus,
//     beside the rate the simulator sent at.
// The second opens sockets: run the program inside a private network namespace:
//
//   tests/support/in-netns.sh ping_assembly_bench [pings] [--only assembly|end-to-end] [--rates 5,10,20,40]

#include "RecordingLibrary.h"

#include "devices/lumora/LmrRxBuffer.h"
#include "devices/lumora/LumoraDevice.h"
#include "devices/lumora/LumoraStatus.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "sonarsim/SonarSimulator.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kBeams = 512;
constexpr uint16_t kLines = 2500;
constexpr uint16_t kSonarId = 0x0BEE;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void putU16(Bytes& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct PingRecords {
    Bytes head;
    std::vector<Bytes> lines;
    Bytes tail;
};

PingRecords buildRecords(uint8_t pingId)
{
    PingRecords r;
    r.head.assign(48, 0);
    r.head[0] = 0x41;
    putU16(r.head, 2, kSonarId);
    r.head[8] = pingId;
    putU16(r.head, 22, kLines);
    putU16(r.head, 28, kBeams);
    for (uint16_t i = 0; i < kLines; ++i) {
        Bytes line(16 + kBeams);
        line[0] = 0x42;
        line[9] = pingId;
        putU16(line, 10, i);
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

void assemblyBench(int pings)
{
    lumoratest::RecordingLibrary library;
    library.beamAngles.assign(kBeams, 0.0f);
    console::LumoraStatus status;
    console::PingQueue full;
    console::PingQueue free;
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
        rx.onPingHead(records.head.data(), -1);
        for (const Bytes& line : records.lines)
            rx.onPingLine(line.data(), static_cast<int32_t>(line.size() - 16), true);
        rx.onPingTail(records.tail.data(), -1, true);
        console::PingBuffer* ping = nullptr;
        if (!full.tryPop(ping))
            std::abort();
        converter.fromPing(image, ping);
        free.push(ping);
        library.clear();
    };
    onePing();
    if (image.mainImage.pixels.size() != std::size_t(kBeams) * kLines ||
        image.mainImage.pixels[kBeams * 7 + 9] != static_cast<uint8_t>(7 * 3 + 9 * 5)) {
        std::fprintf(stderr, "the assembled image is not the ping sent\n");
        std::exit(1);
    }

    auto start = Clock::now();
    for (int p = 0; p < pings; ++p)
        onePing();
    const double assembly = secondsSince(start) / pings;

    // Reference: the same bytes copied into a ping-sized buffer once.
    Bytes target(std::size_t(kLines) * (16 + kBeams) + 48 + 36);
    volatile uint8_t sink = 0;
    start = Clock::now();
    for (int p = 0; p < pings; ++p) {
        std::size_t at = 0;
        std::memcpy(target.data(), records.head.data(), 48);
        at += 48;
        for (const Bytes& line : records.lines) {
            std::memcpy(target.data() + at, line.data(), line.size());
            at += line.size();
        }
        std::memcpy(target.data() + at, records.tail.data(), 36);
        sink = sink + target[static_cast<std::size_t>(p) % target.size()];
    }
    const double copy = secondsSince(start) / pings;
    const double megabytes = static_cast<double>(target.size()) / 1e6;
    std::printf("assembly + conversion of a %u x %u ping: %8.1f us per ping (%6.0f pings/s, %6.0f MB/s of ping data)\n",
                kBeams, kLines, assembly * 1e6, 1.0 / assembly, megabytes / assembly);
    std::printf("memcpy of the same %.2f MB:              %8.1f us per ping (%6.0f MB/s)\n", megabytes, copy * 1e6,
                megabytes / copy);
    std::printf("ratio assembly / memcpy: %.2f\n", assembly / copy);
}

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
    const auto onImage = [&](int32_t, int32_t type, int32_t length, const uint8_t* data) {
        if (type != console::MsgSonarImage)
            return;
        const VQF::GLogTargetImage* image = console::sonarImageOf(length, data);
        if (!image || image->mainImage.lastBeam != kBeams || image->mainImage.lastRangeLine != kLines)
            wholeImages = false;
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

    sonarsim::PingScript script;
    script.beamCount = kBeams;
    script.endLine = kLines;
    std::printf("end to end, %u x %u pings, simulator -> sonar library -> device -> bus client:\n", kBeams, kLines);
    int best = 0;
    for (const int rate : rates) {
        const uint64_t before = images.load();
        const auto start = Clock::now();
        const sonarsim::PingRunResult sent = simulator.sendPings(
            kSonarId, script, static_cast<std::size_t>(pingsPerRate), std::chrono::microseconds(1000000 / rate));
        const double sending = secondsSince(start);
        // Stragglers: the last ping's image, retries and the worker's tick.
        const auto settle = Clock::now() + 2s;
        while (images.load() - before < sent.pings && Clock::now() < settle)
            std::this_thread::sleep_for(5ms);
        const uint64_t received = images.load() - before;
        const double sentRate = static_cast<double>(sent.pings) / sending;
        std::printf("  asked %3d/s: sent %zu pings at %6.1f/s (%zu datagrams, %zu refused), images %3llu (%5.1f%%), "
                    "%6.1f images/s\n",
                    rate, sent.pings, sentRate, sent.datagrams, sent.sendFailures,
                    static_cast<unsigned long long>(received), 100.0 * received / sent.pings,
                    static_cast<double>(received) / sending);
        if (received == sent.pings)
            best = rate;
    }
    std::printf("highest rate with every ping published: %d/s; images whole: %s\n", best,
                wholeImages ? "yes" : "no");
    console::unregisterClient(client, 100);
    console::unregisterClient(statusClient, console::kStatusNode);
    controller.setState(console::runstate::Stop);
    controller.restoreInitialState();
    simulator.stop();
    return true;
}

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
    std::vector<int> rates = {5, 10, 20, 40};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--rates" && i + 1 < argc) {
            rates = parseRates(argv[++i]);
        } else if (std::atoi(arg.c_str()) > 0) {
            pings = std::atoi(arg.c_str());
        } else {
            std::fprintf(stderr, "usage: %s [pings] [--only assembly|end-to-end] [--rates 5,10,20,40]\n", argv[0]);
            return 2;
        }
    }
    if (only.empty() || only == "assembly")
        assemblyBench(pings);
    if (only.empty() || only == "end-to-end")
        return endToEndBench(rates, pings) ? 0 : 1;
    return 0;
}
