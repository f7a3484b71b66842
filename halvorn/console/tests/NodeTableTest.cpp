/*
 * Checks how the node table picks a node for a device, from its type and sometimes its id, and how
 * it finds, moves and removes devices. A device goes to the node of its own id in some families,
 * otherwise to a free node reserved for its type, and after that to a shared pool starting at node
 * 160. Each test builds its own table, so no controller is involved.
 */
#include "TestDevice.h"

#include "console/NodeTable.h"

#include <gtest/gtest.h>

using namespace console;
using consoletest::TestDevice;

namespace {

DevicePtr makeDevice(uint32_t id, int32_t type) { return std::make_shared<TestDevice>(id, type); }

} // namespace

TEST(NodeTable, FirstDeviceOfEachTypeLandsOnItsReservedNode)
{
    struct Case {
        int32_t type;
        uint32_t id;
        uint16_t node;
    };
    // Type 3 is tried with id 100, because a small id such as 9 would choose its own node instead
    // of the first reserved one.
    const Case cases[] = {
        {0, 300, 0},     {3, 100, 2},     {4, 1, 10},      {6, 1, 20},     {12, 1, 100},   {33, 1, 110},
        {34, 1, 111},    {38, 1, 130},    {42, 1, 144},    {13, 1, 150},   {14, 1, 216},   {15, 1, 226},
        {19, 1, 230},    {45, 1, 233},    {41, 1, 239},    {22, 1, 242},   {23, 1, 243},   {29, 1, 252},
        {32, 255, 255},  {11, 1, 90},     {35, 1, 45},     {43, 1, 50},    {8, 1, 60},     {9, 1, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A new table for each row, so that no earlier device holds a node the row expects.
        NodeTable table;
        const DevicePtr device = makeDevice(c.id, c.type);
        EXPECT_EQ(table.add(device), c.node);
        EXPECT_EQ(table.at(c.node), device);
        EXPECT_EQ(table.indexOf(device.get()), c.node);
        EXPECT_EQ(table.findNode(c.type, static_cast<uint16_t>(c.id)), c.node);
    }
}

TEST(NodeTable, FixedIdFamiliesTakeTheNodeOfTheirIdAsATable)
{
    struct Case {
        int32_t type;
        uint32_t id;
        uint16_t node;
    };
    // For type 3, id 9 gives node 9, but id 10 is out of range and falls back to the first
    // reserved node, 2. Type 4 ignores the id: 5 still gives node 10.
    const Case cases[] = {
        {3, 2, 2},   {3, 9, 9},   {5, 15, 15}, {7, 44, 44}, {10, 85, 85}, {10, 89, 89},
        {3, 41, 41},                          // node 41 is reserved for type 7
        {7, 5, 5},                            // node 5 is reserved for type 3
        {3, 10, 2},  {7, 45, 40}, {10, 90, 85}, {4, 5, 10}, // outside the ranges or another family
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.id));
        NodeTable table;
        const DevicePtr device = makeDevice(c.id, c.type);
        EXPECT_EQ(table.add(device), c.node);
        EXPECT_EQ(table.indexOf(device.get()), c.node);
        EXPECT_EQ(table.findNode(c.type, static_cast<uint16_t>(c.id)), c.node);
    }
}

TEST(NodeTable, FixedIdDeviceNeverDisplacesAnOccupant)
{
    NodeTable table;
    const DevicePtr occupant = makeDevice(1, 7);
    ASSERT_EQ(table.add(occupant), 40);
    const DevicePtr fixed = makeDevice(40, 3);
    // The id asks for node 40, which is taken. The device is refused outright and does not fall
    // back to node 2, although that is free.
    EXPECT_EQ(table.add(fixed), kNoNode);
    EXPECT_EQ(table.at(40), occupant);
    EXPECT_EQ(table.indexOf(fixed.get()), kNoNode);
}

TEST(NodeTable, ImagingSonarsFillTheirRangeThenThePoolWhichStaysReserved)
{
    NodeTable table;
    std::vector<DevicePtr> sonars;
    for (uint32_t id = 1; id <= 11; ++id) {
        sonars.push_back(makeDevice(id, 12));
        // Ids 1 to 10 get nodes 100 to 109; the eleventh finds the range full and gets the first
        // pool node.
        const uint16_t expected = id <= 10 ? static_cast<uint16_t>(99 + id) : 160;
        EXPECT_EQ(table.add(sonars.back()), expected);
    }
    // Taking a pool node changes its reservation from 2, the mark of an unused pool node, to the
    // type of the device.
    EXPECT_EQ(table.reservation(160), 12);
    EXPECT_EQ(table.reservation(161), 2);
    // A different type takes the next pool node; node 160 is kept for sonars.
    table.remove(sonars.back().get());
    EXPECT_EQ(table.add(makeDevice(1, 50)), 161);
    EXPECT_EQ(table.add(makeDevice(12, 12)), 160);
}

TEST(NodeTable, ClearRemovesEveryDeviceAndGivesThePoolBack)
{
    NodeTable table;
    for (uint32_t id = 1; id <= 11; ++id)
        table.add(makeDevice(id, 12));
    ASSERT_EQ(table.reservation(160), 12);
    EXPECT_EQ(table.clear().size(), 11u);
    EXPECT_EQ(table.reservation(160), 2);
    // Only pool nodes lose their type in a clear; node 100 belongs to type 12 for good.
    EXPECT_EQ(table.reservation(100), 12);
    EXPECT_EQ(table.at(100), nullptr);
    EXPECT_EQ(table.add(makeDevice(1, 50)), 160);
}

TEST(NodeTable, FullTypeAndFullPoolGiveNoNode)
{
    NodeTable table;
    std::vector<DevicePtr> kept;
    for (uint32_t id = 0; id < 40; ++id) {
        // Forty different types, 60 to 99, use up the pool nodes 160 to 199, one each.
        kept.push_back(makeDevice(id, 60 + static_cast<int32_t>(id)));
        ASSERT_EQ(table.add(kept.back()), 160 + id);
    }
    EXPECT_EQ(table.add(makeDevice(1, 200)), kNoNode);
    // With the pool spent, type 4 has just its own reserved nodes left, and after these five
    // devices the next is refused.
    for (uint16_t node = 10; node <= 14; ++node)
        table.add(makeDevice(node, 4));
    EXPECT_EQ(table.add(makeDevice(99, 4)), kNoNode);
}

TEST(NodeTable, AddingTwiceKeepsTheNodeAndRemoveReportsIt)
{
    NodeTable table;
    const DevicePtr device = makeDevice(1, 14);
    ASSERT_EQ(table.add(device), 216);
    EXPECT_EQ(table.add(device), 216);
    EXPECT_EQ(table.at(217), nullptr);
    EXPECT_EQ(table.remove(device.get()), 216);
    EXPECT_EQ(table.remove(device.get()), kNoNode);
    EXPECT_EQ(table.at(216), nullptr);
    // One past the highest node, 255: the lookup answers null.
    EXPECT_EQ(table.at(256), nullptr);
    EXPECT_EQ(table.findById(1), nullptr);
}

TEST(NodeTable, MoveNeedsAnOccupiedSourceAndAFreeTarget)
{
    NodeTable table;
    const DevicePtr a = makeDevice(1, 14);
    const DevicePtr b = makeDevice(2, 14);
    ASSERT_EQ(table.add(a), 216);
    ASSERT_EQ(table.add(b), 217);
    EXPECT_FALSE(table.move(216, 217));
    EXPECT_FALSE(table.move(218, 219));
    // Node 130 is reserved for type 38, yet a device of type 14 may be moved there: a move asks
    // only whether the target is free.
    EXPECT_TRUE(table.move(216, 130));
    EXPECT_EQ(table.at(130), a);
    EXPECT_EQ(table.at(216), nullptr);
    EXPECT_EQ(table.indexOf(a.get()), 130);
}
