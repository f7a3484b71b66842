// The scene's free camera: turning, W/A/S/D flight with its speed build-up
// and its 30 m ceiling, the wheel, reset and the saved node.

#include "SceneTestDevices.h"

#include "devices/scene/render/FreeCamera.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

namespace opengl {
namespace {

// Each test steers a FreeCamera with synthetic Qt events and then calls update with a time in
// seconds, so movement depends on the steps given and not on a clock. Key events only mark keys as
// held; speed and position change in update. Flight is checked in local metres from this start
// point, with heading 0 facing north. The remaining tests cover the height limits, mouse look
// through injected cursor functions, and what a saved node may and may not change.
const app::CLatLong kStart(57.1, -2.1, 0.0);

void key(FreeCamera& camera, QEvent::Type type, int k)
{
    QKeyEvent event(type, k, Qt::NoModifier);
    // The camera must report key presses and releases alike as consumed.
    EXPECT_TRUE(camera.handleInputEvent(&event));
}

// Local east, up and north metres of p from kStart.
QVector3D localOffset(const app::CLatLong& p)
{
    QMatrix4x4 frame;
    app::latLongFrameMatrix(kStart, 0.0, frame);
    // Subtracted in double before narrowing to float. Earth-centred coordinates run to millions of
    // metres, where floats are 0.25 m or more apart, far coarser than the 0.05 m tolerances below.
    const app::Vec3 d = app::latLongToXYZ(p) - app::latLongToXYZ(kStart);
    return frame.map(QVector3D(float(d.x), float(d.y), float(d.z)));
}

// Degrees: the first pair is turned from a new camera's zero to set the start, the second pair is
// the turn being tested.
struct TurnCase {
    const char* name;
    float heading, pitch, dHeading, dPitch;
    float expectHeading, expectPitch;
};

class FreeCameraTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(FreeCameraTurn, WrapsTheHeadingAndClampsThePitch)
{
    const TurnCase& c = GetParam();
    FreeCamera camera(nullptr);
    camera.turn(c.heading, c.pitch);
    camera.turn(c.dHeading, c.dPitch);
    EXPECT_NEAR(camera.heading(), c.expectHeading, 1e-4);
    EXPECT_NEAR(camera.pitch(), c.expectPitch, 1e-4);
}

// The heading wraps only beyond a full circle: 359.5 + 1 gives 0.5, but 350 + 10 stays 360. The
// pitch clamps instead, so 89 + 5 stops at 89.99, just short of vertical.
INSTANTIATE_TEST_SUITE_P(Cases, FreeCameraTurn,
                         ::testing::Values(TurnCase{"PastNorth", 359.5f, 0, 1.0f, 0, 0.5f, 0},
                                           TurnCase{"BackPastNorth", 0.5f, 0, -1.0f, 0, 359.5f, 0},
                                           TurnCase{"ExactlyFullCircleStays", 350.0f, 0, 10.0f, 0, 360.0f, 0},
                                           TurnCase{"PitchUp", 0, 89.0f, 0, 5.0f, 0, 89.99f},
                                           TurnCase{"PitchDown", 0, -89.0f, 0, -5.0f, 0, -89.99f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FreeCamera, WFliesAheadWithASpeedThatBuildsUp)
{
    FreeCamera camera(nullptr);
    camera.setPosition(kStart);
    key(camera, QEvent::KeyPress, Qt::Key_W);
    camera.update(1.0f);   // speed 1 m/s, one second
    EXPECT_FLOAT_EQ(camera.forwardSpeed(), 1.0f);
    camera.update(1.0f);   // speed 2 m/s
    // The speed grows before the step is taken, so the two seconds cover 1 + 2 = 3 m.
    const QVector3D moved = localOffset(camera.position());
    EXPECT_NEAR(moved.z(), 3.0f, 0.05f);   // north, the heading 0
    EXPECT_NEAR(moved.x(), 0.0f, 0.05f);
    key(camera, QEvent::KeyRelease, Qt::Key_W);
    // Releasing the key stops the camera at the next update without any glide, so the distance
    // stays 3 m.
    camera.update(1.0f);
    EXPECT_EQ(camera.forwardSpeed(), 0.0f);
    EXPECT_NEAR(localOffset(camera.position()).z(), 3.0f, 0.05f);
}

TEST(FreeCamera, OnlyTheForwardAxisMovesWhileBothAreHeld)
{
    FreeCamera camera(nullptr);
    camera.setPosition(kStart);
    camera.turn(90.0f, 0.0f);   // facing east: D strafes south
    key(camera, QEvent::KeyPress, Qt::Key_W);
    key(camera, QEvent::KeyPress, Qt::Key_D);
    // W wins the movement, so only the eastward metre shows, yet the strafe speed builds up
    // unseen.
    camera.update(1.0f);
    QVector3D moved = localOffset(camera.position());
    EXPECT_NEAR(moved.x(), 1.0f, 0.05f);
    EXPECT_NEAR(moved.z(), 0.0f, 0.05f);
    key(camera, QEvent::KeyRelease, Qt::Key_W);
    camera.update(1.0f);   // the strafe speed went on growing: 2 m/s
    moved = localOffset(camera.position());
    EXPECT_NEAR(moved.z(), -2.0f, 0.05f);
    // S pressed while W is held cancels it.
    key(camera, QEvent::KeyPress, Qt::Key_W);
    key(camera, QEvent::KeyPress, Qt::Key_S);
    // D is still held with a strafe speed of 2 m/s; losing the focus zeroes it at once, with no
    // update in between.
    camera.focusLost();
    EXPECT_EQ(camera.strafeSpeed(), 0.0f);
}

TEST(FreeCamera, StopsThirtyMetresAboveTheSea)
{
    FreeCamera camera(nullptr);
    // 5 m under the ceiling, so ten seconds of climbing at 80 degrees run well into it; the height
    // must end exactly on the limit.
    camera.setPosition(app::CLatLong(57.1, -2.1, 25.0));
    camera.turn(0.0f, 80.0f);   // looking up
    key(camera, QEvent::KeyPress, Qt::Key_W);
    for (int i = 0; i < 20; ++i)
        camera.update(0.5f);
    EXPECT_DOUBLE_EQ(camera.position().altitude(), FreeCamera::kMaxHeight);
    // 80 - 170 = -90, which clamps to -89.99. With W still held the camera now dives for up to 100
    // s and must rest on the lower limit.
    camera.turn(0.0f, -170.0f);   // looking down
    for (int i = 0; i < 200; ++i)
        camera.update(0.5f);
    EXPECT_DOUBLE_EQ(camera.position().altitude(), FreeCamera::kMinHeight);
}

TEST(FreeCamera, TheWheelIsConsumedAndChangesNothing)
{
    FreeCamera camera(nullptr);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(camera.handleInputEvent(&wheel));
    EXPECT_FLOAT_EQ(camera.fov(), FreeCamera::kFieldOfView);
    // An event the camera has no use for is reported as unhandled.
    QEvent other(QEvent::Enter);
    EXPECT_FALSE(camera.handleInputEvent(&other));
}

TEST(FreeCamera, MouseLookTurnsByTheCursorTravelAndPutsItBack)
{
    QPoint cursor(100, 100);
    QPoint putBack;
    // The two functions read and place the cursor, so the test needs no real pointer. Travel is
    // measured from what the first returns, not from the positions in the events.
    FreeCamera camera(nullptr, {[&] { return cursor; }, [&](const QPoint& p) { putBack = p; }});
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(camera.handleInputEvent(&press));
    EXPECT_TRUE(camera.looking());
    // 40 pixels right and 20 up, as screen y grows downwards: at 0.25 degrees a pixel that turns
    // 10 degrees right and 5 up.
    cursor = QPoint(140, 80);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(camera.handleInputEvent(&move));
    // The default input settings: sensitivity 0.25, not inverted.
    EXPECT_NEAR(camera.heading(), 10.0f, 1e-4);
    EXPECT_NEAR(camera.pitch(), 5.0f, 1e-4);
    EXPECT_EQ(putBack, QPoint(100, 100));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(camera.handleInputEvent(&release));
    EXPECT_FALSE(camera.looking());
}

TEST(FreeCamera, ResetReturnsHomeAndTheNodeRoundTrips)
{
    FreeCamera camera(nullptr);
    camera.setPosition(kStart);
    camera.turn(45.0f, 10.0f);
    key(camera, QEvent::KeyPress, Qt::Key_W);
    // Flying a metre makes the saved position differ from the home set by setPosition, so the
    // checks below can tell the two apart.
    camera.update(1.0f);
    boost::property_tree::ptree node;
    camera.saveSettings(node);
    EXPECT_FLOAT_EQ(node.get<float>("freecamera_settings.heading"), 45.0f);

    FreeCamera loaded(nullptr);
    loaded.loadSettings(node);
    EXPECT_FLOAT_EQ(loaded.heading(), 45.0f);
    EXPECT_FLOAT_EQ(loaded.pitch(), 10.0f);
    EXPECT_NEAR(loaded.position().latitude(), camera.position().latitude(), 1e-9);
    EXPECT_NEAR(loaded.position().longitude(), camera.position().longitude(), 1e-9);
    // A tree without the camera's node leaves the camera as it is.
    loaded.loadSettings(boost::property_tree::ptree());
    EXPECT_FLOAT_EQ(loaded.heading(), 45.0f);

    // Values a file may hold that the camera cannot take.
    boost::property_tree::ptree odd;
    odd.put("freecamera_settings.heading", "nan");
    odd.put("freecamera_settings.pitch", 500.0f);
    odd.put("freecamera_settings.fov", -3.0f);
    odd.put("freecamera_settings.latlong.Lat", 95.0);
    odd.put("freecamera_settings.latlong.Long", 10.0);
    odd.put("freecamera_settings.latlong.Alt", 0.0);
    // Each value is judged on its own. The heading that is no number is ignored and stays 45,
    // pitch 500 clamps to the maximum, a field of view of -3 is raised to 1, and the bad latitude
    // leaves the position as it was.
    loaded.loadSettings(odd);
    EXPECT_FLOAT_EQ(loaded.heading(), 45.0f);
    EXPECT_FLOAT_EQ(loaded.pitch(), FreeCamera::kMaxPitch);
    EXPECT_FLOAT_EQ(loaded.fov(), 1.0f);
    EXPECT_NEAR(loaded.position().latitude(), camera.position().latitude(), 1e-9);   // 95 is no latitude
    odd.put("freecamera_settings.heading", -90.0f);
    odd.put("freecamera_settings.latlong.Lat", 10.0);
    odd.put("freecamera_settings.latlong.Alt", 900.0);
    // Finite values are brought into range instead of refused: -90 wraps to 270, and with a valid
    // latitude the 900 m altitude is cut to the ceiling.
    loaded.loadSettings(odd);
    EXPECT_FLOAT_EQ(loaded.heading(), 270.0f);
    EXPECT_DOUBLE_EQ(loaded.position().altitude(), FreeCamera::kMaxHeight);

    // Flight never moved the home, so this returns to kStart. It also zeroes the heading and the
    // speed left over from W.
    camera.reset();
    EXPECT_DOUBLE_EQ(camera.position().latitude(), kStart.latitude());
    EXPECT_EQ(camera.heading(), 0.0f);
    EXPECT_EQ(camera.forwardSpeed(), 0.0f);
}

} // namespace
} // namespace opengl
