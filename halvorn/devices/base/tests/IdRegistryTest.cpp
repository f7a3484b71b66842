// Device IDs handed out lowest-free within a family, through device models.
#include "ScopedRunMode.h"

#include "devices/base/DeviceBase.h"
#include "devices/base/DeviceCatalogue.h"
#include "devices/base/DeviceIdRegistry.h"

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
                                                   {32, 40}, {39, 200}, {43, 45},   {6, 252}, {33, 1}};
    for (const auto& [type, first] : cases) {
        auto d = device(type);
        EXPECT_EQ(d->getDeviceID(), first) << type;
    }
    // The stand-alone first ID reads the table with the type id itself, not its family.
    const std::pair<int, std::uint32_t> bases[] = {{7, 1}, {8, 2}, {32, 40}, {31, 1}, {11, 100}, {14, 1}, {24, 90}};
    for (const auto& [type, first] : bases)
        EXPECT_EQ(DeviceIdRegistry::baseID(type), first) << type;
}

TEST(DeviceIds, AFullSixteenBitFamilyGivesNoIdRatherThanOneThatWrapsToAnother)
{
    auto first = device(15);
    auto second = device(56);
    EXPECT_EQ(first->getDeviceID(), 65535u);
    EXPECT_EQ(second->getDeviceID(), 0u);
    second->setDeviceID(3);   // the back end's report gives it a real one
    EXPECT_FALSE(first->isDeviceIDFree(3));
    EXPECT_TRUE(second->isDeviceIDFree(3));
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
