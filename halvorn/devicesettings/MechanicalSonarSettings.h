#pragma once
// What a mechanical scanning sonar keeps in the project: its connection, how its
// position is referenced, its geo-reference markers, the head parameter block,
// reference sources and offsets, the acoustic-zoom window and display flags.

#include "devicesettings/HeadParameters.h"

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

struct DeviceMechanicalSonarSettings {
    static constexpr const char* kNodeName = "device_mechanical_sonar_settings";
    static constexpr const char* kMarkerPrefix = "georef_marker_";
    // A project asking for more markers than this is not believed.
    static constexpr std::uint32_t kMaxGeoRefMarkers = 64;

    enum EPositionReference : std::int32_t { eMobile = 0, eFixed = 1, eMarkers = 2 };

    std::uint32_t connectionType = 1;   // 0 localhost, 1 serial, 2 hub
    std::string port;
    std::int32_t baudRate = 115200;
    bool screenLock = true;
    bool zoomOn = false;
    EPositionReference positionReference = eMobile;
    std::int32_t resolution = 2;
    app::CLatLong fixedPosition;
    std::vector<GeoRefMarkerSettings> markers{2};
    app::CLatLong markersFixedPosition;
    ParamsBInfo head;
    std::string headingSource;
    std::string gpsSource = "None";
    std::string sosSource = "Environmental";
    std::uint32_t modemSource = 0;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float zOffset = 0.0f;
    std::string name;
    ZoomParamsInfo zoom;
    bool northUp = false;

    // Adds the settings node and, beside it, one node per marker.
    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
