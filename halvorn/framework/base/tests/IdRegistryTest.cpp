// Device IDs handed out lowest-free within a family, through device models.
#include "ScopedRunMode.h"

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceIdRegistry.h"

#include <gtest/gtest.h>

using namespace gui;
using devicestest::ScopedRunMode;

namespace {

std::unique_ptr<DeviceBase> device(int type) { return std::make_unique<DeviceBase>(DeviceCatalogue().findType(type)); }

} // namespace

TEST(DeviceIds, LowestFreeFromTheFamilysFirstIdInBothDisplayModes)
{
    for (bool broadcast : {false, true}) {
        ScopedRunMode mode(app::RunMode::displayBroadcast, broadcast);
        const std::uint32_t first = broadcast ? 1 : 100;
        auto a = device(11);
        auto b = device(11);
        EXPECT_EQ(a->getDeviceID(), first);
        EXPECT_EQ(b->getDeviceID(), first + 1);
        a.reset();
        auto c = device(11);
        EXPECT_EQ(c->getDeviceID(), first);
        // A type-14 sonar shares the family and never collides.
        auto d = device(14);
        EXPECT_EQ(d->getDeviceID(), first + 2);
    }
    EXPECT_TRUE(DeviceIdRegistry::instance().inUse(11).empty());
}

TEST(DeviceIds, FirstIdsByFamily)
{
    const std::pair<int, std::uint32_t> cases[] = {{7, 2},  {26, 2},  {15, 65535}, {22, 85}, {24, 90}, {25, 15},
                                                   {32, 40}, {31, 40}, {39, 200}, {43, 45},   {6, 252}, {33, 1}};
    for (const auto& [type, first] : cases) {
        auto d = device(type);
        EXPECT_EQ(d->getDeviceID(), first) << type;
    }
    // The stand-alone first ID reads the table with the type id itself, not its family.
    const std::pair<int, std::uint32_t> bases[] = {{7, 1}, {8, 2}, {32, 40}, {31, 1}, {11, 100}, {14, 1}, {24, 90}};
    for (const auto& [type, first] : bases)
        EXPECT_EQ(DeviceIdRegistry::baseID(type), first) << type;
}

TEST(DeviceIds, AFamilyPastTheLargestSixteenBitIdGoesOnFromOneWithoutDuplicates)
{
    // Family 15 starts at 65535: the devices after the first must not share an ID.
    auto first = device(15);
    auto second = device(56);
    auto third = device(65);
    EXPECT_EQ(first->getDeviceID(), 65535u);
    EXPECT_EQ(second->getDeviceID(), 1u);
    EXPECT_EQ(third->getDeviceID(), 2u);
    second.reset();
    auto fourth = device(15);
    EXPECT_EQ(fourth->getDeviceID(), 1u);   // the lowest free one again
    third->setDeviceID(7);
    auto fifth = device(15);
    EXPECT_EQ(fifth->getDeviceID(), 2u);
    EXPECT_FALSE(fifth->isDeviceIDFree(7));
    EXPECT_EQ(DeviceIdRegistry::instance().inUse(15), (std::vector<std::uint32_t>{1, 2, 7, 65535}));
}

TEST(DeviceIds, MovingAnIdFreesTheOldOne)
{
    auto a = device(33);
    EXPECT_EQ(a->getDeviceID(), 1u);
    a->setDeviceID(5);
    auto b = device(33);
    EXPECT_EQ(b->getDeviceID(), 1u);
    EXPECT_FALSE(b->isDeviceIDFree(5));
    EXPECT_TRUE(b->isDeviceIDFree(1));
}
