// Scan lines per second beside a plain copy of the same sample bytes into an
// image of the same shape: the model's processing of decoded pings into the
// scan image (placing, statistics, one copy), and the same with the node's
// decoding of the published bytes (which copies the samples to cross threads).
#include "devices/mechanical/records/Replies.h"
#include "devices/mechanical/scan/ScanLineProcessor.h"

#include "support/Spread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint16_t kStep = 16;
constexpr std::uint16_t kBins = 400;
constexpr int kRounds = 41;
constexpr int kSweeps = 20;

// Builds one full turn of replies: 6400 / 16 = 400 pings of 400 bins, made before any timing so
// that no round pays for it.
std::vector<std::vector<std::uint8_t>> sweepOfPings()
{
    std::vector<std::vector<std::uint8_t>> pings;
    for (std::uint32_t step = 0; step < 6400; step += kStep) {
        std::vector<std::uint8_t> reply(mechsonar::kScanReplyHeadSize + kBins, 0);
        reply[mechsonar::kReplyTypeOffset] = mechsonar::ReplyScanData;
        // The multi-byte fields sit at fixed byte offsets, two of them odd (35 and 37), so they
        // are written through putAt; the plain copy in main reads the step back from offset 35.
        mechsonar::putAt<std::uint16_t>(reply.data(), 32, 6399);
        reply[34] = kStep;
        mechsonar::putAt<std::uint16_t>(reply.data(), 35, static_cast<std::uint16_t>(step));
        mechsonar::putAt<std::uint16_t>(reply.data(), 37, kBins);
        // The samples differ along the line and from ping to ping, and wrap at 256: step 16, bin
        // 100 gives 2 + 300 = 302, stored as 46.
        for (std::uint16_t bin = 0; bin < kBins; ++bin)
            reply[mechsonar::kScanReplyHeadSize + bin] = static_cast<std::uint8_t>(step / 8 + bin * 3);
        pings.push_back(std::move(reply));
    }
    return pings;
}

} // namespace

int main()
{
    const auto pings = sweepOfPings();
    // 400 pings times 20 sweeps make 8000 lines, the same for all three loops, so their rates
    // compare directly.
    const std::size_t linesPerRound = pings.size() * kSweeps;
    // Each ping's context points at these three variables, so they have to outlive the loops.
    std::uint16_t left = 0;
    std::uint16_t right = 6399;
    std::uint16_t controls = 0x2307;
    // One processor serves every round of both processing loops, so what it keeps carries over
    // from one to the next.
    mechsonar::ScanLineProcessor scan;
    std::vector<std::uint8_t> plainImage(std::size_t(6399 / kStep) * kBins, 0);
    std::vector<mechsonar::SonarDataReplyMsg> decoded;
    // Decoded ahead of time, so that the first loop times the processing alone.
    for (const auto& bytes : pings)
        decoded.push_back(*mechsonar::decodeScanReply(bytes.data(), bytes.size()));
    std::vector<double> modelOnly;
    std::vector<double> processed;
    std::vector<double> copied;
    // Gathers something from each loop and is printed at the end, so the compiler cannot drop the
    // timed work as unused.
    std::uint64_t checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int sweep = 0; sweep < kSweeps; ++sweep)
            for (const auto& ping : decoded) {
                // A fresh context for each ping, inside the timed part in both processing loops,
                // so its cost falls on both alike.
                mechsonar::PingContext context;
                context.userBlockReceived = true;
                context.leftLimit = &left;
                context.rightLimit = &right;
                context.headControls = &controls;
                // A ping without a mean adds 0.
                checksum += scan.process(ping, context).mean.value_or(0);
            }
        modelOnly.push_back(linesPerRound / bench::secondsSince(start));

        // The three loops take turns within a round, so a slow spell of the machine tends to touch
        // all of them and not just one.
        start = std::chrono::steady_clock::now();
        for (int sweep = 0; sweep < kSweeps; ++sweep)
            for (const auto& bytes : pings) {
                mechsonar::PingContext context;
                context.userBlockReceived = true;
                context.leftLimit = &left;
                context.rightLimit = &right;
                context.headControls = &controls;
                const auto ping = mechsonar::decodeScanReply(bytes.data(), bytes.size());
                const mechsonar::PingResult result = scan.process(*ping, context);
                checksum += result.mean.value_or(0);
            }
        processed.push_back(linesPerRound / bench::secondsSince(start));

        start = std::chrono::steady_clock::now();
        for (int sweep = 0; sweep < kSweeps; ++sweep)
            for (const auto& bytes : pings) {
                std::uint16_t step = 0;
                // Offset 35 is not aligned for a 16-bit read, so the step is copied out byte by
                // byte.
                std::memcpy(&step, bytes.data() + 35, sizeof(step));
                const std::size_t line = step / kStep;
                if (line < plainImage.size() / kBins)
                    std::memcpy(plainImage.data() + line * kBins, bytes.data() + mechsonar::kScanReplyHeadSize, kBins);
            }
        copied.push_back(linesPerRound / bench::secondsSince(start));
        // Reads a byte of the image after the clock has stopped, so the copies count as used
        // without adding to their time.
        checksum += plainImage[std::size_t(round) % plainImage.size()];
    }
    const bench::Spread m = bench::spreadOf(modelOnly);
    const bench::Spread p = bench::spreadOf(processed);
    const bench::Spread c = bench::spreadOf(copied);
    std::printf("scan lines, %u bins each, %d rounds of %zu lines (checksum %llu)\n", kBins, kRounds, linesPerRound,
                static_cast<unsigned long long>(checksum));
    std::printf("  decoded pings into the scan image:    median %.0f lines/s (best %.0f)\n", m.median,
                *std::max_element(modelOnly.begin(), modelOnly.end()));
    std::printf("  published bytes decoded and placed:   median %.0f lines/s (best %.0f)\n", p.median,
                *std::max_element(processed.begin(), processed.end()));
    std::printf("  plain copy into the image:            median %.0f lines/s (best %.0f)\n", c.median,
                *std::max_element(copied.begin(), copied.end()));
    // Above 1 the plain copy is faster: 3.00 means it moves three lines in the time the model
    // processes one.
    std::printf("  ratio copy / model's processing: %.2f; copy / decoding and processing: %.2f\n",
                c.median / m.median, c.median / p.median);
    return 0;
}
