// The compass view over a compass model: calibration angles counted into the
// model's progress only while a calibration runs in the calibration view (the
// ones that came before wait), the first after a reset marking nothing, a
// sector visited again after another turning second-pass; and in the 2-D
// calibration view the sensor drawn nearly level.
#include "devices/compass/render/Compass3DRenderer.h"

#include "devices/base/DeviceCatalogue.h"
#include "devices/compass/model/DeviceCompass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using gui::DeviceCompass;

class CompassView : public ::testing::Test {
protected:
    void SetUp() override
    {
        compass = std::make_shared<DeviceCompass>(gui::DeviceCatalogue().findType(33));
        view = std::make_unique<opengl::Compass3DRenderer>(nullptr, compass);
        QObject::connect(compass.get(), &DeviceCompass::showCalibrationProgress, [this](int p) { first.push_back(p); });
        QObject::connect(compass.get(), &DeviceCompass::showCalibrationProgress2, [this](int p) { second.push_back(p); });
    }
    void configure(bool calibrationView, bool running)
    {
        Processor::CompassConfig c = compass->configuration();
        c.magneticCalibrationMode = calibrationView;
        c.calibrationInProgress = running;
        compass->onConfigureCompass(c);
    }
    // Calibration angles of the sensor turned `degrees` about the vertical.
    void turn(double degrees)
    {
        VQF::CompassDataRecord r;
        r.heading = 1.0;
        r.attitudeQuaternion[0] = std::cos(degrees * M_PI / 360.0);
        r.attitudeQuaternion[3] = std::sin(degrees * M_PI / 360.0);
        r.statusFlags = 0x80 | 0x800000;
        compass->onProcessCompassRecord(r);
    }
    QMatrix4x4 drawnFor(double pitch)
    {
        VQF::CompassDataRecord r;
        r.heading = 90.0;   // the yaw the view turns by is 90 - heading: none
        r.pitch = pitch;
        r.statusFlags = 0x7;
        view->onProcessCompassRecord(r);
        return view->objectModel();
    }

    std::shared_ptr<DeviceCompass> compass;
    std::unique_ptr<opengl::Compass3DRenderer> view;
    std::vector<int> first, second;
};

TEST_F(CompassView, AnglesCountOnlyWhileACalibrationRunsAndEarlierOnesWait)
{
    compass->onSetCalibrationMode(false);   // the ring: 48 sectors of 2.083 %
    configure(true, false);
    for (double at : {3.75, 11.25, 18.75})
        turn(at);
    EXPECT_TRUE(first.empty()) << "not running";
    configure(true, true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.back(), 4) << "the first after the reset marks nothing, the next two a sector each";
    turn(18.75);
    EXPECT_EQ(first.back(), 4) << "the same sector again counts once";
    EXPECT_EQ(second.back(), 0);
    turn(11.25);
    EXPECT_EQ(first.back(), 4);
    EXPECT_EQ(second.back(), 2) << "back on a sector after another: second pass";
    // Going to configuration mode starts the count afresh.
    compass->onAHRSGotoConfig();
    turn(26.25);
    turn(33.75);
    EXPECT_EQ(first.back(), 2);
    EXPECT_EQ(second.back(), 0);
}

TEST_F(CompassView, TheSphereCountsItsThreeHundredAndTwentyFaces)
{
    compass->onSetCalibrationMode(true);
    configure(true, true);
    turn(0.0);
    for (int step = 1; step <= 16; ++step)
        turn(step * 22.5);
    // 16 vectors round the equator land on 16 distinct faces: 16 x 0.3125 %.
    EXPECT_EQ(first.back(), 5);
    EXPECT_EQ(view->coverage().faceCount(), 320u);
}

TEST_F(CompassView, InThe2DCalibrationViewTheSensorIsDrawnNearlyLevel)
{
    struct Case {
        bool calibrationView;
        bool threeD;
        bool limited;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        compass->onSetCalibrationMode(c.threeD);
        configure(c.calibrationView, false);
        const QMatrix4x4 steep = drawnFor(30.0);
        EXPECT_EQ(qFuzzyCompare(steep, drawnFor(10.0)), c.limited) << c.calibrationView << c.threeD;
        EXPECT_FALSE(qFuzzyCompare(drawnFor(5.0), drawnFor(0.0))) << "small tilts are drawn as they are";
    }
}

} // namespace
