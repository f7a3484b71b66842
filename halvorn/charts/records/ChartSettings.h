#pragma once
// The settings record of a chart device: the raster charts it shows, where
// the display is centred and how it is projected, the grid, the device the
// view follows, the mosaicing and marker-table switches, the survey lanes and
// the web-map switch. Saved as the node "chart_settings" of the device's
// settings; the two older forms of that node (markers kept with the chart, a
// single chart with its keys in the node itself) still load. GUI thread only.

#include "charts/geodesy/LatLong.h"
#include "charts/records/ChartData.h"
#include "charts/records/GoogleMapsChartSettings.h"
#include "charts/records/LanesMatrixSettings.h"

#include <QColor>
#include <QSizeF>

#include <boost/property_tree/ptree_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace app {
class ProjectSettings;
}

enum EMapProjection : int { WebMercatorProjection = 0, UTMProjection = 1 };

class ChartSettings {
public:
    ChartSettings();

    GoogleMapsChartSettings googleMaps;
    std::vector<std::shared_ptr<BaseChartData>> charts;
    CLatLong displayOrigin;
    CLatLong originOffset;   // degrees, degrees, metres
    int displayProjection = WebMercatorProjection;
    bool rasterOn = true;
    bool markersOn = true;
    bool gridLinesOn = true;
    int gridLinesCount = 5;
    QColor gridLinesColour{200, 200, 200};
    bool gridScaleOn = true;
    QColor gridScaleColour{200, 200, 200};
    QColor defaultTextColour{176, 176, 176};
    int targetId = -1;
    int targetType = 0;
    std::string name;
    bool mosaicing = false;
    bool mosaicingCalderwyn = true;
    bool markersTableShow = false;
    bool markersTableShowTime = false;
    bool markersTableShowDepth = false;
    bool markersTableShowId = false;
    LanesMatrixSettings lanesMatrix;
    bool updateOriginFromGps = false;
    // Not stored; set before load, setLanesMatrix or getChartExtent.
    std::shared_ptr<app::ProjectSettings> project;

    // Writes the node "chart_settings" into the parent.
    void save(boost::property_tree::ptree& parent) const;
    // Reads "chart_settings" from the parent; nothing changes when it is absent.
    void load(const boost::property_tree::ptree& parent);

    // Append an updated copy of the chart.
    void addRasterChart(const RasterChartData& chart);
    void addWorldFileChart(const WorldFileData& chart);

    // Enters the path of every chart picture, children included, under the
    // dotted tree path of its "raster" value below prefix.
    void collectChartFiles(std::map<std::string, std::string>& files, const std::string& prefix) const;

    // The display origin moved by the offset, without a range check.
    CLatLong effectiveDisplayOrigin() const;
    // The size of the area around the display origin that the charts cover;
    // 250 for a side no chart gives.
    QSizeF getChartExtent() const;

    // Stores the lanes and hands their area to the project.
    void setLanesMatrix(const LanesMatrixSettings& lanes);

    // The display-origin keys as both the writer and the reader build them.
    static const std::string displayOriginLatKey;
    static const std::string displayOriginLongKey;

private:
    void loadOlderSingleChart(const boost::property_tree::ptree& node);
    int projectEllipsoid() const;
};
