// Archiving a finished log set into its .vqf file beside zip of the same
// files, each followed by an fsync of the archive, the disk synced before
// each step. The archiver stores its entries at deflate level 0, as log sets
// store them, so zip -0 (a stored archive) is the reference. Two log
// sets: one of raw images, one of zlib images (the writer's packed form),
// at each sonar size asked for (512 x 2500 and 512 x 3617 by default).
// What the archive delivered is checked after the timed runs: every entry
// unzip extracts is the file it was made from, byte for byte, and every
// image of the data file is read back, sample for sample.
// Run with --help for the arguments.
#include "LogSetBenchSupport.h"
#include "VqfSimpleReadFile.h"
#include "VqfWriter.h"

#include "logger/archive/LoggerArchiverWorker.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = boost::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A recording's files as the recorder leaves them: data file, description, settings snapshot.
std::vector<std::string> makeLogSet(const fs::path& folder, const std::vector<VQF::GLogTargetImage>& images,
                                    uint32_t count)
{
    // Clearing the folder first means a set never mixes with files of the one before; remove_all
    // accepts a folder that does not exist yet.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const char* current = nullptr;
    std::string data;
    {
        VQF::VqfWriter writer((folder / "rec").string(), nullptr, nullptr, 100000, &current);
        // The name is copied into a string while the writer is alive, so the rename below does not
        // depend on how long the text behind `current` lasts.
        data = current;
        // A refused image is flushed for and handed in again before the next one, so record i is
        // images[i % images.size()]. readBack relies on exactly this order.
        for (uint32_t i = 0; i < count; ++i)
            while (!writer.LogImage(images[i % images.size()]))
                writer.flush();
    }
    // The rename waits for the scope above to end, when the writer has been destroyed. The new
    // name must be the one written as logFileName in the .cfg below.
    const fs::path dataFile = folder / "data_2026-03-17-120000.dat";
    fs::rename(data, dataFile);
    fs::remove_all(folder / "rec");
    std::ofstream(folder.string() + "/2026-03-17-120000.cfg")
        << "<?xml version=\"1.0\"?>\n<halvornLog><lumoraDataRecord><node><logFileName>data_2026-03-17-120000.dat"
           "</logFileName></node></lumoraDataRecord></halvornLog>\n";
    std::ofstream(folder.string() + "/settings_120500.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Halvorn version=\"1,10,4,4\"><app_data/></Halvorn>\n";
    // The data file has to stay first: archiveBeside takes files.front() as the one to read images
    // back from.
    return {dataFile.string(), folder.string() + "/2026-03-17-120000.cfg", folder.string() + "/settings_120500.xml"};
}

// Returns the seconds from constructing the worker until the fsync is over; removing the old
// archive and settling the disk fall outside them. `whole` takes the worker's own verdict and
// keeps the caller's value if `finished` is not emitted.
double archiveOurs(const std::vector<std::string>& files, const std::string& target, bool& whole)
{
    fs::remove(target);
    bench::settleDisk();
    const auto start = Clock::now();
    gui::LoggerArchiverWorker worker(target, files, false);
    // Connected without a receiver object, the lambda runs directly at the emit, so no event loop
    // is needed to set `whole`.
    QObject::connect(&worker, &gui::LoggerArchiverWorker::finished, [&](std::string, bool ok) { whole = ok; });
    worker.archive();
    if (!bench::fsyncFile(target))
        std::fprintf(stderr, "cannot fsync %s\n", target.c_str());
    return bench::secondsSince(start);
}

// Times one shell command, so starting the shell, zip and sync counts too. The closing sync of the
// target matches the fsync in archiveOurs. `target` must be an absolute path, because the command
// changes folder before zip runs.
double archiveZip(const fs::path& folder, const std::vector<std::string>& files, const std::string& target,
                  const char* level)
{
    // zip updates an archive that already exists, so the last round's must go first or this round
    // would do different work.
    fs::remove(target);
    bench::settleDisk();
    std::string names;
    // Bare file names, resolved after the cd, keep folder paths out of the archive. The quotes
    // allow spaces, but no path here may hold a single quote.
    for (const std::string& file : files)
        names += " '" + fs::path(file).filename().string() + "'";
    return bench::timeCommand("cd '" + folder.string() + "' && zip " + level + " -q '" + target + "'" + names +
                              " && sync '" + target + "'");
}

// Each file is in the archive as unzip extracts it, byte for byte.
bool entriesMatch(const std::string& archive, const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        const std::string name = fs::path(file).filename().string();
        // The shell reports the status of the last command in the pipe, cmp; an entry that unzip
        // cuts short therefore shows up as a difference.
        if (std::system(("unzip -p '" + archive + "' '" + name + "' | cmp -s - '" + file + "'").c_str()) != 0)
            return false;
    }
    return true;
}

// The images of the data file read back in order: how many there are, and
// how many hold, sample for sample, the image that was logged in their place.
struct ReadBack {
    uint32_t records = 0;
    uint32_t same = 0;
};

// Compares record n with images[n % images.size()]: with 8 images, record 10 is held against image
// 2. Records of other types count in `records` but not in `same`, and any nonzero result from the
// reader ends the loop, so the caller must compare both counts with the number logged.
ReadBack readBack(const std::string& dataFile, const std::vector<VQF::GLogTargetImage>& images)
{
    ReadBack back;
    VQF::VQF_SimpleReadFile reader(dataFile);
    VQF::VqfRecord record;
    while (reader.GetNextRecord(record) == 0) {
        const auto& expected = images[back.records % images.size()].mainImage;
        if (record.header()->type == VQF::kTypeTargetImage) {
            const auto& image = static_cast<const VQF::GLogTargetImage*>(record.record)->mainImage;
            // The dimensions are compared as well because 512 x 2500 and 2500 x 512 images have
            // pixel vectors of equal length.
            if (image.lastBeam == expected.lastBeam && image.lastRangeLine == expected.lastRangeLine &&
                image.pixels == expected.pixels)
                ++back.same;
        }
        ++back.records;
    }
    return back;
}

// Builds the set once, archives it `rounds` times each way in turn, then checks and prints. It
// leaves neither the set nor the archives behind.
void archiveBeside(const char* what, const fs::path& root, const std::vector<VQF::GLogTargetImage>& images,
                   uint32_t count, int rounds)
{
    const fs::path folder = root / "set";
    const std::vector<std::string> files = makeLogSet(folder, images, count);
    uint64_t bytes = 0;
    for (const std::string& file : files)
        bytes += fs::file_size(file);
    const std::string ours = (folder / "log_2026-03-17-120000.vqf").string();
    const std::string zip0 = (root / "zip0.zip").string();
    std::vector<double> archiver, level0;
    bool whole = true;
    for (int r = 0; r < rounds; ++r) {
        bool ok = false;
        archiver.push_back(archiveOurs(files, ours, ok));
        // One round that does not report success leaves this false for good.
        whole = whole && ok;
        level0.push_back(archiveZip(folder, files, zip0, "-0"));
    }
    // Each round replaces the archives, so these checks see those of the last round.
    const bool tested = std::system(("unzip -tq '" + ours + "' > /dev/null").c_str()) == 0;
    const bool extracted = entriesMatch(ours, files);
    const bool referenceTested = std::system(("unzip -tq '" + zip0 + "' > /dev/null").c_str()) == 0;
    // This reads the original data file, not the archive; entriesMatch is what ties the archived
    // copy to it.
    const ReadBack back = readBack(files.front(), images);
    const double mb = double(bytes) / 1e6;
    const bench::Spread a = bench::spreadOf(archiver), z0 = bench::spreadOf(level0);
    std::printf("%s: %.2f GB in %zu files\n", what, double(bytes) / 1e9, files.size());
    std::printf("  archiver (deflate level 0)  %7.1f MB/s median %7.1f best   archive %.1f MB, whole: %s, unzip -t: %s\n",
                mb / a.median, mb / a.minimum, double(fs::file_size(ours)) / 1e6, whole ? "yes" : "NO",
                tested ? "ok" : "FAILED");
    // Times are divided reference over ours, so above 1 the archiver is faster: 4 s for zip
    // against 2 s gives 2.00.
    std::printf("  zip -0                      %7.1f MB/s median %7.1f best   archive %.1f MB, unzip -t: %s   "
                "ours / reference %.2f\n",
                mb / z0.median, mb / z0.minimum, double(fs::file_size(zip0)) / 1e6, referenceTested ? "ok" : "FAILED",
                z0.median / a.median);
    // Both times of a ratio come from the same round, so a slow spell of the machine tends to
    // weigh on both.
    std::vector<double> ratios;
    for (size_t i = 0; i < archiver.size(); ++i)
        ratios.push_back(level0[i] / archiver[i]);
    std::printf("  ratio per run:");
    for (double r : ratios)
        std::printf(" %.2f", r);
    // entriesMatch answers only yes or no, so the entry count printed is all or zero, even if a
    // single file differs.
    std::printf("\n  delivered: %zu of %zu entries extracted by unzip equal to their files (%s); images read back "
                "%u of %u, %u of them sample for sample as logged (%s)\n",
                extracted ? files.size() : size_t(0), files.size(), extracted ? "ok" : "DIFFER", back.records, count,
                back.same, back.records == count && back.same == count ? "ok" : "MISSING OR DIFFERENT");
    fs::remove(zip0);
    fs::remove_all(folder);
}

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: logset_archive_bench [gigabytes of pixels, default 1] [runs, default 3]\n"
                 "                            [sizes, beams x lines, default 512x2500,512x3617]\n"
                 "For each size, records [gigabytes] of sonar images into a log set's files (raw images,\n"
                 "then zlib images) and archives them into the log set's .vqf beside zip -0 of the\n"
                 "same files, each archive fsynced, the disk synced before each step; [runs] times each,\n"
                 "alternating. Prints median and best MB/s of the files archived, the ratio of the\n"
                 "medians and each run's, and what the archive delivered (its entries as unzip extracts\n"
                 "them, the data file's images read back). Needs about three times [gigabytes] free\n"
                 "under the temporary folder.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    const double gigabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    {
        std::string list = argc > 3 ? argv[3] : "512x2500,512x3617";
        // `<=` lets an empty piece after a trailing comma be parsed and rejected. For the last
        // piece find gives npos, min turns it into the list's length, and `at` then passes the
        // end.
        for (size_t at = 0; at <= list.size();) {
            const size_t end = std::min(list.find(',', at), list.size());
            uint32_t beams = 0, lines = 0;
            char tail = 0;
            // `tail` catches leftovers: "512x2500" converts two values, "512x2500k" three and
            // "512x" one, and only two is accepted.
            if (std::sscanf(list.substr(at, end - at).c_str(), "%ux%u%c", &beams, &lines, &tail) != 2 || beams < 1 ||
                beams > 4096 || lines < 1 || lines > 8192) {
                usage(stderr);
                return 2;
            }
            sizes.emplace_back(beams, lines);
            at = end + 1;
        }
    }
    // atof and atoi give 0 for text that is not a number, which ends up here as well.
    if (gigabytes <= 0 || gigabytes > 64 || rounds < 1 || rounds > 50) {
        usage(stderr);
        return 2;
    }
    const fs::path root = fs::temp_directory_path() / fs::unique_path("logset-archive-bench-%%%%-%%%%");
    fs::create_directories(root);
    for (const auto& size : sizes) {
        const uint32_t beams = size.first, lines = size.second;
        // A pixel is one byte: 1 GB at 512 x 2500 is 1e9 / 1,280,000 = 781.25, cut to 781 images.
        // The lower bound of 1 keeps a tiny size from giving an empty set.
        const uint32_t count = std::max<uint32_t>(1, uint32_t(gigabytes * 1e9 / (double(beams) * lines)));
        std::printf("%u images of %u beams x %u lines per log set, %d runs each\n", count, beams, lines, rounds);
        // Each call deletes its set before returning, so the raw and zlib sets never take up disk
        // space together.
        archiveBeside("log set of raw images", root, bench::makeImages(beams, lines, 1), count, rounds);
        archiveBeside("log set of zlib images", root, bench::makeImages(beams, lines, 0), count, rounds);
    }
    fs::remove_all(root);
    return 0;
}
