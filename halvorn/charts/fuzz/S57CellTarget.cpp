// Fuzz target: any bytes decoded as an S-57 cell, its geometry built and put
// in drawing order, every built geometry walked and every area triangulated
// as the chart draws it.

#include "MemoryFile.h"

#include "charts/s57/S57Cell.h"
#include "charts/s57/S57Triangulation.h"

#include <cmath>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile input(data, size);
    S57Cell cell(input.path(), GeoBounds(0, 0, 1, 1), "FUZZ");
    if (!cell.decode())
        return 0;
    cell.buildFeatures();
    double sum = 0;
    for (const S57::Feature* f : cell.getFeatureList()) {
        if (const GeoPolyline* line = f->getLineGeometry()) {
            for (size_t i = 0; i < line->size(); ++i)
                sum += line->point(i).x + (line->flag(i) ? 1 : 0);
        }
        if (const auto* rings = f->getAreaGeometry()) {
            if (rings->empty())
                std::abort();
            std::vector<std::vector<GeoPoint>> points;
            for (const GeoPolyline& ring : *rings) {
                sum += ring.size();
                points.emplace_back();
                for (size_t i = 0; i < ring.size(); ++i)
                    points.back().push_back(ring.point(i));
            }
            const std::vector<float> triangles = S57::triangulate(points);
            if (triangles.size() % 9 != 0)
                std::abort();
            for (float v : triangles)
                sum += std::isfinite(v) ? 0.0 : 1.0;
        }
        if (const auto* soundings = f->getSoundings())
            sum += soundings->size();
        if (f->getPrimitive() == 0)
            std::abort(); // the drawing order holds only drawable features
    }
    return sum == -1.0 ? 1 : 0;
}
