// Decoding an S-57 cell written by GDAL (ogr2ogr from GeoJSON layers made
// here), beside `cat` of the same file and beside GDAL's
// `ogrinfo -ro -al -so` on it. Ratios ogrinfo / ours and ours / cat are
// printed; the goal is ogrinfo / ours >= 1. Then the cell loaded and every
// area triangulated as the chart's S-57 layer does on its first draw, beside
// the full `ogrinfo -ro -al` listing of the cell; the goal is within 2 x.

#include "Programs.h"
#include "support/Spread.h"

#include "charts/s57/S57Cell.h"
#include "charts/s57/S57Triangulation.h"
#include "logger/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr int Squares = 3000;       // depth areas, each ringed by four edges
constexpr int PointsPerEdge = 20;
constexpr int SoundingSets = 300;
constexpr int SoundingsPerSet = 100;

std::string write(const std::string& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder + "/" + name;
    std::ofstream(path) << text;
    return path;
}

std::string vectorFeature(int rcnm, int rcid, const std::string& extra, const std::string& geometry)
{
    return "{\"type\":\"Feature\",\"properties\":{\"RCNM\":" + std::to_string(rcnm) + ",\"RCID\":" +
           std::to_string(rcid) + ",\"RVER\":1,\"RUIN\":1" + extra + "},\"geometry\":" + geometry + "}";
}

std::string point(double x, double y)
{
    char text[96];
    std::snprintf(text, sizeof text, "{\"type\":\"Point\",\"coordinates\":[%.7f,%.7f]}", x, y);
    return text;
}

std::string collection(const std::vector<std::string>& features)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (size_t i = 0; i < features.size(); ++i)
        out += (i ? "," : "") + features[i];
    return out + "]}";
}

std::string makeCell(const std::string& folder)
{
    std::vector<std::string> isolated, connected, edges, depare, soundg;
    char text[256];
    for (int s = 0; s < SoundingSets; ++s) {
        std::string coords;
        for (int k = 0; k < SoundingsPerSet; ++k) {
            std::snprintf(text, sizeof text, "%s[%.6f,%.6f,%.1f]", k ? "," : "", 10 + s * 0.001, 50 + k * 0.0005,
                          5 + (k % 50) * 0.5);
            coords += text;
        }
        isolated.push_back(vectorFeature(110, s + 1, "", "{\"type\":\"MultiPoint\",\"coordinates\":[" + coords + "]}"));
        soundg.push_back("{\"type\":\"Feature\",\"properties\":{\"RCID\":" + std::to_string(s + 1) +
                         ",\"PRIM\":1,\"GRUP\":2,\"OBJL\":129,\"RVER\":1,\"AGEN\":550,\"FIDN\":" +
                         std::to_string(s + 1) + ",\"FIDS\":1,\"NAME_RCNM\":[110],\"NAME_RCID\":[" +
                         std::to_string(s + 1) + "],\"ORNT\":[255],\"USAG\":[255],\"MASK\":[255]},\"geometry\":null}");
    }
    int nodeId = 1, edgeId = 1;
    for (int q = 0; q < Squares; ++q) {
        const double x0 = 10 + (q % 60) * 0.01, y0 = 50 + (q / 60) * 0.01;
        const double cx[4] = {x0, x0 + 0.008, x0 + 0.008, x0};
        const double cy[4] = {y0, y0, y0 + 0.008, y0 + 0.008};
        const int firstNode = nodeId;
        for (int c = 0; c < 4; ++c)
            connected.push_back(vectorFeature(120, nodeId++, "", point(cx[c], cy[c])));
        std::string names = "[", ids = "[", ones = "[";
        for (int c = 0; c < 4; ++c) {
            const int from = firstNode + c, to = firstNode + (c + 1) % 4;
            std::string coords;
            for (int k = 1; k <= PointsPerEdge; ++k) {
                const double t = double(k) / (PointsPerEdge + 1);
                std::snprintf(text, sizeof text, "%s[%.7f,%.7f]", k > 1 ? "," : "",
                              cx[c] + (cx[(c + 1) % 4] - cx[c]) * t, cy[c] + (cy[(c + 1) % 4] - cy[c]) * t);
                coords += text;
            }
            const std::string nodes =
                ",\"NAME_RCNM_0\":120,\"NAME_RCID_0\":" + std::to_string(from) +
                ",\"ORNT_0\":255,\"USAG_0\":255,\"TOPI_0\":1,\"MASK_0\":255,\"NAME_RCNM_1\":120,\"NAME_RCID_1\":" +
                std::to_string(to) + ",\"ORNT_1\":255,\"USAG_1\":255,\"TOPI_1\":2,\"MASK_1\":255";
            edges.push_back(vectorFeature(130, edgeId, nodes,
                                          "{\"type\":\"LineString\",\"coordinates\":[" + coords + "]}"));
            names += std::string(c ? "," : "") + "130";
            ids += std::string(c ? "," : "") + std::to_string(edgeId);
            ones += std::string(c ? "," : "") + "1";
            ++edgeId;
        }
        const int fidn = 100000 + q;
        depare.push_back("{\"type\":\"Feature\",\"properties\":{\"RCID\":" + std::to_string(fidn) +
                         ",\"PRIM\":3,\"GRUP\":1,\"OBJL\":42,\"RVER\":1,\"AGEN\":550,\"FIDN\":" +
                         std::to_string(fidn) + ",\"FIDS\":1,\"NAME_RCNM\":" + names + "],\"NAME_RCID\":" + ids +
                         "],\"ORNT\":" + ones + "],\"USAG\":" + ones + "],\"MASK\":[2,2,2,2],\"DRVAL1\":" +
                         std::to_string(q % 30) + ".5,\"OBJNAM\":\"Area " + std::to_string(q) +
                         "\"},\"geometry\":null}");
    }
    const std::map<std::string, std::vector<std::string>> layers{{"IsolatedNode", isolated},
                                                                 {"ConnectedNode", connected},
                                                                 {"Edge", edges},
                                                                 {"DEPARE", depare},
                                                                 {"SOUNDG", soundg}};
    std::string vrt = "<OGRVRTDataSource>\n";
    for (const auto& [name, features] : layers) {
        const std::string file = write(folder, name + ".geojson", collection(features));
        vrt += " <OGRVRTLayer name=\"" + name + "\"><SrcDataSource>" + file + "</SrcDataSource><SrcLayer>" + name +
               "</SrcLayer></OGRVRTLayer>\n";
    }
    vrt += "</OGRVRTDataSource>\n";
    const std::string cell = folder + "/BENCH.000";
    if (chartsbench::timedRun("ogr2ogr", {"-f", "S57", cell, write(folder, "layers.vrt", vrt)}) < 0)
        return {};
    return cell;
}

} // namespace

int main()
{
    // The decoding's commentary is for a configured log; none is set up here.
    logger::withholdDefaultOutput();
    char pattern[] = "/tmp/halvorn-s57-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    const std::string cell = makeCell(folder);
    if (cell.empty())
        return 1;
    const auto bytes = std::filesystem::file_size(cell);

    size_t features = 0;
    std::vector<double> ours;
    for (int i = 0; i < 5; ++i) {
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
    std::vector<double> cat, gdal, gdalFull;
    for (int i = 0; i < 5; ++i) {
        cat.push_back(chartsbench::timedRun("cat", {cell}));
        gdal.push_back(chartsbench::timedRun("ogrinfo", {"-ro", "-al", "-so", cell}));
        gdalFull.push_back(chartsbench::timedRun("sh", {"-c", "ogrinfo -ro -al " + cell + " > /dev/null"}));
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    const double o = bench::spreadOf(ours).median, c = bench::spreadOf(cat).median, g = bench::spreadOf(gdal).median;
    std::printf("S-57 cell written by GDAL: %.1f MB, %zu features (%d areas of %d edges, %d sounding sets)\n",
                bytes / 1e6, features, Squares, 4, SoundingSets);
    std::printf("  decode + geometry + drawing order (ours)  %8.3f s median, %8.3f s minimum\n", o,
                bench::spreadOf(ours).minimum);
    std::printf("  cat of the file                           %8.3f s median\n", c);
    std::printf("  ogrinfo -ro -al -so                       %8.3f s median\n", g);
    std::printf("ratio ogrinfo / ours %.1f (goal >= 1), ours / cat %.1f\n", g / o, o / c);
    const double m = bench::spreadOf(meshed).median, full = bench::spreadOf(gdalFull).median;
    std::printf("  load + triangulation, %zu triangles (ours) %8.3f s median, %8.3f s minimum\n", triangles, m,
                bench::spreadOf(meshed).minimum);
    std::printf("  ogrinfo -ro -al                           %8.3f s median\n", full);
    std::printf("ratio ours / ogrinfo -ro -al %.2f (goal <= 2)\n", m / full);
    return 0;
}
