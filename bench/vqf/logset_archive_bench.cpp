// Archiving a finished log set into its .vqf file beside zip of the same
// files, each followed by an fsync of the archive, the disk synced before
// each step. The archiver stores its entries at deflate level 0, as log sets
// store them, so zip -0 (a stored archive) is the reference. Two log
// sets: one of raw images, one of zlib images (the writer's packed form).
// Run with --help for the arguments.
#include "LogSetBenchSupport.h"
#include "VqfWriter.h"

#include "logger/archive/LoggerArchiverWorker.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace fs = boost::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A recording's files as the recorder leaves them: data file, description, settings snapshot.
std::vector<std::string> makeLogSet(const fs::path& folder, const std::vector<VQF::GLogTargetImage>& images,
                                    uint32_t count)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    const char* current = nullptr;
    std::string data;
    {
        VQF::VqfWriter writer((folder / "rec").string(), nullptr, nullptr, 100000, &current);
        data = current;
        for (uint32_t i = 0; i < count; ++i)
            while (!writer.LogImage(images[i % images.size()]))
                writer.flush();
    }
    const fs::path dataFile = folder / "data_2026-03-17-120000.dat";
    fs::rename(data, dataFile);
    fs::remove_all(folder / "rec");
    std::ofstream(folder.string() + "/2026-03-17-120000.cfg")
        << "<?xml version=\"1.0\"?>\n<halvornLog><lumoraDataRecord><node><logFileName>data_2026-03-17-120000.dat"
           "</logFileName></node></lumoraDataRecord></halvornLog>\n";
    std::ofstream(folder.string() + "/settings_120500.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Halvorn version=\"1,10,4,4\"><app_data/></Halvorn>\n";
    return {dataFile.string(), folder.string() + "/2026-03-17-120000.cfg", folder.string() + "/settings_120500.xml"};
}

double archiveOurs(const std::vector<std::string>& files, const std::string& target, bool& whole)
{
    fs::remove(target);
    bench::settleDisk();
    const auto start = Clock::now();
    gui::LoggerArchiverWorker worker(target, files, false);
    QObject::connect(&worker, &gui::LoggerArchiverWorker::finished, [&](std::string, bool ok) { whole = ok; });
    worker.archive();
    if (!bench::fsyncFile(target))
        std::fprintf(stderr, "cannot fsync %s\n", target.c_str());
    return bench::secondsSince(start);
}

double archiveZip(const fs::path& folder, const std::vector<std::string>& files, const std::string& target,
                  const char* level)
{
    fs::remove(target);
    bench::settleDisk();
    std::string names;
    for (const std::string& file : files)
        names += " '" + fs::path(file).filename().string() + "'";
    return bench::timeCommand("cd '" + folder.string() + "' && zip " + level + " -q '" + target + "'" + names +
                              " && sync '" + target + "'");
}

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
        whole = whole && ok;
        level0.push_back(archiveZip(folder, files, zip0, "-0"));
    }
    const bool tested = std::system(("unzip -tq '" + ours + "' > /dev/null").c_str()) == 0;
    const double mb = double(bytes) / 1e6;
    const bench::Spread a = bench::spreadOf(archiver), z0 = bench::spreadOf(level0);
    std::printf("%s: %.2f GB in %zu files\n", what, double(bytes) / 1e9, files.size());
    std::printf("  archiver (deflate level 0)  %7.1f MB/s median %7.1f best   archive %.1f MB, whole: %s, unzip -t: %s\n",
                mb / a.median, mb / a.minimum, double(fs::file_size(ours)) / 1e6, whole ? "yes" : "NO",
                tested ? "ok" : "FAILED");
    std::printf("  zip -0                      %7.1f MB/s median %7.1f best   archive %.1f MB   ours / reference %.2f\n",
                mb / z0.median, mb / z0.minimum, double(fs::file_size(zip0)) / 1e6, z0.median / a.median);
    fs::remove(zip0);
    fs::remove_all(folder);
}

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: logset_archive_bench [gigabytes of pixels, default 1] [runs, default 3]\n"
                 "Records [gigabytes] of 512 x 2500 sonar images into a log set's files (raw images, then\n"
                 "zlib images) and archives them into the log set's .vqf beside zip -0 of the\n"
                 "same files, each archive fsynced, the disk synced before each step; [runs] times each,\n"
                 "alternating. Prints median and best MB/s of the files archived and the ratio of the\n"
                 "medians. Needs about three times [gigabytes] free under the temporary folder.\n");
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
    if (gigabytes <= 0 || gigabytes > 64 || rounds < 1 || rounds > 50) {
        usage(stderr);
        return 2;
    }
    constexpr uint32_t kBeams = 512, kLines = 2500;
    const uint32_t count = std::max<uint32_t>(1, uint32_t(gigabytes * 1e9 / (double(kBeams) * kLines)));
    const fs::path root = fs::temp_directory_path() / fs::unique_path("logset-archive-bench-%%%%-%%%%");
    fs::create_directories(root);
    std::printf("%u images of %u beams x %u lines per log set, %d runs each\n", count, kBeams, kLines, rounds);
    archiveBeside("log set of raw images", root, bench::makeImages(kBeams, kLines, 1), count, rounds);
    archiveBeside("log set of zlib images", root, bench::makeImages(kBeams, kLines, 0), count, rounds);
    fs::remove_all(root);
    return 0;
}
