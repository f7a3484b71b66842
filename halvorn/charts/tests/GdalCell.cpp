/*
 * Makes an S-57 cell with GDAL's command line tools and turns what they read back from it into
 * plain data. On the way in, each layer goes to its own GeoJSON file, and a VRT gathers those
 * files into the single source that ogr2ogr takes. On the way out, the report printed by ogrinfo
 * is split by line prefixes, and its WKT can be broken into numbers. A tool that is absent or
 * fails marks the running test as failed, but control still returns to the caller.
 */
#include "GdalCell.h"

#include "ProjTool.h"
#include "support/ChildProgram.h"
#include "support/ProgramOnPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace chartstest {

namespace {
std::string run(const std::string& name, const std::vector<std::string>& args)
{
    const std::string program = testsupport::programOnPath(name);
    EXPECT_FALSE(program.empty()) << name << " (GDAL, package gdal-bin) is needed";
    if (program.empty())
        return {};
    testsupport::ChildProgram child(program, args);
    const auto status = child.finish(std::chrono::seconds(60));
    EXPECT_TRUE(status.has_value() && *status == 0) << name << ": " << child.err();
    return child.out();
}
} // namespace

std::string writeCellWithGdal(const TempFolder& folder, const std::map<std::string, std::string>& layers)
{
    std::string vrt = "<OGRVRTDataSource>\n";
    for (const auto& [layer, json] : layers) {
        const std::string file = folder.write(layer + ".geojson", json);
        // The collection's source layer is asked for by the file's base name, so the file name and
        // the layer name must stay the same.
        vrt += " <OGRVRTLayer name=\"" + layer + "\"><SrcDataSource>" + file + "</SrcDataSource><SrcLayer>" + layer +
               "</SrcLayer></OGRVRTLayer>\n";
    }
    vrt += "</OGRVRTDataSource>\n";
    const std::string source = folder.write("layers.vrt", vrt);
    const std::string cell = folder.path() + "/GDALCELL.000";
    run("ogr2ogr", {"-f", "S57", cell, source});
    return cell;
}

std::map<std::string, OgrLayer> readWithOgrinfo(const std::string& cellPath)
{
    std::map<std::string, OgrLayer> layers;
    OgrLayer* current = nullptr;
    std::istringstream lines(run("ogrinfo", {"-ro", "-al", cellPath}));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Layer name: ", 0) == 0) {
            // The pointer stays valid while later layers are added, because a std::map does not
            // move its entries.
            current = &layers[line.substr(12)];
        } else if (current && line.rfind("Feature Count: ", 0) == 0) {
            current->featureCount = std::strtoul(line.c_str() + 15, nullptr, 10);
        } else if (current && line.rfind("  ", 0) == 0) {
            const std::string text = line.substr(2);
            // Attribute lines are indented too, so only a line that starts with a geometry keyword
            // and a space is kept.
            for (const char* kind : {"POINT", "MULTIPOINT", "LINESTRING", "POLYGON", "MULTILINESTRING"}) {
                if (text.rfind(std::string(kind) + " ", 0) == 0) {
                    current->geometries.push_back(text);
                    break;
                }
            }
        }
    }
    return layers;
}

std::vector<std::vector<double>> wktParts(const std::string& wkt)
{
    std::vector<std::vector<double>> parts;
    std::vector<double>* part = nullptr;
    int depth = 0;
    const char* p = wkt.c_str();
    while (*p) {
        if (*p == '(') {
            ++depth;
            parts.emplace_back();
            // Taken anew after each emplace_back, which may move the lists. "POLYGON ((0 0,1 0),(2
            // 2,3 2))" opens three lists, the first of them empty.
            part = &parts.back();
            ++p;
        } else if (*p == ')') {
            --depth;
            ++p;
        } else if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            // strtod takes in an exponent as well, so 1e-05 stays one number.
            const double v = std::strtod(p, &end);
            if (part)
                part->push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    // Outer brackets that only group others hold no numbers.
    std::vector<std::vector<double>> filled;
    for (auto& q : parts) {
        if (!q.empty())
            filled.push_back(std::move(q));
    }
    return filled;
}

} // namespace chartstest
