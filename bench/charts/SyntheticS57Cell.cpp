/*
 * Builds the cell in three stages: GeoJSON text for five layers is gathered in memory, each layer
 * goes to its own file, and a VRT file listing them is handed to ogr2ogr, which writes the S-57
 * cell. Depth areas and soundings have a null geometry and point by record number at edges and
 * isolated nodes, while edges point at connected nodes. The numbers given out in the loops must
 * therefore agree between the layers.
 */
#include "SyntheticS57Cell.h"

#include "Programs.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace chartsbench {

namespace {

std::string write(const std::string& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // ogr2ogr reads it.
    std::ofstream(path) << text;
    return path;
}

// The extra text lands straight after the RUIN value, so it must be empty or begin with a comma.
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

} // namespace

std::string writeSyntheticCell(const std::string& folder)
{
    std::vector<std::string> isolated, connected, edges, depare, soundg;
    char text[256];
    for (int s = 0; s < SoundingSets; ++s) {
        std::string coords;
        for (int k = 0; k < SoundingsPerSet; ++k) {
            // The third value climbs from 5.0 to 29.5 and starts again: k = 49 gives 29.5, k = 50
            // gives 5.0.
            std::snprintf(text, sizeof text, "%s[%.6f,%.6f,%.1f]", k ? "," : "", 10 + s * 0.001, 50 + k * 0.0005,
                          5 + (k % 50) * 0.5);
            coords += text;
        }
        isolated.push_back(vectorFeature(110, s + 1, "", "{\"type\":\"MultiPoint\",\"coordinates\":[" + coords + "]}"));
        // NAME_RCID must equal the RCID of the isolated node just added, s + 1, as that link is
        // the sounding's only way to its positions.
        soundg.push_back("{\"type\":\"Feature\",\"properties\":{\"RCID\":" + std::to_string(s + 1) +
                         ",\"PRIM\":1,\"GRUP\":2,\"OBJL\":129,\"RVER\":1,\"AGEN\":550,\"FIDN\":" +
                         std::to_string(s + 1) + ",\"FIDS\":1,\"NAME_RCNM\":[110],\"NAME_RCID\":[" +
                         std::to_string(s + 1) + "],\"ORNT\":[255],\"USAG\":[255],\"MASK\":[255]},\"geometry\":null}");
    }
    int nodeId = 1, edgeId = 1;
    for (int q = 0; q < Squares; ++q) {
        // Integer division starts a new row every 60 squares: q = 61 gives x0 = 10.01 and y0 =
        // 50.01. Sides of 0.008 in steps of 0.01 leave gaps, so neighbours share no corner or
        // edge.
        const double x0 = 10 + (q % 60) * 0.01, y0 = 50 + (q / 60) * 0.01;
        const double cx[4] = {x0, x0 + 0.008, x0 + 0.008, x0};
        const double cy[4] = {y0, y0, y0 + 0.008, y0 + 0.008};
        const int firstNode = nodeId;
        for (int c = 0; c < 4; ++c)
            connected.push_back(vectorFeature(120, nodeId++, "", point(cx[c], cy[c])));
        std::string names = "[", ids = "[", ones = "[";
        for (int c = 0; c < 4; ++c) {
            // The remainder closes the ring: the first square's edges join nodes 1-2, 2-3, 3-4 and
            // 4-1.
            const int from = firstNode + c, to = firstNode + (c + 1) % 4;
            std::string coords;
            for (int k = 1; k <= PointsPerEdge; ++k) {
                // Only inner points are listed, from t = 1/21 to 20/21 for 20 points; the corners
                // come in through the edge's two node references.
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
        // Counting from 100000 keeps these numbers clear of the soundings' 1 to 300, which share
        // the same AGEN and FIDS.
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
    // The layer list is written while the arguments are built, so it exists before the program
    // starts.
    if (chartsbench::timedRun("ogr2ogr", {"-f", "S57", cell, write(folder, "layers.vrt", vrt)}) < 0)
        return {};
    return cell;
}

} // namespace chartsbench
