// Cached web-map tiles read and decoded the way the map renderer gets them
// (gui::readTileFile on each cache file), beside `cat` of the same files and
// beside a plain libpng decode of them to RGBA. The goal is ours >= 0.5 x the
// plain decode in tiles per second.

#include "Programs.h"
#include "support/Spread.h"

#include "devices/chart/webmap/WebMapTileImages.h"

#include <QImage>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Tiles = 1000;
constexpr int Rounds = 5;

// A tile that compresses like a satellite picture rather than a flat colour.
QImage makeTile(int seed)
{
    // Seeding with the tile's index gives each tile its own picture, the same in every run.
    std::mt19937 random(seed);
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 256; ++x) {
            const int noise = int(random() % 24);
            // The remainders stay below 200 and the noise below 24, so a channel reaches 222 at
            // most and never overflows its byte. At x = 250 with seed 10, red is 260 % 200 = 60
            // plus noise. One noise value serves all three channels of a pixel.
            line[x] = qRgb((x + seed) % 200 + noise, (y * 3) % 200 + noise, (x ^ y) % 200 + noise);
        }
    }
    return image;
}

// Decodes through libpng's simplified interface. The version has to be set before the file is
// opened, and the format before the size is asked for, because the size depends on it: 256 x 256 x
// 4 = 262,144 bytes here. The caller's buffer is used again for each tile, so it is allocated once
// and not per decode.
bool libpngDecode(const std::string& path, std::vector<unsigned char>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace

int main()
{
    char pattern[] = "/tmp/halvorn-tile-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    std::vector<std::string> paths;
    std::uintmax_t bytes = 0;
    for (int i = 0; i < Tiles; ++i) {
        const std::string path = folder + "/x=" + std::to_string(i) + "&y=7&z=15&1.png";
        if (!gui::writeTileFile(QString::fromStdString(path), makeTile(i)))
            return 1;
        paths.push_back(path);
        bytes += std::filesystem::file_size(path);
    }

    std::vector<double> ours, plain, cat;
    std::vector<unsigned char> pixels;
    for (int round = 0; round < Rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (const std::string& path : paths) {
            const auto image = gui::readTileFile(QString::fromStdString(path));
            // A tile that is missing or of the wrong width ends the run, as its time would count
            // for work not done.
            if (!image || image->width() != 256) {
                std::fprintf(stderr, "tile %s not read\n", path.c_str());
                return 1;
            }
        }
        ours.push_back(bench::secondsSince(start));

        start = std::chrono::steady_clock::now();
        for (const std::string& path : paths)
            if (!libpngDecode(path, pixels)) {
                std::fprintf(stderr, "libpng could not read %s\n", path.c_str());
                return 1;
            }
        plain.push_back(bench::secondsSince(start));

        // The shell parses the command before it expands the pattern, so the & in the file names
        // does not split it.
        cat.push_back(chartsbench::timedRun("sh", {"-c", "cat " + folder + "/*.png > /dev/null"}));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    // The fastest round of each is taken, the one least disturbed by other work on the machine.
    const double o = bench::spreadOf(ours).minimum, p = bench::spreadOf(plain).minimum,
                 c = bench::spreadOf(cat).minimum;
    std::printf("%d cached tiles of 256 x 256, %.1f MB, best of %d rounds\n", Tiles, bytes / 1e6, Rounds);
    std::printf("  read + decode (ours)     %8.0f tiles/s\n", Tiles / o);
    std::printf("  libpng decode to RGBA    %8.0f tiles/s\n", Tiles / p);
    std::printf("  cat of the files         %8.0f tiles/s\n", Tiles / c);
    // All three handle the same tiles, so a ratio of rates is the inverse ratio of times: 2 s for
    // ours and 1 s for libpng gives 500 against 1,000 tiles/s, or 0.50, just at the goal.
    std::printf("ratio ours / libpng %.2f (goal >= 0.5), ours / cat %.2f\n", p / o, c / o);
    return 0;
}
