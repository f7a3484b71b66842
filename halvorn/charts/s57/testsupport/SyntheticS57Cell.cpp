/*
 * Builds an S-57 cell by writing its records as GeoJSON text and letting ogr2ogr convert them.
 * Geometry comes first: sounding sets become isolated nodes, and each box becomes connected nodes
 * and edges with running ids. Feature records carry no geometry and point at those ids instead, so
 * a ring has to exist before the feature that uses it. Each layer goes to its own file, a VRT file
 * ties them together, and ogr2ogr reads that VRT. The exchange set adds a catalogue once the cell
 * has been written.
 */
#include "charts/s57/testsupport/SyntheticS57Cell.h"

#include "support/ProgramOnPath.h"

#include "S57FixtureCell.h"
#include "support/ChildProgram.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace chartstest {

namespace {

std::string write(const std::string& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder + "/" + name;
    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // another program can read it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A spatial record: rcnm tells its kind (110 isolated node, 120 connected node, 130 edge) and rcid
// is its number within that kind. `extra` is either empty or starts with a comma.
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

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

std::string collection(const std::vector<std::string>& features)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (size_t i = 0; i < features.size(); ++i)
        out += (i ? "," : "") + features[i];
    return out + "]}";
}

// The connected nodes and edges of the cell, each box ringed by four edges of
// its own, anticlockwise from its south-west corner.
struct Rings {
    // Both counters run on across calls, which keeps ids unique in the cell: the first box takes
    // nodes and edges 1 to 4, the second 5 to 8.
    std::vector<std::string> nodes, edges;
    int nextNode = 1, nextEdge = 1;

    // The ids of the box's south, east, north and west edges.
    std::vector<int> ring(const CellBox& box, int pointsPerEdge)
    {
        const double cx[4] = {box.west, box.east, box.east, box.west};
        const double cy[4] = {box.south, box.south, box.north, box.north};
        const int firstNode = nextNode;
        for (int c = 0; c < 4; ++c)
            nodes.push_back(vectorFeature(120, nextNode++, "", point(cx[c], cy[c])));
        std::vector<int> ids;
        char text[96];
        for (int c = 0; c < 4; ++c) {
            // The fourth edge returns to the first corner: with firstNode 5 the edges run 5-6,
            // 6-7, 7-8 and 8-5.
            const int from = firstNode + c, to = firstNode + (c + 1) % 4;
            std::string coords;
            for (int k = 1; k <= pointsPerEdge; ++k) {
                // Only points between the corners are listed, as the corners are node records of
                // their own. With 3 points per edge, t is 0.25, 0.5 and 0.75.
                const double t = double(k) / (pointsPerEdge + 1);
                std::snprintf(text, sizeof text, "%s[%.7f,%.7f]", k > 1 ? "," : "",
                              cx[c] + (cx[(c + 1) % 4] - cx[c]) * t, cy[c] + (cy[(c + 1) % 4] - cy[c]) * t);
                coords += text;
            }
            // Entry 0 is the begin node (TOPI 1) and entry 1 the end node (TOPI 2); 255 stands for
            // null in the fields that do not apply to a node pointer.
            const std::string ends =
                ",\"NAME_RCNM_0\":120,\"NAME_RCID_0\":" + std::to_string(from) +
                ",\"ORNT_0\":255,\"USAG_0\":255,\"TOPI_0\":1,\"MASK_0\":255,\"NAME_RCNM_1\":120,\"NAME_RCID_1\":" +
                std::to_string(to) + ",\"ORNT_1\":255,\"USAG_1\":255,\"TOPI_1\":2,\"MASK_1\":255";
            edges.push_back(vectorFeature(130, nextEdge, ends,
                                          "{\"type\":\"LineString\",\"coordinates\":[" + coords + "]}"));
            ids.push_back(nextEdge++);
        }
        return ids;
    }
};

// A feature record pointing at its edges, all forward and exterior; `attributes` starts with a comma.
std::string featureRecord(int fidn, int prim, int grup, int objl, const std::vector<int>& edges, int usage, int mask,
                          const std::string& attributes)
{
    // Five parallel lists, one entry per edge: position i in each describes the same pointer, so
    // they must grow together.
    std::string names = "[", ids = "[", ornt = "[", usag = "[", masks = "[";
    for (size_t i = 0; i < edges.size(); ++i) {
        const std::string comma = i ? "," : "";
        names += comma + "130";
        ids += comma + std::to_string(edges[i]);
        ornt += comma + "1";
        usag += comma + std::to_string(usage);
        masks += comma + std::to_string(mask);
    }
    return "{\"type\":\"Feature\",\"properties\":{\"RCID\":" + std::to_string(fidn) + ",\"PRIM\":" +
           std::to_string(prim) + ",\"GRUP\":" + std::to_string(grup) + ",\"OBJL\":" + std::to_string(objl) +
           ",\"RVER\":1,\"AGEN\":550,\"FIDN\":" + std::to_string(fidn) + ",\"FIDS\":1,\"NAME_RCNM\":" + names +
           "],\"NAME_RCID\":" + ids + "],\"ORNT\":" + ornt + "],\"USAG\":" + usag + "],\"MASK\":" + masks + "]" +
           attributes + "},\"geometry\":null}";
}

} // namespace

CellBox SyntheticCellLayout::depthArea(int q) const
{
    // Areas fill a row eastwards, then start the next row to the north. With the default layout,
    // area 61 is column 1 of row 1, from 10.01 E, 50.01 N to 10.018 E, 50.018 N.
    const double x0 = west + (q % across) * spacingLon, y0 = south + (q / across) * spacingLat;
    return {x0, y0, x0 + 0.8 * spacingLon, y0 + 0.8 * spacingLat};
}

CellBox SyntheticCellLayout::landArea() const
{
    // One row above the grid, as wide as the row below it: by default it starts at 50.5 N and ends
    // at 10.598 E, level with the east edge of column 59.
    const double y0 = south + rows() * spacingLat;
    return {west, y0, west + (across - 0.2) * spacingLon, y0 + 0.8 * spacingLat};
}

std::string writeSyntheticCell(const std::string& folder, const SyntheticCellLayout& layout, std::string* error)
{
    std::vector<std::string> isolated, depare, soundg, lndare, coalne;
    char text[256];
    for (int s = 0; s < layout.soundingSets; ++s) {
        std::string coords;
        for (int k = 0; k < layout.soundingsPerSet; ++k) {
            // Longitude, latitude and depth. Depths climb from 5.0 to 29.5 in steps of 0.5 and
            // start again after 50 soundings.
            std::snprintf(text, sizeof text, "%s[%.6f,%.6f,%.1f]", k ? "," : "", layout.west + s * layout.spacingLon / 10,
                          layout.south + k * layout.spacingLat / 20, 5 + (k % 50) * 0.5);
            coords += text;
        }
        isolated.push_back(vectorFeature(110, s + 1, "", "{\"type\":\"MultiPoint\",\"coordinates\":[" + coords + "]}"));
        // The feature shares its number with the isolated node it points at; numbers start at 1.
        soundg.push_back("{\"type\":\"Feature\",\"properties\":{\"RCID\":" + std::to_string(s + 1) +
                         ",\"PRIM\":1,\"GRUP\":2,\"OBJL\":129,\"RVER\":1,\"AGEN\":550,\"FIDN\":" +
                         std::to_string(s + 1) + ",\"FIDS\":1,\"NAME_RCNM\":[110],\"NAME_RCID\":[" +
                         std::to_string(s + 1) + "],\"ORNT\":[255],\"USAG\":[255],\"MASK\":[255]},\"geometry\":null}");
    }
    Rings rings;
    for (int q = 0; q < layout.squares; ++q) {
        const std::vector<int> edges = rings.ring(layout.depthArea(q), layout.pointsPerEdge);
        std::string depths = ",\"DRVAL1\":" + number(layout.shoalDepth(q));
        // An unbounded area leaves DRVAL2 out altogether instead of writing the 0 that deepDepth
        // returns.
        if (layout.bounded)
            depths += ",\"DRVAL2\":" + number(layout.deepDepth(q));
        // Feature numbers start at 100000 here and at 200000 for land, which keeps them apart from
        // the sounding sets as long as there are fewer than 100000 sets and no more than 100000
        // areas.
        depare.push_back(featureRecord(100000 + q, 3, 1, 42, edges, 1, 2,
                                       depths + ",\"OBJNAM\":\"Area " + std::to_string(q) + "\""));
    }
    if (layout.land) {
        const std::vector<int> edges = rings.ring(layout.landArea(), layout.pointsPerEdge);
        lndare.push_back(featureRecord(200000, 3, 1, 71, edges, 1, 2, ""));
        // The coastline points at the land area's own south edge, so both features share one edge
        // record and no second geometry is made.
        coalne.push_back(featureRecord(200001, 2, 2, 30, {edges[0]}, 255, 255, ""));
    }
    std::map<std::string, std::vector<std::string>> layers{{"IsolatedNode", isolated},
                                                           {"ConnectedNode", rings.nodes},
                                                           {"Edge", rings.edges},
                                                           {"DEPARE", depare},
                                                           {"SOUNDG", soundg}};
    if (layout.land) {
        layers["LNDARE"] = lndare;
        layers["COALNE"] = coalne;
    }
    std::string vrt = "<OGRVRTDataSource>\n";
    for (const auto& [name, features] : layers) {
        // The file's base name and SrcLayer are the same string on purpose: the collection has no
        // name of its own, so GDAL names its layer after the file.
        const std::string file = write(folder, name + ".geojson", collection(features));
        vrt += " <OGRVRTLayer name=\"" + name + "\"><SrcDataSource>" + file + "</SrcDataSource><SrcLayer>" + name +
               "</SrcLayer></OGRVRTLayer>\n";
    }
    vrt += "</OGRVRTDataSource>\n";
    const std::string cell = folder + "/" + layout.name + ".000";
    const std::string ogr2ogr = testsupport::programOnPath("ogr2ogr");
    // By now the GeoJSON files are in the folder, and they stay there when the program is missing.
    if (ogr2ogr.empty()) {
        if (error)
            *error = "ogr2ogr (GDAL, package gdal-bin) is not installed";
        return {};
    }
    // ogr2ogr takes the target before the source. The VRT is written while the arguments are
    // built, hence before the program starts.
    testsupport::ChildProgram child(ogr2ogr, {"-f", "S57", cell, write(folder, "layers.vrt", vrt)});
    const auto status = child.finish(std::chrono::minutes(10));
    if (!status || *status != 0) {
        if (error)
            *error = "ogr2ogr failed: " + child.err();
        return {};
    }
    return cell;
}

SyntheticExchangeSet writeSyntheticExchangeSet(const std::string& folder, const SyntheticCellLayout& layout)
{
    SyntheticExchangeSet set;
    set.cell = writeSyntheticCell(folder, layout, &set.error);
    // Without a cell there is no catalogue either; both paths stay empty and `error` holds the
    // reason.
    if (set.cell.empty())
        return set;
    // Bounds go in as south, west, north, east. They span whole spacings, so they reach slightly
    // past the last area: 10.6 E against 10.598 E by default.
    set.catalogue = write(folder, "CATALOG.031",
                          S57FixtureCell::catalogue({S57FixtureCell::catalogueEntry(
                              layout.name + ".000", layout.south, layout.west, layout.north(), layout.east())}));
    return set;
}

} // namespace chartstest
