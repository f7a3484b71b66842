// The profiler view's waterfall build: 60 batches of 8 dual-channel traces of
// 1500 samples each turned into strip geometry (positions, intensity pairs,
// indices) staged for upload, beside a memcpy of the same number of bytes
// from a prepared buffer. Goal: the build within 4 times the copy.
#include "devices/profiler/render/ProfilerTraceRing.h"
#include "devices/profiler/render/SubBottomWaterfallGeometry.h"

#include "support/Spread.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Pushes traces into a ring batch by batch, has the geometry built from the ring after each batch,
// and adds up only the time spent building. The bytes staged in a round then set the size of the
// copies it is compared with, so the build has to run first. Each batch ends with uploaded(),
// standing in for the GPU upload that a real view would do. The exit code tells whether the goal
// was met.
constexpr int kRounds = 21;
constexpr int kBatches = 60;
constexpr int kPerBatch = 8;
constexpr std::uint32_t kSamples = 1500;

sbp::ProfilerTrace trace(std::uint32_t time)
{
    sbp::ProfilerTrace t;
    t.time = time;
    t.sampleInterval = 0.0667f;
    t.sampleCount = kSamples;
    t.dual = 1;
    // Both channels get the full kMaxTraceSamples, though only the first 1500 are filled; the rest
    // stay zero, and sampleCount tells how many count.
    t.channel1.resize(sbp::kMaxTraceSamples);
    t.channel2.resize(sbp::kMaxTraceSamples);
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        t.channel1[i] = static_cast<std::uint8_t>(i * 7 + time);
        t.channel2[i] = static_cast<std::uint8_t>(i * 3 + time);
    }
    return t;
}

std::size_t stagedBytes(const sbp::SubBottomWaterfallGeometry& g)
{
    std::size_t n = 0;
    for (const auto& b : g.staged())
        n += b.positions.size() * sizeof(float) + b.intensities.size() + b.indices.size() * sizeof(std::uint32_t);
    return n;
}

} // namespace

int main()
{
    std::vector<double> builds;
    std::vector<double> copies;
    std::size_t bytes = 0;
    unsigned long checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A fresh ring and geometry in each round make every round do the same work from an empty
        // start.
        sbp::TraceRing ring;
        sbp::SubBottomWaterfallGeometry geometry;
        std::uint32_t time = 0;
        // One trace goes in ahead of the batches, so the ring already holds nine when the first
        // build is asked for eight.
        ring.push(trace(time));
        double spent = 0.0;
        bytes = 0;
        for (int b = 0; b < kBatches; ++b) {
            // Times keep rising by 100 across batches: the first carries 100 to 800, the second
            // 900 to 1600.
            for (int i = 0; i < kPerBatch; ++i)
                ring.push(trace(time += 100));
            const auto start = std::chrono::steady_clock::now();
            geometry.build(ring.read(), kPerBatch);
            spent += bench::secondsSince(start);
            // Counted outside the timed span, and before uploaded() is called for this batch.
            bytes += stagedBytes(geometry);
            checksum += geometry.indices().back();
            geometry.uploaded();
        }
        builds.push_back(spent);
        // One copy is the average batch rounded up to a whole byte or one more, so the 60 copies
        // together move slightly more than was staged, never less.
        std::vector<std::uint8_t> from(bytes / kBatches + 1, 1);
        std::vector<std::uint8_t> to(from.size());
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < kBatches; ++b) {
            // Changing a byte before each copy and reading one after it keeps the compiler from
            // merging or dropping the repeated copies.
            from[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
            std::memcpy(to.data(), from.data(), from.size());
            checksum += to[static_cast<std::size_t>(b) % to.size()];
        }
        copies.push_back(bench::secondsSince(start));
    }
    const bench::Spread build = bench::spreadOf(builds);
    const bench::Spread copy = bench::spreadOf(copies);
    const double ratio = build.median / copy.median;
    std::printf("%d batches of %d dual traces of %u samples (%zu staged bytes): build %.3f ms, memcpy %.3f ms "
                "(medians; checksum %lu)\n",
                kBatches, kPerBatch, kSamples, bytes, build.median * 1e3, copy.median * 1e3, checksum);
    std::printf("ratio build / memcpy %.2f (goal <= 4)\n", ratio);
    return ratio <= 4.0 ? 0 : 1;
}
