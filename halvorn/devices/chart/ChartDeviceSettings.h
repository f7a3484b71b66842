#pragma once
// The chart settings a chart device reads and writes itself: where the
// display is centred and how it is projected, the grid, the device the view
// follows and the marker and mosaicing switches, stored under the device's
// "chart_settings" node with the keys the project file uses.

#include "application/geodesy/ChartTypes.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QColor>

#include <string>

namespace gui {

enum EMapProjection : int { MercatorProjection = 0, UTMProjection = 1 };

struct ChartDeviceSettings {
    app::CLatLong displayOrigin{0.0, 0.0, 0.0};
    app::CLatLong originOffset{0.0, 0.0, 0.0};   // degrees, degrees, metres
    int displayProjection = MercatorProjection;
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
    bool updateOriginFromGps = false;

    // The display origin moved by the offset, without a range check.
    app::CLatLong effectiveDisplayOrigin() const;
    bool hasOriginOffset() const;

    // Writes the node "chart_settings" into the device node.
    void save(boost::property_tree::ptree& device) const;
    // Reads the node "chart_settings" when present; absent keys keep the defaults.
    void load(const boost::property_tree::ptree& device);
};

} // namespace gui
