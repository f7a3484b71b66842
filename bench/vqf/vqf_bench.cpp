// The log-set writer and the indexing of its files beside plain references,
// on a recording of realistic size (2 GB of 512 x 2500 images by default):
//   raw images through the writer, to disk  vs  dd of the same bytes, both fsynced
//   two sonars at 20 zlib images/s each     vs  dd of the file they made (share of the disk used)
//   zlib images through the writer, to disk  vs  gzip -1 of the same pixels into dd, both fsynced
//   indexing raw images                      vs  a plain reader that reads every record's other bytes and
//                                                seeks past its pixel block, as the walk does (both from
//                                                the page cache, then both from the disk)
//   indexing zlib images                     vs  the same zlib blocks inflated on as many threads as the
//                                                walk uses (what checking every block costs)
// cat of each file is printed beside them for scale only: it reads every
// byte, pixels included, which the raw walk steps over and the zlib walk
// must inflate, so it is not the same work as either.
// Every pair runs several times, alternating; the median and the best run
// are printed. Before each timed step the earlier steps' dirty pages are
// synced, so that no step pays for another's writing. The writer refuses an
// image while all its buffers wait for the disk; the bench then waits for
// the writer to drain (flush) and hands the image again, never spinning.
// Run with --help for the arguments.
#include "ImagePackingPool.h"
#include "PixelCheckPool.h"
#include "PixelCompression.h"
#include "VqfReadFile.h"
#include "VqfReadFileList.h"
#include "VqfSimpleReadFile.h"
#include "VqfWriter.h"

#include "rdx/IosThread.h"
#include "support/Spread.h"
#include "LogSetBenchSupport.h"

#include <boost/filesystem.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <string>

namespace fs = boost::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench::fsyncFile;
using bench::settleDisk;
using bench::timeCommand;

struct WriterRun {
    double seconds = 0;
    std::string file;
    uint64_t bytes = 0;
    uint64_t waits = 0;     // images refused while every buffer waited for the disk
};

// Logs `count` images and returns once they are on disk (the file fsynced).
// packingWorkers 0: the writer thread packs every image itself, as before the packing pool.
WriterRun runWriter(const std::string& folder, const std::vector<VQF::GLogTargetImage>& images, uint32_t count,
                    unsigned packingWorkers = VQF::ImagePackingPool::defaultWorkers())
{
    fs::remove_all(folder);
    settleDisk();
    const char* current = nullptr;
    WriterRun run;
    const auto start = Clock::now();
    {
        VQF::VqfWriter writer(folder, nullptr, nullptr, 100000, &current, VQF::systemWriterClock(), packingWorkers);
        run.file = current;
        for (uint32_t i = 0; i < count; ++i)
            while (!writer.LogImage(images[i % images.size()])) {
                ++run.waits;
                writer.flush();   // every buffer waits for the disk: wait with them
            }
    }
    if (!fsyncFile(run.file))
        std::fprintf(stderr, "cannot fsync %s\n", run.file.c_str());
    run.seconds = bench::secondsSince(start);
    run.bytes = fs::file_size(run.file);
    return run;
}

struct RealTimeRun {
    uint64_t logged = 0;
    uint64_t refused = 0;
    double seconds = 0;   // from the first ping until the file is on disk
    uint64_t pixelBytes = 0;
    std::string file;
    unsigned packingWorkers = 0;
};

// Two sonars ping at `rate` per second each, their lines overlapping, for
// `seconds`: every image is handed to the writer once, at its time, as the
// back end's recorder does; a refused image is lost. Returns once the file
// is on disk.
RealTimeRun runTwoSonars(const std::string& folder, const std::vector<VQF::GLogTargetImage>& images, double seconds,
                         double rate, unsigned packingWorkers)
{
    fs::remove_all(folder);
    settleDisk();
    const char* current = nullptr;
    RealTimeRun run;
    const uint32_t pings = uint32_t(seconds * rate);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    std::atomic<uint64_t> logged{0}, refused{0};
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    {
        VQF::VqfWriter writer(folder, nullptr, nullptr, 100000, &current, VQF::systemWriterClock(), packingWorkers);
        run.file = current;
        run.packingWorkers = writer.packingWorkers();
        const auto sonar = [&](uint16_t id) {
            for (uint32_t i = 0; i < pings; ++i) {
                std::this_thread::sleep_until(start + i * period);
                VQF::GLogTargetImage record = images[(i + id) % images.size()];
                record.header.deviceId = id;
                if (writer.LogImage(record))
                    ++logged;
                else
                    ++refused;
            }
        };
        std::thread a(sonar, 1), b(sonar, 2);
        a.join();
        b.join();
    }
    if (!fsyncFile(run.file))
        std::fprintf(stderr, "cannot fsync %s\n", run.file.c_str());
    run.seconds = bench::secondsSince(start);
    run.logged = logged;
    run.refused = refused;
    run.pixelBytes = logged * images.front().mainImage.pixels.size();
    return run;
}

void twoSonarsBeside(const std::string& root, const std::vector<VQF::GLogTargetImage>& packed, double seconds,
                     int rounds)
{
    const std::string folder = (root + "/sonars");
    const std::string copy = root + "/sonars-dd.out";
    constexpr double kRate = 20.0;
    for (int r = 0; r < rounds; ++r)
    for (unsigned workers : {0u, VQF::ImagePackingPool::defaultWorkers()}) {
        const RealTimeRun run = runTwoSonars(folder, packed, seconds, kRate, workers);
        const uint64_t fileBytes = fs::file_size(run.file);
        fs::remove(copy);
        settleDisk();
        const double dd = timeCommand("dd if='" + run.file + "' of='" + copy + "' bs=1M conv=fsync status=none");
        fs::remove(copy);
        std::printf("two sonars, writer thread + %u packers: %6llu images logged, %4llu refused (lost) of %u; "
                    "%.1f MB/s of pixels, %.1f MB/s to disk   dd conv=fsync of the file %.1f MB/s   "
                    "disk share used %.2f\n",
                    run.packingWorkers,
                    static_cast<unsigned long long>(run.logged), static_cast<unsigned long long>(run.refused),
                    2 * uint32_t(seconds * kRate), double(run.pixelBytes) / 1e6 / run.seconds,
                    double(fileBytes) / 1e6 / run.seconds, double(fileBytes) / 1e6 / dd,
                    (double(fileBytes) / run.seconds) / (double(fileBytes) / dd));
    }
    fs::remove_all(folder);
}

double timeIndexing(const std::string& file, uint32_t& records)
{
    rdx::IosThread callbacks;
    std::mutex lock;
    std::condition_variable done;
    bool complete = false;
    const auto start = Clock::now();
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
    return bench::secondsSince(start);
}

void printPair(const char* what, uint64_t bytes, const std::vector<double>& ours, const char* reference,
               const std::vector<double>& theirs)
{
    const double mb = double(bytes) / 1e6;
    const bench::Spread a = bench::spreadOf(ours), b = bench::spreadOf(theirs);
    // The pairs ran alternating: each run's own ratio gives the spread.
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        ratios.push_back(theirs[i] / ours[i]);
    const double low = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    const double high = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    std::printf("%-32s %7.1f MB/s median %7.1f best   %-26s %7.1f MB/s median %7.1f best   ours / reference %.2f "
                "[%.2f-%.2f]\n",
                what, mb / a.median, mb / a.minimum, reference, mb / b.median, mb / b.minimum, b.median / a.median,
                low, high);
}

// The same pair in records per second (the reference's bytes taken at the same rate).
void printRecordRates(uint32_t records, const std::vector<double>& ours, const std::vector<double>& theirs)
{
    const bench::Spread a = bench::spreadOf(ours), b = bench::spreadOf(theirs);
    std::printf("  %u records: %.0f records/s median beside %.0f records/s for cat of the same bytes\n", records,
                records / a.median, records / b.median);
}

// Every record read and decoded in turn on one thread by the single-file
// reader: the plain read and inflate of the same bytes.
double timeSequentialDecode(const std::string& file, uint32_t& records)
{
    const auto start = Clock::now();
    VQF::VQF_SimpleReadFile reader(file);
    VQF::VqfRecord record;
    records = 0;
    while (reader.GetNextRecord(record) == 0)
        ++records;
    return bench::secondsSince(start);
}

// The walk's inflating alone: the same number of zlib blocks of the same
// images inflated on as many threads as the walk uses, nothing read or framed.
// What the machine's cores allow a walk that checks every block.
double timeParallelInflate(const std::vector<std::vector<uint8_t>>& blocks, uint64_t pixels, uint32_t count,
                           unsigned threads)
{
    std::atomic<uint32_t> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            std::vector<uint8_t> out(pixels);
            for (uint32_t i = next++; i < count; i = next++) {
                const auto& b = blocks[i % blocks.size()];
                VQF::inflatePixels(b.data(), b.size(), out.data(), out.size());
            }
        });
    for (auto& w : workers)
        w.join();
    return bench::secondsSince(start);
}

void indexBesideParallelInflate(const char* what, const WriterRun& written,
                                const std::vector<VQF::GLogTargetImage>& images, uint32_t count, int rounds)
{
    std::vector<std::vector<uint8_t>> blocks;
    for (const auto& image : images) {
        blocks.emplace_back();
        VQF::deflatePixels(image.mainImage.pixels.data(), image.mainImage.pixels.size(), blocks.back());
    }
    const unsigned threads = VQF::PixelCheckPool::defaultWorkers();
    std::vector<double> indexing, inflate;
    uint32_t indexed = 0;
    for (int r = 0; r < rounds; ++r) {
        indexing.push_back(timeIndexing(written.file, indexed));
        inflate.push_back(timeParallelInflate(blocks, images.front().mainImage.pixels.size(), count, threads));
    }
    char reference[64];
    std::snprintf(reference, sizeof reference, "inflate alone, %u threads", threads);
    printPair(what, written.bytes, indexing, reference, inflate);
    std::printf("  indexed %u of %u records; %u threads inflate beside the walk on %u cores\n", indexed, count,
                threads, std::thread::hardware_concurrency());
}

void indexBesideDecode(const char* what, const WriterRun& written, int rounds)
{
    std::vector<double> indexing, decode;
    uint32_t indexed = 0, decoded = 0;
    for (int r = 0; r < rounds; ++r) {
        indexing.push_back(timeIndexing(written.file, indexed));
        decode.push_back(timeSequentialDecode(written.file, decoded));
    }
    printPair(what, written.bytes, indexing, "read + inflate, one thread", decode);
    std::printf("  indexed %u records, decoded %u\n", indexed, decoded);
}

// Drops a file's pages from the page cache (written back first), so that the
// next read of it comes from the disk, as a recording opened after the
// machine has done other work is read.
void dropFromPageCache(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The raw walk's own work done plainly: every record's bytes other than its
// pixels read with one read() each, the pixel block stepped over with a
// seek, record after record. The records' other bytes are what the file
// holds beyond its pixels, shared out evenly (the images are all alike).
double timeSeekingReader(const std::string& file, uint32_t records, uint64_t pixelBytes)
{
    const uint64_t size = fs::file_size(file);
    if (records == 0 || size < uint64_t(records) * pixelBytes)
        return -1.0;
    const uint64_t other = (size - uint64_t(records) * pixelBytes) / records;
    std::vector<char> buffer(other + 1);
    const auto start = Clock::now();
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return -1.0;
    for (uint32_t i = 0; i < records; ++i) {
        if (::read(fd, buffer.data(), other) != static_cast<ssize_t>(other) ||
            ::lseek(fd, static_cast<off_t>(pixelBytes), SEEK_CUR) < 0)
            break;
    }
    ::close(fd);
    return bench::secondsSince(start);
}

// The raw walk beside the plain reader doing its work, each round, both from
// the page cache or both from the disk.
void indexBesideSeekingReader(const char* what, const WriterRun& written, uint32_t count, uint64_t pixelBytes,
                              int rounds, bool fromDisk)
{
    std::vector<double> indexing, reader;
    uint32_t records = 0;
    for (int r = 0; r < rounds; ++r) {
        if (fromDisk)
            dropFromPageCache(written.file);
        indexing.push_back(timeIndexing(written.file, records));
        if (fromDisk)
            dropFromPageCache(written.file);
        reader.push_back(timeSeekingReader(written.file, records, pixelBytes));
    }
    printPair(what, written.bytes, indexing, fromDisk ? "read + seek past pixels, disk" : "read + seek past pixels",
              reader);
    std::printf("  indexed %u of %u records; the reader read %.0f bytes of each and stepped over %llu pixel bytes\n",
                records, count,
                records ? double(fs::file_size(written.file) - uint64_t(records) * pixelBytes) / records : 0.0,
                static_cast<unsigned long long>(pixelBytes));
}

// The walk and cat of the file in turn, each round; fromDisk drops the
// file's pages before each. The number of records the walk indexed.
uint32_t walkBesideCat(const std::string& file, int rounds, bool fromDisk, std::vector<double>& indexing,
                       std::vector<double>& cat)
{
    uint32_t records = 0;
    for (int r = 0; r < rounds; ++r) {
        if (fromDisk)
            dropFromPageCache(file);
        indexing.push_back(timeIndexing(file, records));
        if (fromDisk)
            dropFromPageCache(file);
        cat.push_back(timeCommand("cat '" + file + "' > /dev/null"));
    }
    return records;
}

void indexBeside(const char* what, const WriterRun& written, uint32_t count, int rounds)
{
    std::vector<double> indexing, cat;
    const uint32_t records = walkBesideCat(written.file, rounds, false, indexing, cat);
    printPair(what, written.bytes, indexing, "cat (page cache), scale only", cat);
    std::printf("  indexed %u of %u records; cat reads every byte: not the walk's work, for scale only\n", records,
                count);
    printRecordRates(records, indexing, cat);
    // Two sonars at 20 pings/s make 40 images a second; an hour of them is 144,000.
    const double rate = records / bench::spreadOf(indexing).median;
    std::printf("  the walk runs %.0f times as fast as two sonars record; an hour of them (144000 images) is "
                "walked in %.0f s, behind a replay that starts at the first record\n",
                rate / 40.0, 144000.0 / rate);
}

// The walk and cat each reading the file from the disk.
void indexFromDisk(const char* what, const WriterRun& written, uint32_t count, int rounds)
{
    std::vector<double> indexing, cat;
    const uint32_t records = walkBesideCat(written.file, rounds, true, indexing, cat);
    printPair(what, written.bytes, indexing, "cat (from the disk), scale only", cat);
    std::printf("  indexed %u of %u records, the file's pages dropped before each walk and each cat\n", records, count);
}

// Replay starting and seeking while the walk goes on and after it: the time
// from opening until the first record can be read, and the time of reads of
// records far apart (each one a seek), beside reading the same record's bytes
// with pread and inflating its pixels with zlib.
void seekBeside(const WriterRun& written, uint32_t count, uint32_t beams, uint32_t lines, int rounds)
{
    std::vector<double> firstRecord, seeks, reference;
    std::mt19937 rng(7);
    const auto* archive = written.file.c_str();
    for (int r = 0; r < rounds; ++r) {
        rdx::IosThread callbacks;
        std::atomic<bool> complete{false};
        const auto start = Clock::now();
        VQF::VQF_ReadFile reader(written.file, &callbacks, [&](VQF::VQF_ReadFile::SInputFileInfo info) {
            if (info.progress == 100)
                complete = true;
        });
        VQF::VqfRecord record;
        while (!reader.GetRecord(0, record))
            std::this_thread::yield();
        firstRecord.push_back(bench::secondsSince(start));
        // Seeks while the walk goes on, then after it.
        for (int phase = 0; phase < 2; ++phase) {
            if (phase == 1)
                while (!complete)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (int i = 0; i < 20; ++i) {
                const uint32_t indexed = reader.GetFileInfo().recordCount;
                if (indexed < 2)
                    continue;
                const uint32_t k = uint32_t(rng() % indexed);
                const auto before = Clock::now();
                if (!reader.GetRecord(k, record))
                    std::fprintf(stderr, "record %u not read\n", k);
                seeks.push_back(bench::secondsSince(before));
            }
        }
    }
    // Reference: the bytes of one image record read with pread, its pixels inflated.
    const int fd = ::open(archive, O_RDONLY);
    const uint64_t recordBytes = uint64_t(fs::file_size(written.file) / std::max<uint32_t>(1, count));
    std::vector<uint8_t> bytes(recordBytes), pixels(size_t(beams) * lines), packed;
    VQF::deflatePixels(bench::makePixels(beams, lines, 3).data(), pixels.size(), packed);
    for (int i = 0; i < 20 * rounds; ++i) {
        const uint64_t at = uint64_t(rng() % std::max<uint32_t>(1, count)) * recordBytes;
        const auto before = Clock::now();
        if (::pread(fd, bytes.data(), bytes.size(), off_t(at)) < 0)
            std::fprintf(stderr, "pread failed\n");
        VQF::inflatePixels(packed.data(), packed.size(), pixels.data(), pixels.size());
        reference.push_back(bench::secondsSince(before));
    }
    ::close(fd);
    // The replay's own reader: the file list the recorder opens, loading in the background.
    std::vector<double> listFirst;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        VQF::VQF_ReadFileList list({written.file}, nullptr, nullptr, nullptr, true);
        VQF::VqfRecord record;
        while (list.GetRecord(0, record) != 0)
            std::this_thread::yield();
        listFirst.push_back(bench::secondsSince(start));
    }
    std::printf("%-32s first record readable %.1f ms after opening (median of %d)\n",
                "replay start, the recorder's list", bench::spreadOf(listFirst).median * 1e3, rounds);
    const bench::Spread first = bench::spreadOf(firstRecord), seek = bench::spreadOf(seeks),
                        plain = bench::spreadOf(reference);
    std::printf("%-32s first record readable %.1f ms after opening (median of %d)\n", "replay start, zlib images",
                first.median * 1e3, rounds);
    std::printf("%-32s %7.2f ms median %7.2f ms worst   %-26s %7.2f ms median   ours / reference %.2f\n",
                "seek to a random record", seek.median * 1e3, *std::max_element(seeks.begin(), seeks.end()) * 1e3,
                "pread + inflate", plain.median * 1e3, plain.median / seek.median);
}

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: vqf_bench [gigabytes, default 2] [beams x lines, default 512x2500] [runs, default 3]\n"
                 "                 [seconds of two sonars in real time, default 30]\n"
                 "       vqf_bench --sonars [seconds, default 30] [runs, default 3] [beams x lines, default 512x2500]\n"
                 "                 (the real-time pair alone)\n"
                 "Writes a recording of about [gigabytes] of sonar images through the log-set writer to disk\n"
                 "(fsynced) beside dd bs=1M conv=fsync of the same bytes; indexes the file beside a plain reader\n"
                 "that reads each record's other bytes and seeks past its pixels, from the page cache and from\n"
                 "the disk (the file's pages dropped before each), with cat of the file for scale only;\n"
                 "records two sonars at 20 zlib images a second each in real time, packed by the writer thread\n"
                 "alone and with the writer's packers, counting refused (lost) images, beside dd of the file;\n"
                 "then writes the same images zlib-packed (writer thread alone, then with packers) beside gzip -1\n"
                 "of the same pixels piped to dd conv=fsync, and indexes that file beside the same blocks inflated\n"
                 "on as many threads as the walk uses, one thread reading and inflating it and cat (for scale),\n"
                 "with the replay's first record and random seeks.\n"
                 "Each pair runs [runs] times, alternating; prints median and best MB/s (raw bytes, or pixel\n"
                 "bytes for the packed pair) and the ratio of the medians.\n"
                 "Needs about three times [gigabytes] of free space under the temporary folder.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--sonars") == 0) {
        const double seconds = argc > 2 ? std::atof(argv[2]) : 30.0;
        const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
        uint32_t beams = 512, lines = 2500;
        if (argc > 4 && std::sscanf(argv[4], "%ux%u", &beams, &lines) != 2)
            beams = 0;
        if (seconds < 1 || seconds > 3600 || rounds < 1 || rounds > 50 || beams < 1 || beams > 4096 || lines < 1
            || lines > 8192) {
            usage(stderr);
            return 2;
        }
        fs::path root = fs::temp_directory_path() / fs::unique_path("vqf-bench-%%%%-%%%%");
        fs::create_directories(root);
        std::printf("two sonars of %u x %u zlib images at 20/s each, %.0f s, %d runs\n", beams, lines, seconds,
                    rounds);
        twoSonarsBeside(root.string(), bench::makeImages(beams, lines, 0), seconds, rounds);
        fs::remove_all(root);
        return 0;
    }
    const double gigabytes = argc > 1 ? std::atof(argv[1]) : 2.0;
    uint32_t beams = 512, lines = 2500;
    if (argc > 2 && std::sscanf(argv[2], "%ux%u", &beams, &lines) != 2)
        beams = 0;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const double realTimeSeconds = argc > 4 ? std::atof(argv[4]) : 30.0;
    if (gigabytes <= 0 || gigabytes > 64 || beams < 1 || beams > 4096 || lines < 1 || lines > 8192 || rounds < 1 ||
        rounds > 50 || realTimeSeconds < 1 || realTimeSeconds > 3600) {
        usage(stderr);
        return 2;
    }
    const uint32_t count = std::max<uint32_t>(1, uint32_t(gigabytes * 1e9 / (double(beams) * lines)));
    fs::path root = fs::temp_directory_path() / fs::unique_path("vqf-bench-%%%%-%%%%");
    fs::create_directories(root);
    const std::string folder = (root / "out").string();
    std::printf("%u images of %u beams x %u lines (%.2f GB of pixels), %d runs each\n", count, beams, lines,
                double(count) * beams * lines / 1e9, rounds);

    // Uncompressed: the writer against dd copying the very bytes it wrote.
    const auto raw = bench::makeImages(beams, lines, 1);
    runWriter(folder, raw, std::min<uint32_t>(count, 50));   // warm-up: allocator, first file
    std::vector<double> writer, dd;
    WriterRun rawRun;
    uint64_t waits = 0;
    const std::string copy = (root / "dd.out").string();
    for (int r = 0; r < rounds; ++r) {
        fs::remove(root / "raw.dat");
        rawRun = runWriter(folder, raw, count);
        writer.push_back(rawRun.seconds);
        waits += rawRun.waits;
        fs::rename(rawRun.file, root / "raw.dat");
        rawRun.file = (root / "raw.dat").string();
        fs::remove(copy);
        settleDisk();
        dd.push_back(timeCommand("dd if='" + rawRun.file + "' of='" + copy + "' bs=1M conv=fsync status=none"));
    }
    fs::remove(copy);
    printPair("writer, raw images, to disk", rawRun.bytes, writer, "dd bs=1M conv=fsync", dd);
    std::printf("  %.2f GB file; images refused and handed again after waiting for the disk: %llu\n",
                double(rawRun.bytes) / 1e9, static_cast<unsigned long long>(waits));
    indexBesideSeekingReader("indexing, raw images", rawRun, count, uint64_t(beams) * lines, rounds, false);
    indexBesideSeekingReader("indexing, raw, from the disk", rawRun, count, uint64_t(beams) * lines, rounds, true);
    indexBeside("indexing, raw images", rawRun, count, rounds);
    indexFromDisk("indexing, raw, from the disk", rawRun, count, rounds);
    fs::remove(rawRun.file);   // room for the packed steps

    // Compressed: the writer against gzip -1 over the same pixels.
    const auto packed = bench::makeImages(beams, lines, 0);
    twoSonarsBeside(root.string(), packed, realTimeSeconds, 1);
    const std::string pixels = (root / "pixels.raw").string();
    {
        std::ofstream out(pixels, std::ios::binary);
        for (uint32_t i = 0; i < count; ++i) {
            const auto& p = packed[i % packed.size()].mainImage.pixels;
            out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
        }
    }
    const uint64_t pixelBytes = fs::file_size(pixels);
    const std::string gzipped = (root / "pixels.gz").string();
    std::vector<double> zlibWriter, oneCoreWriter, gzip;
    WriterRun packedRun;
    waits = 0;
    for (int r = 0; r < rounds; ++r) {
        oneCoreWriter.push_back(runWriter(folder, packed, count, 0).seconds);
        packedRun = runWriter(folder, packed, count);
        zlibWriter.push_back(packedRun.seconds);
        waits += packedRun.waits;
        fs::remove(gzipped);
        settleDisk();
        gzip.push_back(timeCommand("gzip -1 -c '" + pixels + "' | dd of='" + gzipped + "' bs=1M conv=fsync status=none"));
    }
    printPair("writer, zlib, writer thread alone", pixelBytes, oneCoreWriter, "gzip -1 | dd conv=fsync", gzip);
    printPair("writer, zlib images (pixel MB)", pixelBytes, zlibWriter, "gzip -1 | dd conv=fsync", gzip);
    std::printf("  packers beside the writer thread: %u (the writer's choice on %u cores)\n",
                VQF::ImagePackingPool::defaultWorkers(), std::thread::hardware_concurrency());
    std::printf("  zlib file %.1f MB, gzip file %.1f MB; images refused and handed again after waiting: %llu\n",
                double(packedRun.bytes) / 1e6, double(fs::file_size(gzipped)) / 1e6,
                static_cast<unsigned long long>(waits));
    fs::remove(pixels);
    fs::remove(gzipped);
    indexBesideParallelInflate("indexing, zlib images", packedRun, packed, count, rounds);
    indexBesideDecode("indexing, zlib images", packedRun, rounds);
    indexBeside("indexing, zlib images", packedRun, count, rounds);
    indexFromDisk("indexing, zlib, from the disk", packedRun, count, rounds);
    seekBeside(packedRun, count, beams, lines, rounds);

    fs::remove_all(root);
    return 0;
}
