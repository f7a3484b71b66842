#include "charts/s57/S57Feature.h"

#include <gtest/gtest.h>

using S57::Feature;

TEST(S57Feature, DepthSlotsRoundHalvesAwayFromZero)
{
    Feature f;
    f.setObjectClass(Feature::DEPARE);
    EXPECT_EQ(f.getValueCount(), 0);
    f.setDepth(12.36, 0);
    EXPECT_EQ(f.values[0], 124);
    EXPECT_DOUBLE_EQ(f.getAttributeValue(0), 12.4);
    EXPECT_EQ(f.values[1], Feature::NotSet);
    EXPECT_EQ(f.getValueCount(), 1);
    EXPECT_DOUBLE_EQ(f.getAttributeValue(1), -214748364.8);
    f.setDepth(-0.06, 0);
    EXPECT_EQ(f.values[0], -1);
    f.setDepth(0.25, 1);
    EXPECT_EQ(f.values[1], 3);
    EXPECT_EQ(f.getValueCount(), 2);
    EXPECT_EQ(f.getAttributeValue(2), 0.0);
    f.setDepth(1e12, 0); // beyond the slot's range: left unchanged
    EXPECT_EQ(f.values[0], -1);

    Feature contour;
    contour.setObjectClass(Feature::DEPCNT);
    contour.setDepth(5, 1);
    EXPECT_EQ(contour.values[1], Feature::NotSet);
    contour.setDepth(5, 0);
    EXPECT_EQ(contour.getValueCount(), 1);
}

TEST(S57Feature, ShapesAndCategoriesByClass)
{
    Feature buoy;
    buoy.setObjectClass(Feature::BOYLAT);
    buoy.setShape(9);
    EXPECT_EQ(buoy.values[0], 0);
    buoy.setShape(4);
    EXPECT_EQ(buoy.values[0], 4);
    EXPECT_EQ(buoy.getValueCount(), 0);

    Feature beacon;
    beacon.setObjectClass(7);
    beacon.setShape(8);
    EXPECT_EQ(beacon.values[0], 0);

    Feature other;
    other.setObjectClass(Feature::LIGHTS);
    other.setShape(2);
    EXPECT_EQ(other.values[0], Feature::NotSet);

    Feature obstruction;
    obstruction.setObjectClass(Feature::OBSTRN);
    obstruction.setCategory(10);
    EXPECT_EQ(obstruction.category, 10);
    Feature obstruction2;
    obstruction2.setObjectClass(Feature::OBSTRN);
    obstruction2.setCategory(11);
    EXPECT_EQ(obstruction2.category, 0);

    Feature wreck;
    wreck.setObjectClass(Feature::WRECKS);
    wreck.setCategory(250);
    EXPECT_EQ(wreck.category, 250);

    Feature cardinal;
    cardinal.setObjectClass(Feature::BCNCAR);
    cardinal.setCategory(5);
    EXPECT_EQ(cardinal.category, 0);
    cardinal.setCategory(4);
    EXPECT_EQ(cardinal.category, 4);
}

TEST(S57Feature, Colours)
{
    Feature f;
    f.setColours({1, 3});
    EXPECT_EQ(f.colours, 0x31);
    f.setColours({});
    EXPECT_EQ(f.colours, -1);
    f.setColours({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(static_cast<uint32_t>(f.colours), 0x87654321u);
}

TEST(S57Feature, PrimitivesKindsAndPointers)
{
    Feature f;
    f.addMaster(S57LongName{1, 1, 1});
    f.setPrimitive(5);
    EXPECT_EQ(f.getKind(), 0);
    EXPECT_TRUE(f.masters.empty());
    EXPECT_FALSE(f.addSpatialRef(S57SpatialRef{1, 110, 1}));

    f.setPrimitive(255);
    EXPECT_EQ(f.getPrimitive(), 255);
    EXPECT_TRUE(f.addSpatialRef(S57SpatialRef{1, 110, 1}));
    f.setPrimitive(2);
    f.addPeer(S57LongName{2, 2, 2});
    f.setKind(4);
    EXPECT_EQ(f.getPrimitive(), 4);
    EXPECT_EQ(f.peers.size(), 1u);
    ASSERT_NE(f.getSpatialRefs(), nullptr);
    EXPECT_TRUE(f.getSpatialRefs()->empty());

    const uint32_t packed = S57SpatialRef::pack(12, 5, 1, 2);
    const S57SpatialRef ref{7, 130, packed};
    EXPECT_EQ(ref.count(), 12u);
    EXPECT_EQ(ref.usage(), 0u);
    EXPECT_TRUE(ref.isMasked());
    EXPECT_TRUE(ref.isReversed());
    EXPECT_EQ(S57SpatialRef::pack(1, 3, 2, 1), 1u | (3u << 28));
}

TEST(S57Feature, NewRecordIsUnbounded)
{
    Feature f;
    EXPECT_TRUE(f.isInArea(GeoBounds(1, 2, 3, 4)));
    EXPECT_EQ(f.getCode(), 0);
    EXPECT_EQ(f.getLineGeometry(), nullptr);
}
