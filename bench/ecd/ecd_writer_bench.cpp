// The .ecd writer, which hands every frame to the file system whole before
// the next (so that a refused write can be cut back to the frame before it),
// beside plain write() calls of the same bytes, one call per frame. Both
// leave the bytes in the page cache; neither syncs. Median and minimum of
// the runs, per geometry. The writer into /dev/null as well: what building
// the records costs, without the file system.
//   ecd_writer_bench [runs] [folder]

#include "ECDLogData/EcdInputFile.h"
#include "ECDLogData/EcdOutputFile.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "support/Rounds.h"
#include "support/Spread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

CTgtImg frameOf(uint32_t ranges, uint32_t beams)
{
    CTgtImg f;
    f.setImageSize(ranges, beams);
    for (size_t i = 0; i < f.m_pixels.size(); ++i)
        f.m_pixels[i] = uint8_t(i * 7 + i / 13);
    f.m_header.setBearingCount(int16_t(beams));
    f.m_lastBeam = int32_t(beams);
    f.m_lastRange = int32_t(ranges);
    return f;
}

std::vector<char> bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Frames of the recording read back by the .ecd reader that are the frame
// written, geometry and every sample; -1 when the file cannot be indexed.
// The file's pixel coding keeps samples below 3 as zero.
int framesReadBack(const fs::path& file, const CTgtImg& written, int frames)
{
    std::vector<uint8_t> expected = written.m_pixels;
    for (uint8_t& p : expected)
        if (p < 3)
            p = 0;
    try {
        ecd::EcdInputFile in(file.string());
        in.waitForIndex();
        if (in.corrupt() || in.info().frameCount != uint32_t(frames))
            return -1;
        int same = 0;
        for (int i = 0; i < frames; ++i) {
            CTgtImg read;
            uint32_t durationMs = 0;
            if (in.getFrame(uint32_t(i), read, durationMs) && read.m_beamCount == written.m_beamCount &&
                read.m_rangeCount == written.m_rangeCount && read.m_pixels == expected)
                ++same;
        }
        return same;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
        return -1;
    }
}

int g_faults = 0;

void benchGeometry(const fs::path& folder, uint32_t beams, uint32_t ranges, int frames, int runs)
{
    const CTgtImg frame = frameOf(ranges, beams);
    const fs::path recorded = folder / "recorded.ecd";
    const fs::path plain = folder / "plain.ecd";
    std::vector<double> writer, reference, building;
    std::vector<char> bytes;
    for (int run = 0; run < runs; ++run) {
        fs::remove(recorded);
        const auto start = Clock::now();
        {
            ecd::EcdOutputFile out(recorded.string(), {}, false, 1u << 20, [] { return 1706745599.0; });
            for (int i = 0; i < frames; ++i)
                if (!out.writeSonarFrame(frame)) {
                    std::fprintf(stderr, "frame %d not written\n", i);
                    std::exit(1);
                }
        }
        writer.push_back(bench::secondsSince(start));
        if (bytes.empty()) {
            bytes = bytesOf(recorded);
            const int same = framesReadBack(recorded, frame, frames);
            std::printf("%u beams x %u lines: %d of %d frames read back by the .ecd reader as written, sample for "
                        "sample (those below 3 as 0, the file's coding)\n",
                        beams, ranges, std::max(same, 0), frames);
            if (same != frames)
                ++g_faults;
        }

        const auto buildStart = Clock::now();
        {
            ecd::EcdOutputFile out("/dev/null", {}, false, 1u << 20, [] { return 1706745599.0; });
            for (int i = 0; i < frames; ++i)
                out.writeSonarFrame(frame);
        }
        building.push_back(bench::secondsSince(buildStart));

        fs::remove(plain);
        const size_t perFrame = bytes.size() / size_t(frames);
        const auto plainStart = Clock::now();
        const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = fd >= 0;
        for (size_t at = 0; ok && at < bytes.size(); at += perFrame)
            ok = writeAll(fd, bytes.data() + at, std::min(perFrame, bytes.size() - at));
        ok = fd >= 0 && ::close(fd) == 0 && ok;
        reference.push_back(bench::secondsSince(plainStart));
        if (!ok || fs::file_size(plain) != bytes.size()) {
            std::fprintf(stderr, "plain write failed\n");
            std::exit(1);
        }
    }
    fs::remove(recorded);
    fs::remove(plain);
    const bench::Spread w = bench::spreadOf(writer), p = bench::spreadOf(reference), b = bench::spreadOf(building);
    const double mb = double(bytes.size()) / 1e6;
    std::printf("%u beams x %u lines, %d frames (%.1f MB), %d runs\n", beams, ranges, frames, mb, runs);
    std::printf("  .ecd writer      median %.3f s (%.0f MB/s), minimum %.3f s\n", w.median, mb / w.median, w.minimum);
    std::printf("  plain write()    median %.3f s (%.0f MB/s), minimum %.3f s\n", p.median, mb / p.median, p.minimum);
    std::printf("  writer, /dev/null median %.3f s, minimum %.3f s\n", b.median, b.minimum);
    std::printf("  writer / plain   median %.2f, minimum %.2f\n", w.median / p.median, w.minimum / p.minimum);
    std::printf("  (writer - /dev/null) / plain   median %.2f, minimum %.2f\n", (w.median - b.median) / p.median,
                (w.minimum - b.minimum) / p.minimum);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "ecd-writer-bench";
    fs::create_directories(folder);
    bench::printUptime("before");
    benchGeometry(folder, 256, 200, 1000, runs);     // the window's kill test's sonar
    benchGeometry(folder, 512, 2500, 100, runs);     // the largest ping the back end fills
    benchGeometry(folder, 512, 3617, 100, runs);     // the largest the sonar sends (30 m)
    fs::remove_all(folder);
    bench::printUptime("after");
    return g_faults == 0 ? 0 : 1;
}
