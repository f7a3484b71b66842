// The vehicle view's three cameras: the orbit camera's zoom, reset and loaded
// eye, the marker camera's eye behind the vehicle, and the free camera's
// speed, altitude and heading limits; what each keeps in a layout and how
// damaged layout values are kept within their ranges.
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/VehicleCameras.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"
#include "application/project/ProjectSettings.h"
#include "framework/base/DeviceCatalogue.h"

#include <boost/property_tree/ptree.hpp>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vehicle;

namespace {

::CLatLong chartPosition(const app::CLatLong& p) { return ::CLatLong(p.latitude(), p.longitude(), 0.0); }

// Each call builds a new vehicle with default surroundings, so no state passes from one test to
// the next.
std::shared_ptr<gui::DeviceVehicle> makeVehicle()
{
    return std::make_shared<gui::DeviceVehicle>(gui::DeviceCatalogue().findType(gui::DeviceVehicle::kTypeVehicle),
                                                gui::VehicleSurroundings{});
}

// Feeds a heading in as a device record would. The source is selected before the record arrives,
// and the presence flag marks the heading as the one field that counts.
void setHeading(gui::DeviceVehicle& v, double heading)
{
    VQF::VLBVControlsRecord r;
    r.heading = heading;
    r.presence = VQF::VLBVControlsRecord::HeadingPresent;
    v.onSetHeadingSource("Data Port");
    v.onProcessSeabotixVlbvRecord(r);
}

// Qt gives wheel angles in eighths of a degree, so 120 is one notch of a common wheel and 60 half
// a notch. In these tests a positive angle brings the orbit eye nearer.
void wheel(VehicleCamera& camera, int angle)
{
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    camera.handleEvent(&e);
}

void key(VehicleCamera& camera, QEvent::Type type, int k)
{
    QKeyEvent e(type, k, Qt::NoModifier);
    camera.handleEvent(&e);
}

// For a move, Qt expects NoButton as the button that changed and the held ones in buttons; a
// release names the button but no longer lists it as held. The callers below follow this, since a
// drag is recognised by it.
void mouse(VehicleCamera& camera, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(global), QPointF(global), QPointF(global), button, buttons, Qt::NoModifier);
    camera.handleEvent(&e);
}

// Sets the sensitivity alone; the other input settings keep their defaults.
CameraInput sensitivity(float s)
{
    CameraInput in;
    in.sensitivity = s;
    return in;
}

// Compares each axis by itself, so a failure names the component that is off.
void expectNear(const QVector3D& got, const QVector3D& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x(), want.x(), tolerance);
    EXPECT_NEAR(got.y(), want.y(), tolerance);
    EXPECT_NEAR(got.z(), want.z(), tolerance);
}

} // namespace

// Loads an eye straight in front of the target at a known distance, turns the wheel and reads the
// distance back. Each case starts with a new camera, so the steps of one do not carry into the
// next.
TEST(OrbitCamera, WheelNotchesStepByAShareThatGrowsWithTheDistance)
{
    struct Case {
        const char* what;
        float start;
        std::vector<int> angles;
        float distance;
    };
    // From 4, one event of 360 is cut to a step of 3 and ends at 1. Three events of 120 end at
    // 1.8043 instead, since each step is taken from the distance the one before left and so is
    // shorter. Half a notch counts as a whole one: 4 - e^0.5 = 2.3513.
    const Case cases[] = {
        {"one event of three notches at 4 steps by the clamp of 3", 4.0f, {360}, 1.0f},
        {"three single notches", 4.0f, {120, 120, 120}, 1.8043f},
        {"never below 0.01", 0.02f, {120, 120, 120, 120}, 0.01f},
        {"never beyond 50", 49.0f, {-120}, 50.0f},
        {"half a notch rounds up to one", 4.0f, {60}, 4.0f - std::exp(0.5f)},
    };
    for (const Case& c : cases) {
        OrbitCamera camera(makeVehicle());
        boost::property_tree::ptree tree;
        // No target is given, so it stays at the origin and the eye's z alone is the distance.
        tree.put("orbit_camera.camera_position_X", 0.0f);
        tree.put("orbit_camera.camera_position_Y", 0.0f);
        tree.put("orbit_camera.camera_position_Z", c.start);
        camera.loadSettings(tree);
        // Stops here if the start distance was not taken, since the steps below would then be
        // measured from a wrong value.
        ASSERT_NEAR(camera.distance(), c.start, 1e-5f) << c.what;
        for (int angle : c.angles)
            wheel(camera, angle);
        EXPECT_NEAR(camera.distance(), c.distance, 1e-3f) << c.what;
    }
}

TEST(OrbitCamera, AfterResetTheEyeWaitsForTheFirstStepThenCirclesAboveTheVehicle)
{
    OrbitCamera camera(makeVehicle());
    int requests = 0;
    QObject::connect(&camera, &VehicleCamera::updateRequested, [&] { ++requests; });
    camera.reset();
    // A reset asks for exactly one redraw, not one for each value it puts back.
    EXPECT_EQ(requests, 1);
    expectNear(camera.getPosition(), QVector3D(0.0f, 0.0f, -4.0f));
    camera.advance(0.0f);
    expectNear(camera.getPosition(), QVector3D(0.0f, 0.0f, -4.0f));   // no time, no step
    camera.advance(0.016f);
    // The eye has risen on its sphere without changing its distance: the root of 1.735² + 3.604²
    // is 4, and the elevation is about 25.7 degrees.
    expectNear(camera.getPosition(), QVector3D(0.0f, 1.735f, -3.604f));
    QMatrix4x4 view;
    QMatrix4x4 projection;
    // Only the view matrix is checked. View space looks down the negative z axis, so a target 4
    // units ahead must come out at z = -4 and in the middle of the picture.
    camera.getMatrices(view, projection, QSize(400, 200));
    expectNear(view.map(QVector3D(0.0f, 0.0f, 0.0f)), QVector3D(0.0f, 0.0f, -4.0f));   // the target ahead
}

TEST(OrbitCamera, DragsTurnItWithinItsLimits)
{
    OrbitCamera camera(makeVehicle(), [] { return sensitivity(1.0f); });
    camera.advance(0.1f);
    mouse(camera, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    // A drag of 99900 pixels, far more than the limit needs, so the result shows the clamp and not
    // the drag's length.
    mouse(camera, QEvent::MouseMove, QPoint(100, 100000), Qt::NoButton, Qt::LeftButton);
    camera.advance(0.2f);
    EXPECT_FLOAT_EQ(camera.elevation(), OrbitCamera::kElevationLimit) << "dragging down raises the eye, up to 89 degrees";
    mouse(camera, QEvent::MouseMove, QPoint(100000, 100000), Qt::NoButton, Qt::LeftButton);
    camera.advance(0.2f);
    // 6.2831855 is a full turn in radians: however long the drag, the azimuth must not pile up
    // beyond it.
    EXPECT_LE(std::abs(camera.azimuth()), 6.2831855f);
    mouse(camera, QEvent::MouseButtonRelease, QPoint(100000, 100000), Qt::LeftButton, Qt::NoButton);
    // A new drag starts from where the pointer is pressed.
    mouse(camera, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton, Qt::LeftButton);
    // Read after the press and before the step. If the camera still measured from the last drag's
    // end at (100000, 100000), the step would turn it and the two values would differ.
    const float azimuth = camera.azimuth();
    camera.advance(0.2f);
    EXPECT_FLOAT_EQ(camera.azimuth(), azimuth);
    mouse(camera, QEvent::MouseButtonRelease, QPoint(0, 0), Qt::LeftButton, Qt::NoButton);
}

TEST(OrbitCamera, ALoadedEyeGivesItsDistanceAzimuthAndElevation)
{
    OrbitCamera camera(makeVehicle());
    boost::property_tree::ptree tree;
    tree.put("orbit_camera.cameraFOV", 55.0);
    tree.put("orbit_camera.camera_position_X", 1.0);
    tree.put("orbit_camera.camera_position_Y", 3.0);
    tree.put("orbit_camera.camera_position_Z", 4.0);
    tree.put("orbit_camera.target_position_X", 1.0);
    tree.put("orbit_camera.target_position_Y", 0.0);
    tree.put("orbit_camera.target_position_Z", 0.0);
    camera.loadSettings(tree);
    // The eye's offset from the target is (0, 3, 4): length 5, azimuth atan2(0, 4) = 0 and
    // elevation atan2(3, 4), about 36.9 degrees. Measured from the origin instead, the x of 1
    // would spoil all three.
    EXPECT_FLOAT_EQ(camera.distance(), 5.0f);
    EXPECT_FLOAT_EQ(camera.azimuth(), 0.0f);
    EXPECT_FLOAT_EQ(camera.elevation(), std::atan2(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 55.0f);
    // The second camera knows nothing but the saved tree, so a match shows that eye and target are
    // both written and read under the same keys.
    OrbitCamera copy(makeVehicle());
    boost::property_tree::ptree saved;
    camera.saveSettings(saved);
    copy.loadSettings(saved);
    expectNear(copy.getPosition(), QVector3D(1.0f, 3.0f, 4.0f));
    expectNear(copy.target(), QVector3D(1.0f, 0.0f, 0.0f));
}

TEST(OrbitCamera, DamagedLayoutValuesKeepItUsable)
{
    OrbitCamera camera(makeVehicle());
    boost::property_tree::ptree tree;
    // One value of each damaged kind: a negative angle, text that parses as no finite number, and
    // a finite number far too large.
    tree.put("orbit_camera.cameraFOV", -40);
    tree.put("orbit_camera.camera_position_X", "nan");
    tree.put("orbit_camera.camera_position_Y", 0.0);
    tree.put("orbit_camera.camera_position_Z", 1e30);
    camera.loadSettings(tree);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 70.0f);
    EXPECT_FLOAT_EQ(camera.distance(), OrbitCamera::kMaxDistance);
    camera.advance(0.1f);
    // A single NaN spreads through every later sum, so the length of the eye's position is enough
    // to show whether one got in.
    EXPECT_TRUE(std::isfinite(camera.getPosition().length()));
}

// Each case is loaded, stepped, saved and loaded into a second camera, which must then stand where
// the first one does. A case that is not taken falls back to distance 4 around the origin, and
// that state must survive the round trip as well.
TEST(OrbitCamera, ASavedLayoutReadsBackToItself)
{
    // A target farther than the far plane is no place to orbit, and so far
    // off that the eye's offset from it is lost in the digits of its position.
    struct Case {
        const char* what;
        QVector3D eye, target;
        bool taken;
    } const cases[] = {
        {"near", {1, 3, 4}, {1, 0, 0}, true},
        {"an eye beyond the largest distance", {0, 0, 1e30f}, {0, 0, 0}, true},
        {"a target at the far plane", {1000, 0.5f, -999.99f}, {1000, 0, -1000}, true},
        {"a target just beyond it", {1000.5f, 0, 3}, {1000.5f, 0, 0}, false},
        {"a target far beyond it", {0, 0, 0}, {1e30f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        OrbitCamera camera(makeVehicle());
        boost::property_tree::ptree tree;
        tree.put("orbit_camera.camera_position_X", c.eye.x());
        tree.put("orbit_camera.camera_position_Y", c.eye.y());
        tree.put("orbit_camera.camera_position_Z", c.eye.z());
        tree.put("orbit_camera.target_position_X", c.target.x());
        tree.put("orbit_camera.target_position_Y", c.target.y());
        tree.put("orbit_camera.target_position_Z", c.target.z());
        camera.loadSettings(tree);
        // The eye is placed by a step, so both cameras take the same one before their positions
        // are compared.
        camera.advance(0.016f);
        if (!c.taken) {
            EXPECT_FLOAT_EQ(camera.distance(), 4.0f) << c.what;
            expectNear(camera.target(), QVector3D(0, 0, 0));
        }
        boost::property_tree::ptree saved;
        camera.saveSettings(saved);
        OrbitCamera again(makeVehicle());
        again.loadSettings(saved);
        again.advance(0.016f);
        // The tolerance grows with the distance: 0.001 up to a distance of 1, and 0.05 at a
        // distance of 50, where a float position has fewer digits left for the fraction.
        EXPECT_NEAR(again.distance(), camera.distance(), 1e-3f * std::max(1.0f, camera.distance())) << c.what;
        // expectNear() takes no message, so the trace names the case in its failures.
        SCOPED_TRACE(c.what);
        expectNear(again.getPosition(), camera.getPosition(), 1e-3f * std::max(1.0f, camera.distance()));
        expectNear(again.target(), camera.target());
    }
}

TEST(OrbitCamera, PanningStopsAtTheFarPlane)
{
    OrbitCamera camera(makeVehicle());
    mouse(camera, QEvent::MouseButtonPress, QPoint(0, 0), Qt::MiddleButton, Qt::MiddleButton);
    // Two million pixels along both screen axes, so that more than one axis of the target is
    // pushed towards its limit.
    mouse(camera, QEvent::MouseMove, QPoint(-2000000, 2000000), Qt::NoButton, Qt::MiddleButton);
    camera.advance(1.0f);
    mouse(camera, QEvent::MouseButtonRelease, QPoint(-2000000, 2000000), Qt::MiddleButton, Qt::NoButton);
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(camera.target()[i]), OrbitCamera::kMaxTargetOffset) << i;
    // The limit holds for each axis and not for the length: two axes at the limit give a length
    // 1.41 times as great. This also keeps the test from passing with a target that hardly moved.
    EXPECT_GT(camera.target().length(), OrbitCamera::kMaxTargetOffset) << "it went as far as it may";
    boost::property_tree::ptree saved;
    camera.saveSettings(saved);
    OrbitCamera again(makeVehicle());
    // A target panned to the limit must still be accepted on loading, or a layout saved there
    // would come back with the default orbit.
    again.loadSettings(saved);
    again.advance(0.016f);
    expectNear(again.target(), camera.target());
    EXPECT_NEAR(again.distance(), camera.distance(), 1e-3f * camera.distance());
}

TEST(MarkerCamera, ItSitsBehindAndAboveTheVehicleLookingAtTheMarker)
{
    app::ProjectSettings project;
    auto v = makeVehicle();
    const app::CLatLong at = v->getScenePosition().position();
    app::GeoPosition here(at);
    auto north = std::make_shared<ChartMarker>();
    app::GeoPosition ahead;
    // The marker is 50 m due north, so looking at it the eye stands south of the vehicle, at
    // negative z.
    north->setPosition(chartPosition(ahead.setXYZ(here.pointAtBearing(0.0, 50.0))));
    project.addChartMarker(north);
    MarkerCamera camera(v);
    camera.setMarker(north);
    QMatrix4x4 view;
    QMatrix4x4 projection;
    camera.getMatrices(view, projection, QSize(100, 100));
    // The eye is 2 units away at 30 degrees: 2 sin 30 = 1 up and 2 cos 30 = 1.732 back.
    expectNear(camera.getPosition(), QVector3D(0.0f, 1.0f, -1.732f), 2e-3f);

    // Beyond 20 km it looks 100 m ahead along the heading instead: east here.
    auto far = std::make_shared<ChartMarker>();
    far->setPosition(chartPosition(ahead.setXYZ(here.pointAtBearing(0.0, 25000.0))));
    camera.setMarker(far);
    setHeading(*v, 90.0);
    camera.getMatrices(view, projection, QSize(100, 100));
    // Behind a vehicle that looks east is west, and the expected x is positive: scene x grows to
    // the west. Were the far marker still followed, the eye would be south again at z = -1.732.
    expectNear(camera.getPosition(), QVector3D(1.732f, 1.0f, 0.0f), 2e-3f);

    // Inverted, the eye sits beyond the marker looking back at the vehicle.
    v->guiConfig().invertMarkerCamera = true;
    camera.setMarker(north);
    camera.getMatrices(view, projection, QSize(100, 100));
    // The marker's 50 m plus the same 1.732 behind it. The tolerance is wider because the marker's
    // place comes from a computation on the globe.
    expectNear(camera.getPosition(), QVector3D(0.0f, 1.0f, 50.0f + 1.732f), 0.05f);

    boost::property_tree::ptree saved;
    camera.saveSettings(saved);
    // The layout keeps the marker's index in the project's list, and this one is the first.
    EXPECT_EQ(saved.get<int>("selected_marker_index"), 0);
    // The test's own pointer keeps the marker alive, so the camera has to notice that it left the
    // list and not merely that it was destroyed.
    project.clearChartMarkers();
    EXPECT_EQ(camera.marker(), nullptr) << "a marker that left the list is dropped";
    camera.saveSettings(saved);
    EXPECT_EQ(saved.get<int>("selected_marker_index"), -1);
}

TEST(MarkerCamera, WheelAndZoomPropertiesKeepTheDistanceInRange)
{
    MarkerCamera camera(makeVehicle());
    for (int i = 0; i < 20; ++i)
        wheel(camera, -120);
    EXPECT_FLOAT_EQ(camera.distance(), MarkerCamera::kMaxDistance);
    // One notch more at the limit changes nothing, and pins the limit to 15.
    wheel(camera, -120);
    EXPECT_FLOAT_EQ(camera.distance(), 15.0f);
    // Property 31 brings the eye one unit nearer, 15 to 14; property 33 sets the distance to 2
    // from wherever it was.
    camera.onPropertyChanged(31, {});
    EXPECT_FLOAT_EQ(camera.distance(), 14.0f);
    camera.onPropertyChanged(33, {});
    EXPECT_FLOAT_EQ(camera.distance(), 2.0f);
    // Five units from a distance of 2 would pass through zero and beyond the vehicle, so the lower
    // limit has to hold.
    for (int i = 0; i < 5; ++i)
        camera.onPropertyChanged(31, {});
    EXPECT_FLOAT_EQ(camera.distance(), MarkerCamera::kMinDistance);
}

TEST(FreeCamera, HoldingWAcceleratesToTheCapAndReleasingStopsAtOnce)
{
    VehicleFreeCamera camera(makeVehicle());
    key(camera, QEvent::KeyPress, Qt::Key_W);
    key(camera, QEvent::KeyPress, Qt::Key_W);   // auto-repeat changes nothing
    camera.advance(1.0f);
    // One second of holding gives a speed of 1; the hundred seconds that follow would go far past
    // the cap if it were not applied.
    EXPECT_FLOAT_EQ(camera.forwardSpeed(), 1.0f);
    for (int i = 0; i < 100; ++i)
        camera.advance(1.0f);
    EXPECT_FLOAT_EQ(camera.forwardSpeed(), VehicleFreeCamera::kMaxSpeed);
    key(camera, QEvent::KeyPress, Qt::Key_S);
    camera.advance(0.1f);
    EXPECT_FLOAT_EQ(camera.forwardSpeed(), 0.0f) << "S while W is held cancels the forward input";
    key(camera, QEvent::KeyPress, Qt::Key_W);
    key(camera, QEvent::KeyPress, Qt::Key_D);
    // The camera looks north, where a sideways move would show as a change of longitude. The
    // strafe speed builds up while D is held, yet it must not move the camera; 1e-9 degrees is
    // about a tenth of a millimetre.
    const double longitude = camera.longitude();
    camera.advance(0.5f);
    EXPECT_NEAR(camera.longitude(), longitude, 1e-9) << "W and D together move only forward (north)";
    EXPECT_GT(camera.strafeSpeed(), 0.0f);
    key(camera, QEvent::KeyRelease, Qt::Key_W);
    camera.advance(0.1f);
    EXPECT_FLOAT_EQ(camera.forwardSpeed(), 0.0f);
    // D was never released by a key event, so this alone has to clear it.
    camera.releaseInput();
    camera.advance(0.1f);
    EXPECT_FLOAT_EQ(camera.strafeSpeed(), 0.0f);
}

TEST(FreeCamera, FlyingUpStopsAtThirtyMetres)
{
    auto v = makeVehicle();
    VehicleFreeCamera camera(v, [] { return sensitivity(10.0f); });
    mouse(camera, QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    // 50 pixels up at sensitivity 10 ask for 500 degrees, so the pitch ends at its limit. Looking
    // almost straight up, a forward move then becomes a climb.
    mouse(camera, QEvent::MouseMove, QPoint(50, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(camera.pitch(), 89.99f) << "pulled up to the limit";
    mouse(camera, QEvent::MouseButtonRelease, QPoint(50, 0), Qt::LeftButton, Qt::NoButton);
    for (int i = 0; i < 200; ++i)
        camera.move(QVector3D(0.0f, 0.0f, -1.0f));
    EXPECT_DOUBLE_EQ(camera.altitude(), VehicleFreeCamera::kMaxAltitude);
    // The height offset counts from the vehicle's altitude, so at the cap it is 30 less that
    // altitude.
    EXPECT_NEAR(camera.heightOffset(), 30.0 - v->getScenePosition().position().altitude(), 1e-4);
}

TEST(FreeCamera, MouseLookTurnsTheHeadingByTheSensitivityAndWrapsIt)
{
    VehicleFreeCamera camera(makeVehicle(), [] { return sensitivity(0.1f); });
    mouse(camera, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(camera.mouseLook());
    mouse(camera, QEvent::MouseMove, QPoint(210, 200), Qt::NoButton, Qt::LeftButton);
    // 10 pixels at sensitivity 0.1 turn the heading by 1 degree.
    EXPECT_NEAR(camera.heading(), 1.0f, 1e-5f);
    boost::property_tree::ptree tree;
    tree.put("vehicle_free_camera.heading", 359.5);
    camera.loadSettings(tree);
    // The pointer reports the same place as before and still turns the heading: a move is measured
    // from the pressed point at 200, not from the last event. 359.5 + 1 = 360.5 wraps to 0.5.
    mouse(camera, QEvent::MouseMove, QPoint(210, 200), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(camera.heading(), 0.5f, 1e-4f);
    mouse(camera, QEvent::MouseButtonRelease, QPoint(210, 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(camera.mouseLook());
}

TEST(FreeCamera, ItStartsFiveMetresBehindAndRoundTripsThroughALayout)
{
    auto v = makeVehicle();
    VehicleFreeCamera camera(v);
    // 5 m behind the vehicle and 1.5 m above it, in the same scene axes as the marker camera's
    // eye.
    expectNear(camera.getPosition(), QVector3D(0.0f, 1.5f, -5.0f), 0.01f);
    for (int i = 0; i < 300; ++i)
        wheel(camera, 120);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), VehicleFreeCamera::kMinFov);
    boost::property_tree::ptree saved;
    camera.saveSettings(saved);
    VehicleFreeCamera copy(v);
    copy.loadSettings(saved);
    EXPECT_FLOAT_EQ(copy.fieldOfView(), 40.0f);
    EXPECT_DOUBLE_EQ(copy.latitude(), camera.latitude());

    boost::property_tree::ptree damaged;
    damaged.put("vehicle_free_camera.fov", -5);
    damaged.put("vehicle_free_camera.camera_position_lat", "nan");
    damaged.put("vehicle_free_camera.camera_position_alt", 1e12);
    damaged.put("vehicle_free_camera.pitch", 1e9);
    // Loaded over a camera that already holds good values. The latitude that is no number leaves
    // the former one in place, while altitude and pitch are finite and are cut to their limits of
    // 30 and 89.99.
    copy.loadSettings(damaged);
    EXPECT_FLOAT_EQ(copy.fieldOfView(), 40.0f);
    EXPECT_DOUBLE_EQ(copy.latitude(), camera.latitude());
    EXPECT_DOUBLE_EQ(copy.altitude(), 30.0);
    EXPECT_FLOAT_EQ(copy.pitch(), 89.99f);
}
