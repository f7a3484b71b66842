#pragma once
// What a mechanical scanning sonar keeps in the project: its connection, how its
// position is referenced, its geo-reference markers, the head parameter block,
// reference sources and offsets, the acoustic-zoom window and display flags.

#include "devicesettings/V4HeadSettings.h"

#include "application/geodesy/ChartTypes.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace devset {

struct GeoRefMarkerSettings {
    bool active = true;
    double offsetX = 0.0;
    double offsetY = 0.0;
    app::CLatLong position;   // only latitude and longitude are stored

    void save(boost::property_tree::ptree& markerNode) const;
    // The position is taken only when it is a valid one.
    void load(const boost::property_tree::ptree& markerNode);
};

struct DeviceMechanicalSonarSettings : V4HeadSettings {
    static constexpr const char* kNodeName = "device_mechanical_sonar_settings";
    static constexpr const char* kMarkerPrefix = "georef_marker_";
    // A project asking for more markers than this is not believed.
    static constexpr std::uint32_t kMaxGeoRefMarkers = 64;

    enum EPositionReference : std::int32_t { eMobile = 0, eFixed = 1, eMarkers = 2 };

    // connectionType: 0 localhost, 1 serial, 2 hub
    bool zoomOn = false;
    EPositionReference positionReference = eMobile;
    std::vector<GeoRefMarkerSettings> markers{2};
    app::CLatLong markersFixedPosition;
    std::string headingSource;
    ZoomParamsInfo zoom;
    bool northUp = false;

    // Adds the settings node and, beside it, one node per marker.
    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
