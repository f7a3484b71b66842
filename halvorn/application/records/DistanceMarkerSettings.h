#pragma once
// The distance-marker tool's options: colours and positions of the set point
// and of the marker, whether the marker follows a sensor, its width and whether
// it is drawn inverted.

#include "application/geodesy/ChartTypes.h"

#include <QColor>
#include <QMetaType>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

namespace devset {

using CV3 = app::Vec3;

// "x y z" with six significant digits each; reading takes exactly three numbers.
std::string pointText(const CV3& point);
bool pointFromText(const std::string& text, CV3& point);

struct DistanceMarkerSettings {
    static constexpr const char* kNodeName = "distance_marker_settings";

    QColor setPointColour{Qt::red};
    CV3 setPointPosition{0.0, 0.5, 0.0};
    QColor markerColour{Qt::yellow};
    CV3 markerPosition{0.0, 1.0, 0.0};
    bool sensorEnabled = false;
    double width = 1.0;
    bool inverted = false;

    void save(boost::property_tree::ptree& parent) const;
    void load(const boost::property_tree::ptree& parent);
};

} // namespace devset

Q_DECLARE_METATYPE(devset::DistanceMarkerSettings)
