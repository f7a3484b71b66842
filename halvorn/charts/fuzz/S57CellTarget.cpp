// Fuzz target: any bytes decoded as an S-57 cell, its geometry built and put
// in drawing order, and every built geometry walked.

#include "MemoryFile.h"

#include "charts/s57/S57Cell.h"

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
            for (const GeoPolyline& ring : *rings)
                sum += ring.size();
        }
        if (const auto* soundings = f->getSoundings())
            sum += soundings->size();
        if (f->getPrimitive() == 0)
            std::abort(); // the drawing order holds only drawable features
    }
    return sum == -1.0 ? 1 : 0;
}
