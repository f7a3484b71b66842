/*
 * Takes the Google Maps chart settings through a property tree and back, and checks what loading
 * does with absent or unusable keys.
 */
#include "charts/records/GoogleMapsChartSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

using boost::property_tree::ptree;

TEST(GoogleMapsChartSettings, RoundTripAndOneNode)
{
    GoogleMapsChartSettings s;
    s.enabled = true;
    s.terrainType = GoogleMapsChartSettings::ETerrainType(2);
    ptree chart;
    s.save(chart);
    // Saving again must replace the node; a second one would make the count 2.
    s.save(chart);
    EXPECT_EQ(chart.count("googlemaps"), 1u);
    EXPECT_EQ(chart.get<std::string>("googlemaps.enabled"), "true");
    GoogleMapsChartSettings back;
    back.load(chart);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.terrainType, 2);
    back.clear();
    EXPECT_FALSE(back.enabled);
    EXPECT_EQ(back.terrainType, 0);
}

TEST(GoogleMapsChartSettings, MissingOrUnreadableKeysKeepValues)
{
    GoogleMapsChartSettings s;
    s.load(ptree());
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.terrainType, 0);
    s.terrainType = GoogleMapsChartSettings::ETerrainType(3);
    ptree chart;
    chart.put("googlemaps.enabled", true);
    chart.put("googlemaps.terrain_type", "hybrid");
    // "hybrid" cannot be read as a number, so the terrain type stays 3, while enabled is still
    // taken from the same node.
    s.load(chart);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.terrainType, 3);
}
