// The compass view over a compass model: calibration angles counted into the
// model's progress only while a calibration runs in the calibration view (the
// ones that came before wait), the first after a reset marking nothing, a
// sector visited again after another turning second-pass; and in the 2-D
// calibration view the sensor drawn nearly level.
#include "devices/compass/render/Compass3DRenderer.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/compass/model/DeviceCompass.h"

#include <QMouseEvent>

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

// The camera starts a quarter turn round at 0.2 rad up, 4.2 away (2.8 in the
// calibration view); a drag turns it by 0.25 rad a pixel per millisecond
// between the last two paints, two paints in one millisecond counting as 1.
TEST(CompassOrbit, StepsByTheDragOverThePaintIntervalWithinItsLimits)
{
    opengl::CompassOrbit start;
    const QVector3D eye = start.eye();
    EXPECT_NEAR(eye.x(), std::cos(0.2) * 4.2, 1e-5);
    EXPECT_NEAR(eye.y(), std::sin(0.2) * 4.2, 1e-5);
    EXPECT_NEAR(eye.z(), 0.0, 1e-5);
    struct Case {
        const char* what;
        double dx, dy, intervalMs;
        double azimuth, elevation;
    };
    const double a0 = opengl::CompassOrbit::kStartAzimuth;
    const double e0 = opengl::CompassOrbit::kStartElevation;
    const double limit = opengl::CompassOrbit::kElevationLimit;
    for (const Case c : {Case{"ten pixels over 20 ms", 10, 4, 20, a0 + 0.125, e0 + 0.05},
                         Case{"two paints in one millisecond", 2, 0, 0, a0 + 0.5, e0},
                         Case{"no paint yet", 0, -1, 0, a0, e0 - 0.25},
                         Case{"up past 89 degrees", 0, 100, 1, a0, limit},
                         Case{"down past 89 degrees", 0, -100, 1, a0, -limit},
                         Case{"round past a full turn", 40, 0, 1, std::fmod(a0 + 10.0, 2 * M_PI), e0},
                         Case{"back past a full turn", -40, 0, 1, std::fmod(a0 - 10.0, 2 * M_PI), e0}}) {
        SCOPED_TRACE(c.what);
        opengl::CompassOrbit orbit;
        orbit.drag(c.dx, c.dy, c.intervalMs);
        EXPECT_NEAR(orbit.azimuth(), c.azimuth, 1e-9);
        EXPECT_NEAR(orbit.elevation(), c.elevation, 1e-9);
        EXPECT_LE(std::abs(orbit.azimuth()), 2 * M_PI);
    }
}

TEST_F(CompassView, ALeftDragTurnsTheCameraAndARightDragDoesNot)
{
    std::int64_t now = 1000;
    view->setMonotonicClock([&] { return now; });
    view->notePaint();
    now += 10;
    view->notePaint();
    Qt::CursorShape cursor = Qt::ArrowCursor;
    const auto move = [&](QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, held, Qt::NoModifier);
        view->mouseMoveEvent(&e, {}, {}, 0.0, cursor);
    };
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    view->mousePressEvent(&press, {}, {}, 0.0, cursor);
    EXPECT_EQ(cursor, Qt::ClosedHandCursor);
    move(QPoint(50, 50), Qt::LeftButton);   // the first move only anchors
    EXPECT_DOUBLE_EQ(view->orbit().azimuth(), opengl::CompassOrbit::kStartAzimuth);
    move(QPoint(30, 50), Qt::LeftButton);   // 20 pixels left over 10 ms
    EXPECT_NEAR(view->orbit().azimuth(), opengl::CompassOrbit::kStartAzimuth + 0.5, 1e-9);
    move(QPoint(0, 0), Qt::RightButton);
    EXPECT_NEAR(view->orbit().azimuth(), opengl::CompassOrbit::kStartAzimuth + 0.5, 1e-9);
    EXPECT_NEAR(view->orbit().elevation(), opengl::CompassOrbit::kStartElevation, 1e-9);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(0, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    view->mouseReleaseEvent(&release, cursor);
    EXPECT_EQ(cursor, Qt::ArrowCursor);
    move(QPoint(500, 500), Qt::LeftButton);   // a new drag anchors again
    EXPECT_NEAR(view->orbit().azimuth(), opengl::CompassOrbit::kStartAzimuth + 0.5, 1e-9);

    configure(true, false);
    EXPECT_NEAR(view->orbit().distance(), 2.8, 1e-9) << "closer in the calibration view";
    configure(false, false);
    EXPECT_NEAR(view->orbit().distance(), 4.2, 1e-9);
}

} // namespace
