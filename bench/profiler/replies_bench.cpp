// Data replies of both channels (800 sample bytes each, as a profiler head
// pings at its longest) through the client node's decoding and the model's
// reply processing, headless and on one thread, beside a memcpy of the same
// payloads into a buffer the size of the trace. Goal: at least 5,000
// replies a second (heads ping tens of times a second).
#include "framework/base/DeviceCatalogue.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"

#include "console/ConsoleMessages.h"
#include "console/devices/generic/V4DataMessage.h"

#include "support/Spread.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Feeds two prepared replies, one for each channel, in turn to a node attached to a model, and
// times each round of them as a whole. The same round then copies the bare sample bytes as often,
// which gives the floor to compare with. The messages only point at the reply bytes, so the
// replies must stay alive and unmoved through all the rounds. The exit code carries the verdict,
// so a script can act on it.
constexpr int kRounds = 21;
constexpr int kReplies = 20000;
constexpr std::size_t kSamples = 800;

// A reply is 43 header bytes followed by the samples, 843 bytes in all, while the length written
// at offset 8 is 31 + 800 = 831. The samples count up from base and wrap at 256, so the two bases
// give the channels different data.
std::vector<std::uint8_t> reply(bool channel2, std::uint8_t base)
{
    std::vector<std::uint8_t> r(43, 0);
    r[5] = 2;
    r[7] = 15;
    mechsonar::putAt<std::uint16_t>(r.data(), 8, static_cast<std::uint16_t>(31 + kSamples));
    mechsonar::putAt<std::uint16_t>(r.data(), 13, channel2 ? 0x0080 : 0);
    mechsonar::putAt<std::uint16_t>(r.data(), 15, 500);
    mechsonar::putAt<std::uint16_t>(r.data(), 37, static_cast<std::uint16_t>(kSamples));
    for (std::size_t i = 0; i < kSamples; ++i)
        r.push_back(static_cast<std::uint8_t>(base + i));
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto model = std::make_shared<gui::DeviceSubBottomProfiler>(gui::DeviceCatalogue().findType(25));
    model->setDeviceID(15);
    gui::DeviceSubBottomProfilerNode node(model, 15);
    node.attach();
    model->onProcessDigPsbpBBUserMsg(sbp::DigSonarPsbpBBUserMsg());
    const std::vector<std::uint8_t> replies[2] = {reply(false, 1), reply(true, 7)};
    console::V4DataMessage messages[2];
    for (int c = 0; c < 2; ++c) {
        messages[c] = console::makeDataBlock(1);
        messages[c].dataKind = 3;
        messages[c].dataLength = static_cast<std::uint16_t>(replies[c].size());
        // Borrowed, not copied: the pointer is good only while replies is left untouched.
        messages[c].data = replies[c].data();
    }
    std::vector<double> through;
    std::vector<double> copies;
    std::vector<std::uint8_t> trace(kSamples);
    unsigned long checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        // The lowest bit of i picks the message, so the channels alternate and each gets 10,000
        // replies a round.
        for (int i = 0; i < kReplies; ++i)
            node.onMessage(15, console::MsgV4Reply, sizeof(console::V4DataMessage),
                           reinterpret_cast<const char*>(&messages[i & 1]));
        through.push_back(bench::secondsSince(start));
        // Reading a processed sample into the printed checksum keeps the work observable. It is
        // done after the clock has been read, so it costs the round nothing.
        checksum += model->trace()[10];
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kReplies; ++i) {
            // Skips the 43 header bytes, so only samples are copied. The read below moves through
            // the buffer, which keeps the compiler from dropping the copies.
            std::memcpy(trace.data(), replies[i & 1].data() + 43, kSamples);
            checksum += trace[i % kSamples];
        }
        copies.push_back(bench::secondsSince(start));
    }
    const bench::Spread node_ = bench::spreadOf(through);
    const bench::Spread copy = bench::spreadOf(copies);
    std::printf("%d replies of %zu samples, two channels: node and model %.2f ms (%.0f replies/s), memcpy %.3f ms "
                "(medians; checksum %lu)\n",
                kReplies, kSamples, node_.median * 1e3, kReplies / node_.median, copy.median * 1e3, checksum);
    std::printf("ratio memcpy / node and model %.3f; replies/s %.0f (goal >= 5000)\n", copy.median / node_.median,
                kReplies / node_.median);
    // The goal is met while the median round takes at most 4 s, as 20,000 / 4 = 5,000.
    return kReplies / node_.median >= 5000.0 ? 0 : 1;
}
