// The scene pieces the factories make for the program's device families.

#include "TestFamilies.h"

#include "framework/base/DeviceCatalogue.h"
#include "views/scene/FollowCamera.h"

#include <gtest/gtest.h>

using namespace gui;
using namespace devicestest;

TEST(SceneFactory, AnImagingSonarHeadGetsACameraThatFollowsIt)
{
    RegisteredFamilies families;
    const DeviceBasePtr head = createDevice(14);
    ASSERT_TRUE(head);
    const DeviceBasePtr scene = createDevice(33);
    const auto camera = createFollowCamera(head, scene);
    ASSERT_TRUE(camera);
    auto* follow = dynamic_cast<views::FollowCamera*>(camera.get());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target(), head);
    // The head's zoom command reaches its camera.
    const float before = follow->distance();
    emit head->propertyChanged(31, QVariant());
    EXPECT_LT(follow->distance(), before);
}

TEST(SceneFactory, NoCameraForAnotherClassOrAnotherType)
{
    RegisteredFamilies families;
    // A compass, and a compass model listed under an imaging-sonar type id.
    const DeviceBasePtr compass = createDevice(33);
    ASSERT_TRUE(compass);
    EXPECT_FALSE(createFollowCamera(compass, nullptr));
    const auto impostor = std::make_shared<TestSensor>(DeviceCatalogue().findType(15));
    ASSERT_EQ(impostor->typeId(), 15);
    EXPECT_FALSE(createFollowCamera(impostor, nullptr));
    EXPECT_FALSE(createFollowCamera(nullptr, nullptr));
    EXPECT_FALSE(createSceneRenderer(nullptr));
}
