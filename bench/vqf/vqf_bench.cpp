// Log-set writer and indexing throughput beside their plain references:
//   raw images through the writer   vs  dd copying the same bytes
//   zlib images through the writer  vs  gzip -1 of the same pixels
//   indexing a data file            vs  cat of that file
// Usage: vqf_bench [images per run, default 300] [beams × lines, default 512x1024]
#include "VqfReadFile.h"
#include "VqfWriter.h"

#include "rdx/IosThread.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace fs = boost::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double timeCommand(const std::string& command)
{
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    return secondsSince(start);
}

// Sonar-like pixels: a range fall-off with speckle, which zlib level 1 packs to about a third.
std::vector<uint8_t> makePixels(uint32_t beams, uint32_t lines, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(size_t(beams) * lines);
    for (uint32_t l = 0; l < lines; ++l)
        for (uint32_t b = 0; b < beams; ++b)
            p[size_t(l) * beams + b] = uint8_t((255 - l * 200 / lines) * (rng() % 4 == 0 ? (rng() % 64) : 4) / 64);
    return p;
}

std::vector<VQF::GLogTargetImage> makeImages(uint32_t count, uint32_t beams, uint32_t lines, uint16_t compression)
{
    std::vector<VQF::GLogTargetImage> images(8);
    for (uint32_t i = 0; i < images.size(); ++i) {
        auto& t = images[i];
        t.header.time = 1000.0 + i;
        t.mainImage.compression = compression;
        t.mainImage.lastBeam = beams;
        t.mainImage.lastRangeLine = lines;
        t.mainImage.pixels = makePixels(beams, lines, i);
        t.mainImage.bearings.assign(beams, 0.25);
    }
    return images;
}

struct WriterRun {
    double seconds;
    std::string file;
    uint64_t bytes;
};

WriterRun runWriter(const std::string& folder, const std::vector<VQF::GLogTargetImage>& images, uint32_t count)
{
    fs::remove_all(folder);
    const char* current = nullptr;
    auto start = Clock::now();
    std::string file;
    {
        VQF::VqfWriter writer(folder, nullptr, nullptr, 100000, &current);
        file = current;
        for (uint32_t i = 0; i < count; ++i)
            while (!writer.LogImage(images[i % images.size()]))
                std::this_thread::yield();   // all ten buffers wait for the disk
    }
    double seconds = secondsSince(start);
    return {seconds, file, fs::file_size(file)};
}

double timeIndexing(const std::string& file, uint32_t& records)
{
    rdx::IosThread callbacks;
    std::mutex lock;
    std::condition_variable done;
    bool complete = false;
    auto start = Clock::now();
    VQF::VQF_ReadFile reader(file, &callbacks, [&](VQF::VQF_ReadFile::SInputFileInfo info) {
        if (info.progress == 100) {
            std::lock_guard<std::mutex> l(lock);
            complete = true;
            records = info.recordCount;
            done.notify_all();
        }
    });
    std::unique_lock<std::mutex> l(lock);
    done.wait(l, [&] { return complete; });
    return secondsSince(start);
}

void printRatio(const char* what, uint64_t bytes, double ours, const char* reference, double theirs)
{
    double mb = double(bytes) / 1e6;
    std::printf("%-34s %8.1f MB/s   %-22s %8.1f MB/s   ratio %.2fx\n", what, mb / ours, reference, mb / theirs,
                theirs / ours);
}

} // namespace

int main(int argc, char** argv)
{
    uint32_t count = argc > 1 ? uint32_t(std::atoi(argv[1])) : 300;
    uint32_t beams = 512, lines = 1024;
    if (argc > 2)
        std::sscanf(argv[2], "%ux%u", &beams, &lines);
    fs::path root = fs::temp_directory_path() / fs::unique_path("vqf-bench-%%%%-%%%%");
    fs::create_directories(root);
    std::string folder = (root / "out").string();

    std::printf("%u images of %u beams x %u lines\n", count, beams, lines);

    // Each pair runs `rounds` times, interleaved; the best time of each counts,
    // since the machine is shared and slow rounds say more about it than about us.
    const int rounds = 5;

    // Uncompressed: the writer against dd copying the very bytes it wrote.
    auto raw = makeImages(count, beams, lines, 1);
    runWriter(folder, raw, count / 4);   // warm-up: page cache, allocator
    WriterRun w{1e9, "", 0};
    double dd = 1e9;
    std::string copy = (root / "dd.out").string();
    for (int r = 0; r < rounds; ++r) {
        WriterRun run = runWriter(folder, raw, count);
        fs::rename(run.file, (root / "raw.dat").string());
        run.file = (root / "raw.dat").string();
        if (run.seconds < w.seconds)
            w = run;
        fs::remove(copy);
        dd = std::min(dd, timeCommand("dd if='" + run.file + "' of='" + copy + "' bs=1M status=none"));
    }
    printRatio("writer, raw images", w.bytes, w.seconds, "dd bs=1M", dd);

    // Indexing the raw file against cat of it (both from the page cache).
    uint32_t records = 0;
    double indexing = 1e9, cat = 1e9;
    for (int r = 0; r < rounds; ++r) {
        indexing = std::min(indexing, timeIndexing(w.file, records));
        cat = std::min(cat, timeCommand("cat '" + w.file + "' > /dev/null"));
    }
    printRatio("indexing", w.bytes, indexing, "cat", cat);
    if (records != count)
        std::printf("  (indexed %u of %u records)\n", records, count);

    // Compressed: the writer against gzip -1 over the same pixels.
    auto packed = makeImages(count, beams, lines, 0);
    std::string pixels = (root / "pixels.raw").string();
    {
        std::ofstream out(pixels, std::ios::binary);
        for (uint32_t i = 0; i < count; ++i) {
            const auto& p = packed[i % packed.size()].mainImage.pixels;
            out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
        }
    }
    uint64_t pixelBytes = fs::file_size(pixels);
    WriterRun z{1e9, "", 0};
    double gzip = 1e9;
    for (int r = 0; r < rounds; ++r) {
        WriterRun run = runWriter(folder, packed, count);
        if (run.seconds < z.seconds)
            z = run;
        gzip = std::min(gzip, timeCommand("gzip -1 -c '" + pixels + "' > '" + (root / "pixels.gz").string() + "'"));
    }
    printRatio("writer, zlib images (pixel MB)", pixelBytes, z.seconds, "gzip -1", gzip);
    std::printf("  zlib file %.1f MB, gzip file %.1f MB\n", double(z.bytes) / 1e6,
                double(fs::file_size(root / "pixels.gz")) / 1e6);

    fs::remove_all(root);
    return 0;
}
