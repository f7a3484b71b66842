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
        emit processGPSRec(record, QVector3D(1, 2, 3));
    }
    void publishHeading(double heading)
    {
        VQF::CompassDataRecord record;
        record.heading = heading;
        emit processCompassRec(record);
    }
signals:
    void processGPSRec(VQF::GpsDataRecord record, QVector3D offsets);
    void processCompassRec(VQF::CompassDataRecord record);
};

struct Follow : ::testing::Test {
    std::shared_ptr<FollowedDevice> device = std::make_shared<FollowedDevice>();
    FollowCamera camera{device, nullptr};
};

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
    const QVector3D seen = view.mapVector(QVector3D(float(toTarget.x), float(toTarget.y), float(toTarget.z)));
    EXPECT_NEAR(seen.x(), 0.0f, 1e-3f);
    EXPECT_NEAR(seen.y(), 0.0f, 1e-3f);
    EXPECT_NEAR(seen.z(), -1.0f, 1e-3f);
    // Turned east, the camera sits on the target's latitude.
    EXPECT_NEAR(camera.position().latitude(), 10.0, 1e-7);
    EXPECT_GT(std::abs(camera.position().longitude() - 20.0), 1e-6);
}

TEST_F(Follow, OutOfRangePositionsAreIgnored)
{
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
    EXPECT_NEAR(camera.distance(), 2.5f - std::exp(-1.0f), 1e-4f);
    camera.loadSettings([] {
        boost::property_tree::ptree node;
        node.put("follow_camera.distance", 20.0f);
        return node;
    }());
    camera.zoom(-1);
    EXPECT_FLOAT_EQ(camera.distance(), 30.0f);
    for (int i = 0; i < 200; ++i)
        camera.zoom(1);
    EXPECT_FLOAT_EQ(camera.distance(), 0.01f);
}

TEST_F(Follow, TheDevicesZoomCommandsMoveTheCameraAndTheResetKeepsTheOrbit)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 104), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(camera.handleInputEvent(&press));
    EXPECT_FALSE(camera.handleInputEvent(&move));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    camera.update(1.0f);
    const float turn = 0.25f * 57.29578f;
    // Dragged 10 px left and 4 px down: turned and tilted at the fixed rate.
    EXPECT_NEAR(camera.yaw(), 10.0f * turn, 1e-3f);
    EXPECT_NEAR(camera.pitch(), 22.5f + 4.0f * turn, 1e-3f);
    camera.update(1.0f);   // the delta was used once
    EXPECT_NEAR(camera.yaw(), 10.0f * turn, 1e-3f);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(90, 104), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    camera.handleInputEvent(&release);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const float yaw = camera.yaw();
    const float pitch = camera.pitch();
    emit device->propertyChanged(32, QVariant());   // zoom out
    EXPECT_GT(camera.distance(), 2.5f);
    emit device->propertyChanged(33, QVariant());
    EXPECT_FLOAT_EQ(camera.distance(), 2.5f);
    EXPECT_FLOAT_EQ(camera.yaw(), yaw);
    EXPECT_FLOAT_EQ(camera.pitch(), pitch);

    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    camera.handleInputEvent(&wheel);
    EXPECT_NEAR(camera.distance(), 2.5f - std::exp(-1.0f), 1e-4f);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    camera.handleInputEvent(&twice);
    EXPECT_FLOAT_EQ(camera.yaw(), 0.0f);
    EXPECT_FLOAT_EQ(camera.pitch(), 22.5f);
    EXPECT_FLOAT_EQ(camera.distance(), 2.5f);
}

TEST_F(Follow, SavesAndLoadsItsOrbit)
{
    camera.zoom(1);
    boost::property_tree::ptree node;
    camera.saveSettings(node);
    FollowCamera other(device, nullptr);
    other.loadSettings(node);
    EXPECT_FLOAT_EQ(other.distance(), camera.distance());
    EXPECT_FLOAT_EQ(other.pitch(), 22.5f);
    other.loadSettings(boost::property_tree::ptree());   // without its node nothing changes
    EXPECT_FLOAT_EQ(other.distance(), camera.distance());
}

} // namespace
} // namespace views

#include "FollowCameraTest.moc"
