/*
 * Stores the web-map switch and the map type as a child of the chart settings node and reads them
 * back; ChartSettings calls both from its own save() and load().
 */
#include "charts/records/GoogleMapsChartSettings.h"

#include <boost/property_tree/ptree.hpp>

void GoogleMapsChartSettings::clear()
{
    enabled = false;
    terrainType = ETerrainType(0);
}

void GoogleMapsChartSettings::save(boost::property_tree::ptree& chartSettings) const
{
    boost::property_tree::ptree node;
    node.put("enabled", enabled);
    node.put("terrain_type", static_cast<int>(terrainType));
    chartSettings.put_child("googlemaps", node);
}

void GoogleMapsChartSettings::load(const boost::property_tree::ptree& chartSettings)
{
    const auto node = chartSettings.get_child_optional("googlemaps");
    // An absent child returns without calling clear(), so both fields stay.
    if (!node)
        return;
    if (const auto value = node->get_optional<bool>("enabled"))
        enabled = *value;
    if (const auto value = node->get_optional<int>("terrain_type"))
        terrainType = ETerrainType(*value);
}
