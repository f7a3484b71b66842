#pragma once
// The per-chart web-map record: whether the chart shows web-map tiles and
// which map type it asks for. Kept in the chart settings under "googlemaps".

#include <boost/property_tree/ptree_fwd.hpp>

struct GoogleMapsChartSettings {
    enum ETerrainType : int {};

    void clear();
    // Replaces the child "googlemaps" of the chart settings node.
    void save(boost::property_tree::ptree& chartSettings) const;
    // Keys that are missing or unreadable keep the current values.
    void load(const boost::property_tree::ptree& chartSettings);

    bool enabled = false;
    ETerrainType terrainType = ETerrainType(0);
};
