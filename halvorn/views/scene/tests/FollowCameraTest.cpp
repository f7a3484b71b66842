// The scene camera that follows a device: its orbit, zoom and reset, the
// device's position and heading it takes from the device's records, and the
// matrices it gives.

#include "views/scene/FollowCamera.h"

#include "application/geodesy/GeoPosition.h"
#include "framework/base/DeviceType.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace views {
namespace {

// A device that republishes position and heading as the imaging sonar model does.
class FollowedDevice : public gui::DeviceBase {
    Q_OBJECT
public:
    FollowedDevice() : gui::DeviceBase(gui::DeviceType()) {}
    void publishGps(double latitude, double longitude, double height)
    {
        VQF::GpsDataRecord record;
        record.latitudeDeg = latitude;
        record.longitudeDeg = longitude;
        record.heightM = height;
        // The camera's slot takes only the record, so the offsets argument shows that a signal
        // with more arguments still connects.
        emit processGPSRec(record, QVector3D(1, 2, 3));
    }
    void publishHeading(double heading)
    {
        VQF::CompassDataRecord record;
        record.heading = heading;
        emit processCompassRec(record);
    }
signals:
    // The camera finds these signals by name and by the text of the first parameter's type, so
    // both must stay spelled this way, namespace included.
    void processGPSRec(VQF::GpsDataRecord record, QVector3D offsets);
    void processCompassRec(VQF::CompassDataRecord record);
};

struct Follow : ::testing::Test {
    // Declared before the camera, which is built from it and connects to its signals. With no pose
    // or turning source, the fixture's camera uses the device's records and the default rate.
    std::shared_ptr<FollowedDevice> device = std::make_shared<FollowedDevice>();
    FollowCamera camera{device, nullptr};
};

// No record has been published yet, so the camera orbits the location its member starts with, at
// heading 0.
TEST_F(Follow, StartsBehindAndAboveTheInitialPlace)
{
    EXPECT_EQ(camera.cameraType(), DeviceSceneCamera::eFollowCamera);
    EXPECT_FLOAT_EQ(camera.pitch(), 22.5f);
    EXPECT_FLOAT_EQ(camera.distance(), 2.5f);
    EXPECT_DOUBLE_EQ(camera.targetLocation().latitude(), 40.6890721);
    QMatrix4x4 view;
    QMatrix4x4 projection;
    camera.matrices(view, projection, QSize(400, 200));
    const app::CLatLong where = camera.position();
    EXPECT_LT(where.latitude(), 40.6890721);   // south of the target, looking north
    EXPECT_NEAR(where.longitude(), -74.0434668, 1e-7);
    // The height of the orbit above the target: 2.5 times the sine of 22.5 degrees, about 0.96.
    EXPECT_NEAR(where.altitude(), 2.5 * std::sin(22.5 * 3.141592653589793 / 180.0), 0.01);
}

TEST_F(Follow, TheViewLooksFromTheCameraAtTheTarget)
{
    device->publishGps(10.0, 20.0, 0.0);
    device->publishHeading(90.0);
    QMatrix4x4 view;
    QMatrix4x4 projection;
    camera.matrices(view, projection, QSize(300, 300));
    const app::Vec3 target = app::GeoPosition(app::CLatLong(10.0, 20.0, 0.0)).xyz();
    const app::Vec3 eye = app::GeoPosition(camera.position()).xyz();
    const app::Vec3 toTarget = (target - eye).normalized();
    // A view looks along its negative z axis, so the direction to the target must come out as (0,
    // 0, -1). mapVector() turns a direction without translating it.
    const QVector3D seen = view.mapVector(QVector3D(float(toTarget.x), float(toTarget.y), float(toTarget.z)));
    EXPECT_NEAR(seen.x(), 0.0f, 1e-3f);
    EXPECT_NEAR(seen.y(), 0.0f, 1e-3f);
    EXPECT_NEAR(seen.z(), -1.0f, 1e-3f);
    // Turned east, the camera sits on the target's latitude.
    EXPECT_NEAR(camera.position().latitude(), 10.0, 1e-7);
    // The horizontal part of the offset, about 2.3 m, is some 2e-5 degrees of longitude here, well
    // above the bound.
    EXPECT_GT(std::abs(camera.position().longitude() - 20.0), 1e-6);
}

TEST_F(Follow, OutOfRangePositionsAreIgnored)
{
    // One value out of range drops the whole record: the second has a usable latitude of 10, yet
    // the latitude stays at its start value. Longitude 180 is already outside, 179.5 is not.
    device->publishGps(95.0, 20.0, 0.0);
    device->publishGps(10.0, 180.0, 0.0);
    EXPECT_DOUBLE_EQ(camera.targetLocation().latitude(), 40.6890721);
    device->publishGps(-10.0, 179.5, 4.0);
    EXPECT_DOUBLE_EQ(camera.targetLocation().longitude(), 179.5);
    EXPECT_DOUBLE_EQ(camera.targetLocation().altitude(), 4.0);
}

TEST_F(Follow, ZoomStepsShrinkNearTheTargetAndStopAtTheLimits)
{
    camera.zoom(1);
    // From 2.5 the step is e^(2.5 - 3.5), about 0.37, which leaves about 2.13.
    EXPECT_NEAR(camera.distance(), 2.5f - std::exp(-1.0f), 1e-4f);
    // Loading is the way to set a distance directly, without stepping there.
    camera.loadSettings([] {
        boost::property_tree::ptree node;
        node.put("follow_camera.distance", 20.0f);
        return node;
    }());
    // An outward step from 20 would be e^16.5, in the millions, so a single one lands on the upper
    // limit.
    camera.zoom(-1);
    EXPECT_FLOAT_EQ(camera.distance(), 30.0f);
    // Thirteen steps of 2 lead from 30 to 4, then they shrink to about 0.03 near zero; 200 are
    // ample to reach the lower limit.
    for (int i = 0; i < 200; ++i)
        camera.zoom(1);
    EXPECT_FLOAT_EQ(camera.distance(), 0.01f);
}

TEST_F(Follow, TheDevicesZoomCommandsMoveTheCameraAndTheResetKeepsTheOrbit)
{
    // The press only sets the starting point. The move then leaves a delta of (10, -4), old
    // position minus new.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 104), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(camera.handleInputEvent(&press));
    EXPECT_FALSE(camera.handleInputEvent(&move));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    camera.update(1.0f);
    // Degrees per pixel for one second, about 14.3. Ten pixels give a yaw of about 143 and four a
    // pitch of about 79.8, still below the limit of 89, so no clamping hides the result.
    const float turn = 0.25f * 57.29578f;
    // Dragged 10 px left and 4 px down: turned and tilted at the fixed rate.
    EXPECT_NEAR(camera.yaw(), 10.0f * turn, 1e-3f);
    EXPECT_NEAR(camera.pitch(), 22.5f + 4.0f * turn, 1e-3f);
    camera.update(1.0f);   // the delta was used once
    EXPECT_NEAR(camera.yaw(), 10.0f * turn, 1e-3f);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(90, 104), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    camera.handleInputEvent(&release);
    // The release pops the one cursor that the press pushed, leaving the stack empty.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const float yaw = camera.yaw();
    const float pitch = camera.pitch();
    emit device->propertyChanged(32, QVariant());   // zoom out
    EXPECT_GT(camera.distance(), 2.5f);
    // The reset command restores the distance alone, which the unchanged yaw and pitch below
    // confirm.
    emit device->propertyChanged(33, QVariant());
    EXPECT_FLOAT_EQ(camera.distance(), 2.5f);
    EXPECT_FLOAT_EQ(camera.yaw(), yaw);
    EXPECT_FLOAT_EQ(camera.pitch(), pitch);

    // An angle delta of 120 is one notch, the same as zoom(1) from 2.5.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    camera.handleInputEvent(&wheel);
    EXPECT_NEAR(camera.distance(), 2.5f - std::exp(-1.0f), 1e-4f);
    // In contrast to the device's reset command, a double click also puts yaw and pitch back.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    camera.handleInputEvent(&twice);
    EXPECT_FLOAT_EQ(camera.yaw(), 0.0f);
    EXPECT_FLOAT_EQ(camera.pitch(), 22.5f);
    EXPECT_FLOAT_EQ(camera.distance(), 2.5f);
}

TEST_F(Follow, SavesAndLoadsItsOrbit)
{
    // Moves the distance off its default, so that a load that did nothing would show.
    camera.zoom(1);
    boost::property_tree::ptree node;
    camera.saveSettings(node);
    // A second camera on the same device starts with the default orbit and gets the saved distance
    // only through the tree.
    FollowCamera other(device, nullptr);
    other.loadSettings(node);
    EXPECT_FLOAT_EQ(other.distance(), camera.distance());
    EXPECT_FLOAT_EQ(other.pitch(), 22.5f);
    other.loadSettings(boost::property_tree::ptree());   // without its node nothing changes
    EXPECT_FLOAT_EQ(other.distance(), camera.distance());
}

// A layout edited by hand or damaged: each value comes back within the range
// the camera keeps it in, and one that is no number leaves it unchanged.
TEST_F(Follow, LoadedValuesOutsideTheOrbitsRangesAreKeptWithinThem)
{
    struct Case {
        const char* yaw;
        const char* pitch;
        const char* distance;
        float yawAfter, pitchAfter, distanceAfter;
    };
    // An angle too large is clamped, not wrapped: 1000 becomes 360, not 280. The third row holds
    // nothing usable and must leave the defaults; the last is in range and passes unchanged.
    const Case cases[] = {
        {"1000", "-200", "0", 360.0f, -89.0f, 0.01f},
        {"-720", "95", "500", -360.0f, 89.0f, 30.0f},
        {"nan", "inf", "x", 0.0f, 22.5f, 2.5f},
        {"45", "-10", "7", 45.0f, -10.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.yaw) + " " + c.pitch + " " + c.distance);
        boost::property_tree::ptree node;
        node.put("follow_camera.yaw", c.yaw);
        node.put("follow_camera.pitch", c.pitch);
        node.put("follow_camera.distance", c.distance);
        // A new camera for each case, so values left alone are the defaults and not those of the
        // case before.
        FollowCamera loaded(device, nullptr);
        loaded.loadSettings(node);
        EXPECT_FLOAT_EQ(loaded.yaw(), c.yawAfter);
        EXPECT_FLOAT_EQ(loaded.pitch(), c.pitchAfter);
        EXPECT_FLOAT_EQ(loaded.distance(), c.distanceAfter);
    }
}

// A followed vehicle gives its place and its model's orientation: the camera
// orbits that place at its distance, turned with the vehicle, and ignores
// the device's own records.
TEST_F(Follow, AVehiclesPoseSourcePlacesTheCameraRoundTheVehicle)
{
    FollowCamera::Pose pose;
    pose.place = app::GeoPosition(app::CLatLong(57.0, -2.0, -12.0));
    // The source captures the pose by reference, so the changes made to it below reach the camera
    // at its next matrices() call.
    FollowCamera following(device, nullptr, [&pose] { return std::optional<FollowCamera::Pose>(pose); });
    // The camera receives this record too, but must not use it while the source gives a pose.
    device->publishGps(10.0, 20.0, 0.0);
    QMatrix4x4 view;
    QMatrix4x4 projection;
    const auto eyeFromVehicle = [&] {
        // position() is only brought up to date by matrices(), so that has to run first.
        following.matrices(view, projection, QSize(300, 300));
        return app::GeoPosition(following.position()).xyz() - pose.place.xyz();
    };
    const app::Vec3 behind = eyeFromVehicle();
    EXPECT_NEAR(behind.length(), 2.5, 1e-3) << "at the orbit's distance from the vehicle, not from the record";
    EXPECT_LT(following.position().latitude(), 57.0) << "behind a vehicle heading north";
    const app::Vec3 toVehicle = (pose.place.xyz() - app::GeoPosition(following.position()).xyz()).normalized();
    const QVector3D seen = view.mapVector(QVector3D(float(toVehicle.x), float(toVehicle.y), float(toVehicle.z)));
    EXPECT_NEAR(seen.z(), -1.0f, 1e-3f) << "looking at the vehicle";

    // The vehicle turned a quarter: the camera swings round with it, onto its latitude.
    pose.orientation.rotate(-90.0f, 0.0f, 1.0f, 0.0f);
    // Turning by -90 about y is what the camera itself does for a recorded heading of 90.
    EXPECT_NEAR(eyeFromVehicle().length(), 2.5, 1e-3);
    EXPECT_NEAR(following.position().latitude(), 57.0, 1e-6);
    // About 2.3 m along the parallel at latitude 57 is some 4e-5 degrees of longitude.
    EXPECT_GT(std::abs(following.position().longitude() + 2.0), 1e-5);
    // It moved: the camera goes with it.
    pose.place = app::GeoPosition(app::CLatLong(57.001, -2.0, -12.0));
    EXPECT_NEAR(eyeFromVehicle().length(), 2.5, 1e-3);

    // Without a pose the device's records place it again.
    FollowCamera unplaced(device, nullptr, [] { return std::optional<FollowCamera::Pose>(); });
    // Published again because this camera was not yet connected when the first record went out.
    device->publishGps(10.0, 20.0, 0.0);
    unplaced.matrices(view, projection, QSize(300, 300));
    // The camera stands about 2e-5 degrees off the target's latitude, far inside the tolerance.
    EXPECT_NEAR(unplaced.position().latitude(), 10.0, 1e-3);
}

// A vehicle's camera turns as the user set the mouse; a sonar's at a fixed rate.
TEST_F(Follow, ADragTurnsAtTheRateAndSenseItIsGiven)
{
    // Drags 4 pixels down, lets half a second pass and gives the change in pitch. update() must
    // come after the move, since the events only store the delta.
    const auto dragged = [](FollowCamera& c) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 104), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 104), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        c.handleInputEvent(&press);
        c.handleInputEvent(&move);
        c.update(0.5f);
        c.handleInputEvent(&release);
        return c.pitch() - FollowCamera::kDefaultPitch;
    };
    // The default rate gives 0.25 x 57.3 x 4 x 0.5, about 28.6 degrees, which keeps the pitch
    // below its limit.
    const float fixed = dragged(camera);
    EXPECT_NEAR(fixed, 0.25f * 57.29578f * 4.0f * 0.5f, 1e-3f) << "4 pixels up for 0.5 s at 0.25";
    FollowCamera slow(device, nullptr, {}, [] { return FollowCamera::Turning{0.05f, false}; });
    EXPECT_NEAR(dragged(slow), 0.05f * 57.29578f * 4.0f * 0.5f, 1e-3f);
    // The same rate with the sense swapped: about -5.7 degrees in place of 5.7.
    FollowCamera inverted(device, nullptr, {}, [] { return FollowCamera::Turning{0.05f, true}; });
    EXPECT_NEAR(dragged(inverted), -0.05f * 57.29578f * 4.0f * 0.5f, 1e-3f);
    QApplication::restoreOverrideCursor();
}

} // namespace
} // namespace views

#include "FollowCameraTest.moc"
