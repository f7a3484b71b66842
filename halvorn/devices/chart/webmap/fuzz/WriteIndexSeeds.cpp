// Writes the seed inputs of the web-map cache index target: caches laid out
// as the web-map services write their tiles (tileCachePath), tiles fresh and
// six months old, with stray files and links.
//
//   webmap_fuzz_write_index_seeds <cache_index corpus folder>

#include "CacheIndexInput.h"

#include "devices/chart/webmap/WebMapTiles.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A tile's name below the cache folder, as the services save it.
std::string tileName(int x, int y, int zoom, int mapType)
{
    const QString path = gui::tileCachePath(QStringLiteral("/cache"), x, y, zoom, mapType);
    return path.mid(7).toStdString();
}

void write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& input)
{
    std::ofstream(folder + "/seed-" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: webmap_fuzz_write_index_seeds <cache_index corpus folder>\n");
        return 2;
    }
    const std::string corpus = argv[1];
    using namespace webmapfuzz;
    std::vector<uint8_t> fresh;
    appendHeader(fresh, 4096, 1500);
    for (int i = 0; i < 6; ++i)
        appendEntry(fresh, File, tileName(130990 + i, 87350, 18, i % 3), static_cast<uint8_t>(i * 5), 900 + 37 * i);
    write(corpus, "fresh-tiles", fresh);

    std::vector<uint8_t> aged;
    appendHeader(aged, 100, 800);
    appendEntry(aged, File, tileName(1, 2, 3, 0), 0, 700);
    appendEntry(aged, File, tileName(1, 3, 3, 0), 100, 700);   // 200 days: deleted at start
    appendEntry(aged, File, tileName(2, 2, 3, 1), 60, 500);
    appendEntry(aged, File, "notes.txt", 200, 30);
    write(corpus, "aged-tiles-and-a-stray-file", aged);

    std::vector<uint8_t> links;
    appendHeader(links, 64, 300);
    appendEntry(links, Folder, "18/1023", 0, 0);
    appendEntry(links, LinkToFile, "18/1023/old.png", 0, 0);
    appendEntry(links, LinkToFolder, "17", 0, 0);
    appendEntry(links, File, tileName(5, 5, 18, 2), 1, 1200);
    write(corpus, "links-out-of-the-cache", links);
    return 0;
}
