/*
 * Counts an S-57 cell's features, and those with a geometry, through GDAL's C API; without
 * HALVORN_BENCH_HAVE_GDAL the same functions still link and report GDAL as absent.
 */
#include "GdalS57Reference.h"

#ifdef HALVORN_BENCH_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#endif

namespace chartsbench {

#ifdef HALVORN_BENCH_HAVE_GDAL

bool haveGdal()
{
    return true;
}

std::string gdalVersion()
{
    return GDALVersionInfo("RELEASE_NAME");
}

void prepareGdal()
{
    GDALAllRegister();
}

GdalDecode decodeWithGdal(const std::string& cell)
{
    GdalDecode result;
    // The null-ended list lets only the S57 driver try the file, and prepareGdal must have
    // registered it first.
    const char* const drivers[] = {"S57", nullptr};
    GDALDatasetH dataset = GDALOpenEx(cell.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (dataset == nullptr)
        return result;
    const int layers = GDALDatasetGetLayerCount(dataset);
    for (int i = 0; i < layers; ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset, i);
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            ++result.features;
            if (OGR_F_GetGeometryRef(feature) != nullptr)
                ++result.withGeometry;
            // A feature read from a layer belongs to the caller, whereas its geometry is only
            // borrowed from it.
            OGR_F_Destroy(feature);
        }
    }
    GDALClose(dataset);
    result.ok = true;
    return result;
}

#else

bool haveGdal()
{
    return false;
}

std::string gdalVersion()
{
    return {};
}

void prepareGdal() {}

GdalDecode decodeWithGdal(const std::string&)
{
    return {};
}

#endif

} // namespace chartsbench
