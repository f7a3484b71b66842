// The 3-D sonar view's cameras on their own, fed real Qt input events: eye
// turning and field of view, free-camera flight, the follow camera's orbit
// and zoom, and what each keeps in a view layout.
#include "devices/sonar3d/render/camera/BaseCamera.h"
#include "devices/sonar3d/render/camera/FlyCamera.h"
#include "devices/sonar3d/render/camera/FollowCamera.h"

#include "framework/base/DeviceFactory.h"
#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/model/Sonar3DFamily.h"

#include "application/geodesy/GeoPosition.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace Device3DSonarCamera;

namespace {

// Drives the eye, fly and follow cameras without a window: the helpers build Qt wheel, key and
// mouse events and hand them straight to handleInputEvent(), whose result tells whether the camera
// consumed the event. Each test makes its cameras on a fresh sonar device, brings them to a known
// state through settings or input, and reads the result back through their accessors. Key and drag
// input is gathered first and takes effect in update(seconds), while turning, looking and zooming
// act at once. The drag tests also share the application's override cursor, so each must leave
// none behind for the next.
std::shared_ptr<gui::Device3DSonar> sonar()
{
    gui::registerSonar3DFamily();
    return std::dynamic_pointer_cast<gui::Device3DSonar>(gui::createDevice(gui::Device3DSonar::kTypeId));
}

// The camera is given a function and not a value, so a test can swap sensitivity or inversion
// between two moves by setting another source. The lambda captures by value and so outlives this
// call.
MouseInputSource fixedInput(float sensitivity, bool invert = false)
{
    return [=] { return MouseInput{sensitivity, invert}; };
}

// One notch of an ordinary wheel is a delta of 120, and only the vertical angle is filled in.
bool wheel(BaseCamera& camera, int delta)
{
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    return camera.handleInputEvent(&event);
}

bool key(BaseCamera& camera, QEvent::Type type, int k)
{
    QKeyEvent event(type, k, Qt::NoModifier);
    return camera.handleInputEvent(&event);
}

// Button is the one that caused the event and held the set down after it: a move passes NoButton
// with the held button, a release passes its button with nothing held.
bool mouse(BaseCamera& camera, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, at, at, button, held, Qt::NoModifier);
    return camera.handleInputEvent(&event);
}

// The FALSE result matters as much as the angle: the view still gets the wheel event after the
// camera has used it.
TEST(Sonar3DEyeCamera, TheWheelChangesTheFieldOfViewWithinItsLimitsAndIsNotConsumed)
{
    struct Case {
        float fov;
        int delta;
        float after;
    };
    // A notch is one degree, and the limits are 20 and 140: 139 with two notches back would be 141
    // and is held at 140. Part notches are rounded, so 60 counts as a whole one and 59 as none.
    for (const Case& c : {Case{20.0f, 120, 20.0f}, Case{139.0f, -240, 140.0f}, Case{70.0f, 120, 69.0f},
                          Case{70.0f, 60, 69.0f}, Case{70.0f, -59, 70.0f}}) {
        BaseCamera camera(sonar());
        boost::property_tree::ptree node;
        node.put("BaseCamera_settings.fov", c.fov);
        camera.loadSettings(node);
        EXPECT_FALSE(wheel(camera, c.delta));
        EXPECT_FLOAT_EQ(camera.fov(), c.after) << c.fov << " " << c.delta;
    }
}

TEST(Sonar3DEyeCamera, TurningWrapsTheHeadingAndHoldsThePitch)
{
    struct Case {
        float heading;
        int dx;
        float after;
    };
    // The mouse step times the sensitivity is added, then wrapped: 359.5 + 1 gives 0.5, and 0.2 -
    // 0.5 gives 359.7. Exactly 360 is left as it is, since wrapping starts beyond it.
    for (const Case& c : {Case{359.5f, 1, 0.5f}, Case{0.2f, -1, 359.7f}, Case{359.0f, 1, 360.0f}}) {
        BaseCamera camera(sonar());
        camera.setMouseInput(fixedInput(c.dx > 0 ? 1.0f : 0.5f));
        boost::property_tree::ptree node;
        node.put("BaseCamera_settings.heading", c.heading);
        camera.loadSettings(node);
        camera.turn(c.dx, 0);
        EXPECT_NEAR(camera.heading(), c.after, 1e-4) << c.heading;
    }
    BaseCamera camera(sonar());
    camera.setMouseInput(fixedInput(1.0f));
    // 200 pixels at one degree each would pass the vertical, so the pitch stops just short of 90,
    // where the view direction would run parallel to the up direction.
    camera.turn(0, -200);
    EXPECT_FLOAT_EQ(camera.pitch(), 89.99f) << "moving the mouse up looks up";
    // Inverted, the same upward movement looks down: 89.99 - 400 is far below the lower limit and
    // is held there.
    camera.setMouseInput(fixedInput(1.0f, true));
    camera.turn(0, -400);
    EXPECT_FLOAT_EQ(camera.pitch(), -89.99f);
}

// Looking is a state between press and release: 20 pixels at 0.5 degrees turn the heading to 10,
// and the later move of another 20 leaves it there. That last move still returns true, so
// consuming a move doesn't depend on looking.
TEST(Sonar3DEyeCamera, ALeftPressStartsLookingAndTheReleaseEndsIt)
{
    BaseCamera camera(sonar());
    camera.setMouseInput(fixedInput(0.5f));
    EXPECT_TRUE(mouse(camera, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton));
    EXPECT_TRUE(camera.looking());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_TRUE(mouse(camera, QEvent::MouseMove, {70, 50}, Qt::NoButton, Qt::LeftButton));
    EXPECT_FLOAT_EQ(camera.heading(), 10.0f);
    EXPECT_TRUE(mouse(camera, QEvent::MouseButtonRelease, {70, 50}, Qt::LeftButton, Qt::NoButton));
    EXPECT_FALSE(camera.looking());
    // Qt keeps override cursors on a stack for the whole application, so the release has to take
    // off what the press put on.
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(mouse(camera, QEvent::MouseMove, {90, 50}, Qt::NoButton, Qt::NoButton));
    EXPECT_FLOAT_EQ(camera.heading(), 10.0f) << "not looking: no turn";
}

TEST(Sonar3DEyeCamera, TheViewLooksNorthAtHeadingZeroAndTheZoomCommandsStepTheFov)
{
    BaseCamera camera(sonar());
    QMatrix4x4 view, projection;
    camera.matrices(view, projection, QSize(800, 600));
    const app::GeoPosition at(camera.position());
    // The position is earth-centred, so north is found as the difference between a point 100 m
    // away at bearing 0 and the camera itself.
    const app::Vec3 north = app::GeoPosition(camera.position()).pointAtBearing(0.0, 100.0) - at.xyz();
    // mapVector() applies the rotation and leaves out the translation, which is right for a
    // direction.
    const QVector3D ahead = view.mapVector(QVector3D(float(north.x), float(north.y), float(north.z)).normalized());
    EXPECT_NEAR(ahead.z(), -1.0f, 1e-3) << "north lies straight ahead (negative z in view space)";
    // The zoom commands come as property changes without a value and step one degree from the
    // default 70: in to 69, then out twice to 71.
    camera.onPropertyChanged(BaseCamera::kZoomIn, {});
    EXPECT_FLOAT_EQ(camera.fov(), 69.0f);
    camera.onPropertyChanged(BaseCamera::kZoomOut, {});
    camera.onPropertyChanged(BaseCamera::kZoomOut, {});
    EXPECT_FLOAT_EQ(camera.fov(), 71.0f);
    camera.onPropertyChanged(BaseCamera::kZoomReset, {});
    EXPECT_FLOAT_EQ(camera.fov(), 70.0f);
}

// Speed grows by 1 m/s each second for every held axis, but a step moves the camera along one
// axis, with forward before strafe.
TEST(Sonar3DFlyCamera, OnlyOneAxisMovesAtATimeForwardFirst)
{
    FlyCamera camera(sonar());
    EXPECT_TRUE(key(camera, QEvent::KeyPress, Qt::Key_Up));
    EXPECT_TRUE(key(camera, QEvent::KeyPress, Qt::Key_Right));
    camera.update(0.5f);
    camera.update(0.5f);
    EXPECT_FLOAT_EQ(camera.forwardSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(camera.strafeSpeed(), 1.0f) << "the strafe speed keeps growing";
    const app::GeoPosition start(app::CLatLong(1e-10, 0.0, 0.0));
    const app::GeoPosition now(camera.position());
    const app::Vec3 moved = now.xyz() - start.xyz();
    // The speed is raised before the move, so the two half-second steps cover 0.5 * 0.5 and 1.0 *
    // 0.5, together 0.75 m. Had the strafe moved too, the length would be larger.
    EXPECT_NEAR(moved.length(), 0.25 + 0.5, 1e-3) << "0.5 m/s for 0.5 s, then 1 m/s for 0.5 s";
    EXPECT_GT(camera.position().latitude(), 1e-10) << "forward at heading 0 is north";
    EXPECT_NEAR(camera.position().longitude(), 0.0, 1e-9);

    key(camera, QEvent::KeyRelease, Qt::Key_Up);
    QMatrix4x4 view, projection;
    // The view matrix is taken before the step, so that the movement can be expressed in the axes
    // the camera had when it started.
    camera.matrices(view, projection, QSize(100, 100));
    const app::GeoPosition before(camera.position());
    camera.update(0.5f);
    const app::Vec3 step = app::GeoPosition(camera.position()).xyz() - before.xyz();
    const QVector3D seen = view.mapVector(QVector3D(float(step.x), float(step.y), float(step.z)));
    // Strafe had already reached 1 m/s while forward had precedence; this step raises it to 1.5
    // before moving.
    EXPECT_NEAR(seen.x(), 1.5f * 0.5f, 1e-3) << "Right moves along the view's x axis at the grown strafe speed";
    EXPECT_NEAR(seen.z(), 0.0f, 1e-3);
}

// Up and Down add up to zero, and letting go of Up keeps the input at zero although Down is still
// held. Losing the focus clears the input, since the key's release may then go to another window.
TEST(Sonar3DFlyCamera, AnOppositeKeyCancelsTheInput)
{
    FlyCamera camera(sonar());
    key(camera, QEvent::KeyPress, Qt::Key_Up);
    key(camera, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(camera.forwardInput(), 0.0f);
    key(camera, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(camera.forwardInput(), 0.0f);
    key(camera, QEvent::KeyPress, Qt::Key_PageDown);
    EXPECT_EQ(camera.verticalInput(), -1.0f);
    camera.focusLost();
    EXPECT_EQ(camera.verticalInput(), 0.0f);
}

// Height and speed are limited separately. After 24 one-second steps the sum 1 + 2 + ... + 24 has
// reached 300 m and the height stays there, while the speed goes on to 40 after 40 steps and stops
// at 50 during the next 20.
TEST(Sonar3DFlyCamera, SpeedAndHeightAreHeldToTheirLimits)
{
    struct Case {
        int key;
        double height;
    };
    for (const Case& c : {Case{Qt::Key_PageUp, 300.0}, Case{Qt::Key_PageDown, -300.0}}) {
        FlyCamera camera(sonar());
        key(camera, QEvent::KeyPress, c.key);
        for (int i = 0; i < 40; ++i)
            camera.update(1.0f);
        EXPECT_FLOAT_EQ(std::fabs(camera.verticalSpeed()), 40.0f);
        for (int i = 0; i < 20; ++i)
            camera.update(1.0f);
        EXPECT_FLOAT_EQ(std::fabs(camera.verticalSpeed()), 50.0f);
        EXPECT_DOUBLE_EQ(camera.position().altitude(), c.height);
    }
}

// Home exists before anyone places the camera, and setPosition() moves it along, so reset()
// returns a placed camera to where it was put. The reset also drops held input; otherwise the next
// update would fly on from home.
TEST(Sonar3DFlyCamera, ResetReturnsHomeAndHomeIsAlwaysARealPosition)
{
    FlyCamera fresh(sonar());
    EXPECT_TRUE(fresh.home().isSet());
    key(fresh, QEvent::KeyPress, Qt::Key_Up);
    fresh.update(1.0f);
    fresh.reset();
    EXPECT_DOUBLE_EQ(fresh.position().latitude(), 1e-10);
    EXPECT_EQ(fresh.forwardInput(), 0.0f);

    FlyCamera handed(sonar());
    handed.setPosition(app::CLatLong(0.001, 0.002, -5.0));
    key(handed, QEvent::KeyPress, Qt::Key_Left);
    handed.update(2.0f);
    handed.reset();
    EXPECT_DOUBLE_EQ(handed.position().latitude(), 0.001);
    EXPECT_DOUBLE_EQ(handed.position().longitude(), 0.002);
    EXPECT_DOUBLE_EQ(handed.position().altitude(), -5.0);
    EXPECT_FLOAT_EQ(handed.fov(), 70.0f);
}

// A sensitivity of 1 makes turn(30, 10) a heading of 30 and a pitch of -10, as moving the mouse
// down looks down. Loading restores the position but leaves home at its default, unlike
// setPosition().
TEST(Sonar3DFlyCamera, ItsLayoutNodeWrapsTheEyeCamerasAndLeavesHomeOut)
{
    FlyCamera camera(sonar());
    camera.setMouseInput(fixedInput(1.0f));
    camera.turn(30, 10);
    camera.setPosition(app::CLatLong(0.5, 0.25, -12.0));
    boost::property_tree::ptree node;
    camera.saveSettings(node);
    EXPECT_FLOAT_EQ(node.get<float>("3dsonar_fly_camera.BaseCamera_settings.heading"), 30.0f);
    EXPECT_DOUBLE_EQ(node.get<double>("3dsonar_fly_camera.BaseCamera_settings.latlong.Alt"), -12.0);
    FlyCamera loaded(sonar());
    loaded.loadSettings(node);
    EXPECT_FLOAT_EQ(loaded.heading(), 30.0f);
    EXPECT_FLOAT_EQ(loaded.pitch(), -10.0f);
    EXPECT_DOUBLE_EQ(loaded.position().latitude(), 0.5);
    EXPECT_DOUBLE_EQ(loaded.home().latitude(), 1e-10);

    // Bad values are treated field by field: the field of view stays 70 despite nan, a pitch of
    // 400 is held at its limit, and a latitude of 95, which doesn't exist, leaves the earlier
    // position in place.
    boost::property_tree::ptree bad;
    bad.put("3dsonar_fly_camera.BaseCamera_settings.fov", "nan");
    bad.put("3dsonar_fly_camera.BaseCamera_settings.pitch", "400");
    bad.put("3dsonar_fly_camera.BaseCamera_settings.latlong.Lat", "95");
    loaded.loadSettings(bad);
    EXPECT_FLOAT_EQ(loaded.fov(), 70.0f);
    EXPECT_FLOAT_EQ(loaded.pitch(), 89.99f);
    EXPECT_DOUBLE_EQ(loaded.position().latitude(), 0.5);
}

TEST(Sonar3DFollowCamera, ZoomStepsShrinkNearTheTargetWithinTheLimits)
{
    struct Case {
        float distance;
        int steps;
        float after;
    };
    // From 0.75 one step in takes off 0.0639. The other two rows would pass 10 and 0.01 and stop
    // there.
    for (const Case& c : {Case{0.75f, 1, 0.6861f}, Case{9.9f, -1, 10.0f}, Case{0.02f, 1, 0.01f}}) {
        FollowCamera camera(sonar());
        boost::property_tree::ptree node;
        // The layout keeps the distance as a negative z, the eye lying behind its target, hence
        // the sign.
        node.put("follow_camera.camera_position_Z", -c.distance);
        camera.loadSettings(node);
        EXPECT_NEAR(camera.distance(), c.distance, 1e-5);
        camera.zoom(c.steps);
        EXPECT_NEAR(camera.distance(), c.after, 1e-4) << c.distance;
    }
    FollowCamera camera(sonar());
    QSignalSpy requested(&camera, &FollowCamera::updateRequested);
    EXPECT_FALSE(wheel(camera, 120));
    EXPECT_NEAR(camera.distance(), 0.6861f, 1e-4);
    camera.onPropertyChanged(BaseCamera::kZoomOut, {});
    // The step out is 0.0600, smaller than the step in was, because it starts from the nearer
    // distance 0.6861; one step in and one out therefore don't return to 0.75.
    EXPECT_NEAR(camera.distance(), 0.7461f, 1e-4);
    EXPECT_EQ(requested.count(), 2);
}

// A move stores its difference from the previous move and replaces what was pending: 100 to 90
// leaves 10, then 90 to 60 leaves 30, not 40. The next update turns by pending times sensitivity
// times seconds, here 30 * 1 * 0.1 = 3.
TEST(Sonar3DFollowCamera, ADragTurnsOnTheNextStepAndOnlyTheLastMoveCounts)
{
    FollowCamera camera(sonar());
    camera.setMouseInput(fixedInput(1.0f));
    // One short step without input first, so that yaw and eye are settled values to compare with.
    camera.update(0.01f);
    const float yaw0 = camera.yaw();
    const QVector3D eye0 = camera.eye();
    EXPECT_FALSE(mouse(camera, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton));
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    mouse(camera, QEvent::MouseMove, {90, 100}, Qt::NoButton, Qt::LeftButton);
    mouse(camera, QEvent::MouseMove, {60, 100}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(camera.pendingDelta(), QPointF(30, 0));
    // A zero step must also keep the pending movement, as the following step still turns by the
    // full 3.
    camera.update(0.0f);
    EXPECT_EQ(camera.eye(), eye0) << "a zero step changes nothing";
    camera.update(0.1f);
    EXPECT_NEAR(camera.yaw(), std::fmod(yaw0 + 3.0f, FollowCamera::kFullTurn), 1e-5);
    // Turning moves the eye on a sphere around the target, so the distance stays at its default.
    EXPECT_NEAR((camera.eye() - camera.target()).length(), 0.75f, 1e-5);
    mouse(camera, QEvent::MouseButtonRelease, {60, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(Sonar3DFollowCamera, AMiddleDragShowsTheMoveCursorWithoutTurning)
{
    FollowCamera camera(sonar());
    camera.setMouseInput(fixedInput(1.0f));
    camera.update(0.01f);
    const float yaw0 = camera.yaw();
    mouse(camera, QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
    mouse(camera, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::MiddleButton);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    camera.update(0.1f);
    EXPECT_FLOAT_EQ(camera.yaw(), yaw0);
    mouse(camera, QEvent::MouseButtonRelease, {10, 10}, Qt::MiddleButton, Qt::NoButton);
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(Sonar3DFollowCamera, ItsLayoutNodeRestoresTheOrbitAndADoubleClickResetsIt)
{
    FollowCamera camera(sonar());
    camera.setMouseInput(fixedInput(1.0f));
    mouse(camera, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    mouse(camera, QEvent::MouseMove, {80, 110}, Qt::NoButton, Qt::LeftButton);
    // The orbit changes in update(), so without this step the saved node would hold the default
    // orbit and the comparison would prove little.
    camera.update(0.05f);
    mouse(camera, QEvent::MouseButtonRelease, {80, 110}, Qt::LeftButton, Qt::NoButton);
    boost::property_tree::ptree node;
    camera.saveSettings(node);
    FollowCamera loaded(sonar());
    loaded.loadSettings(node);
    EXPECT_NEAR(loaded.distance(), camera.distance(), 1e-4);
    EXPECT_NEAR(std::fmod(loaded.yaw() - camera.yaw() + 3.0f * FollowCamera::kFullTurn, FollowCamera::kFullTurn), 0.0f,
                1e-4);
    EXPECT_NEAR(loaded.orbitPitch(), camera.orbitPitch(), 1e-4);

    // The reset takes effect within the event itself, with no update() after it: a yaw of half a
    // turn puts the eye straight behind the target on negative z.
    mouse(loaded, QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(loaded.distance(), 0.75f);
    EXPECT_FLOAT_EQ(loaded.yaw(), 3.1415927f);
    EXPECT_EQ(loaded.eye(), QVector3D(0.0f, 0.0f, -0.75f));
    mouse(loaded, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    // Empties the application's cursor stack, so that later tests can expect no override cursor at
    // their start.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace
