// The web-map cache's start-up index of 50,000 tile files (the shared index
// built for a folder: every PNG below it found, its size and last use read,
// sorted by use) beside `find -printf '%T@ %p\n'` on the same tree. The goal
// is ours within 2 x find.

#include "Programs.h"
#include "support/Spread.h"

#include "devices/chart/webmap/WebMapCacheIndex.h"

#include <QDateTime>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Files = 50000;
constexpr int Rounds = 5;

} // namespace

int main()
{
    char pattern[] = "/tmp/halvorn-index-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    // The cache's own layout: zoom/(x div 128)/(y div 128)/x=..&y=..&z=..&type.png
    const std::string body(2000, 'p');
    for (int i = 0; i < Files; ++i) {
        const int zoom = 16, x = 20000 + i % 250, y = 20000 + i / 250;
        const std::string dir = folder + "/" + std::to_string(zoom) + "/" + std::to_string(x / 128) + "/" +
                                std::to_string(y / 128);
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/x=" + std::to_string(x) + "&y=" + std::to_string(y) + "&z=" + std::to_string(zoom) +
                      "&" + std::to_string(i % 4) + ".png")
            << body;
    }

    const auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    std::vector<double> ours, find;
    std::size_t counted = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        {
            // Released at the end of the block, so the next round builds it again.
            const auto index = gui::WebMapCacheIndex::forFolder(QString::fromStdString(folder), now);
            if (!index) {
                std::fprintf(stderr, "folder %s refused\n", folder.c_str());
                return 1;
            }
            counted = index->fileCount();
        }
        ours.push_back(bench::secondsSince(start));
        find.push_back(chartsbench::timedRun("sh", {"-c", "find " + folder + " -printf '%T@ %p\\n' > /dev/null"}));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (counted != std::size_t(Files)) {
        std::fprintf(stderr, "indexed %zu of %d files\n", counted, Files);
        return 1;
    }

    const double o = bench::spreadOf(ours).minimum, f = bench::spreadOf(find).minimum;
    std::printf("cache index of %d tile files, best of %d rounds\n", Files, Rounds);
    std::printf("  index built (ours)            %8.3f s\n", o);
    std::printf("  find -printf '%%T@ %%p\\n'       %8.3f s\n", f);
    std::printf("ratio ours / find %.2f (goal <= 2)\n", o / f);
    return 0;
}
