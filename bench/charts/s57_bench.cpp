// Decoding an S-57 cell written by GDAL (ogr2ogr from GeoJSON layers made
// here), beside `cat` of the same file and beside GDAL's own decode through
// its C API in this process (every feature of every layer read with its
// geometry; built in when GDAL's development files are there), the two
// alternating nine times. Ratios GDAL / ours and ours / cat are printed,
// with both feature counts; the goal is GDAL / ours >= 1. Then the cell
// loaded and every area triangulated as the chart's S-57 layer does on its
// first draw, beside the full `ogrinfo -ro -al` listing of the cell; the
// goal is within 2 x.

#include "GdalS57Reference.h"
#include "Programs.h"
#include "support/Spread.h"

#include "charts/s57/S57Cell.h"
#include "charts/s57/S57Triangulation.h"
#include "charts/s57/testsupport/SyntheticS57Cell.h"
#include "logger/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>


int main()
{
    // The decoding's commentary is for a configured log; none is set up here.
    logger::withholdDefaultOutput();
    char pattern[] = "/tmp/halvorn-s57-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    const chartstest::SyntheticCellLayout layout;
    std::string failed;
    const std::string cell = chartstest::writeSyntheticCell(folder, layout, &failed);
    if (cell.empty()) {
        std::fprintf(stderr, "%s\n", failed.c_str());
        return 1;
    }
    const auto bytes = std::filesystem::file_size(cell);

    // Ours and GDAL's decodes alternate, so that the machine's load falls
    // on both alike.
    chartsbench::prepareGdal();
    chartsbench::GdalDecode byGdal;
    std::vector<double> gdal;
    size_t features = 0;
    std::vector<double> ours;
    for (int i = 0; i < 9; ++i) {
        if (chartsbench::haveGdal()) {
            const auto started = std::chrono::steady_clock::now();
            byGdal = chartsbench::decodeWithGdal(cell);
            gdal.push_back(bench::secondsSince(started));
            if (!byGdal.ok) {
                std::fprintf(stderr, "GDAL could not open the cell\n");
                return 1;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        S57Cell decoded(cell, GeoBounds(), "BENCH");
        if (!decoded.decode()) {
            std::fprintf(stderr, "decoding failed: %s\n", decoded.errorText().c_str());
            return 1;
        }
        decoded.buildFeatures();
        ours.push_back(bench::secondsSince(start));
        features = decoded.getFeatureList().size();
    }
    std::vector<double> meshed;
    size_t triangles = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        S57Cell decoded(cell, GeoBounds(), "BENCH");
        if (!decoded.decode())
            return 1;
        decoded.buildFeatures();
        triangles = 0;
        for (const S57::Feature* f : decoded.getFeatureList()) {
            const auto* rings = f->getAreaGeometry();
            if (!rings)
                continue;
            std::vector<std::vector<GeoPoint>> points;
            for (const GeoPolyline& ring : *rings) {
                points.emplace_back();
                for (size_t k = 0; k < ring.size(); ++k)
                    points.back().push_back(ring.point(k));
            }
            triangles += S57::triangulate(points).size() / 9;
        }
        meshed.push_back(bench::secondsSince(start));
    }
    std::vector<double> cat, gdalFull;
    for (int i = 0; i < 5; ++i) {
        cat.push_back(chartsbench::timedRun("cat", {cell}));
        gdalFull.push_back(chartsbench::timedRun("sh", {"-c", "ogrinfo -ro -al " + cell + " > /dev/null"}));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    const double o = bench::spreadOf(ours).median, c = bench::spreadOf(cat).median, g = bench::spreadOf(gdal).median;
    std::printf("S-57 cell written by GDAL: %.1f MB, %zu features (%d areas of %d edges, %d sounding sets)\n",
                bytes / 1e6, features, layout.squares, 4, layout.soundingSets);
    std::printf("  decode + geometry + drawing order (ours)  %8.3f s median, %8.3f s minimum\n", o,
                bench::spreadOf(ours).minimum);
    std::printf("  cat of the file                           %8.3f s median\n", c);
    if (chartsbench::haveGdal()) {
        std::printf("  GDAL %s C API, every feature + geometry %8.3f s median, %8.3f s minimum\n",
                    chartsbench::gdalVersion().c_str(), g, bench::spreadOf(gdal).minimum);
        std::printf("  features: ours %zu, GDAL %zu (%zu with geometry)\n", features, byGdal.features,
                    byGdal.withGeometry);
        std::printf("ratio GDAL / ours %.2f (goal >= 1), ours / cat %.1f\n", g / o, o / c);
    } else {
        std::printf("GDAL's development files were not there at build time: no decode reference; ours / cat %.1f\n",
                    o / c);
    }
    const double m = bench::spreadOf(meshed).median, full = bench::spreadOf(gdalFull).median;
    std::printf("  load + triangulation, %zu triangles (ours) %8.3f s median, %8.3f s minimum\n", triangles, m,
                bench::spreadOf(meshed).minimum);
    std::printf("  ogrinfo -ro -al                           %8.3f s median\n", full);
    std::printf("ratio ours / ogrinfo -ro -al %.2f (goal <= 2)\n", m / full);
    return 0;
}
