// The sonar in the 3-D scene: where the fan lies for a position and heading
// or on a carrying vehicle, which GPS fixes move it, the chart supplier's
// centre and extent, and the fan drawn flat at its place, seen from above.

#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"
#include "devices/lumora/render/scene/LumoraSceneCentreSupplier.h"
#include "devices/lumora/render/scene/SonarScenePose.h"
#include "opengl/testsupport/OffscreenGL.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"

#include "LumoraFixtures.h"

#include <QDir>

#include <gtest/gtest.h>

namespace opengl {
namespace {

// Serves as both the sonar's position and the scene origin in the tests below, so a fan at its own
// fix starts at scene point zero and the expected points are plain offsets along the local axes.
const app::CLatLong kPlace(57.1, -2.1, 0.0);

// The local axes at a place: east, up, north.
struct Local {
    QVector3D east, up, north;
};

// Reads the axes from the rows of the frame matrix, not the columns. A rotation that takes
// earth-centred directions into the local frame holds each local axis, written in earth-centred
// terms, as a row; the columns would give the axes of the inverse turn.
Local localAt(const app::CLatLong& p)
{
    QMatrix4x4 frame;
    app::latLongFrameMatrix(p, 0.0, frame);
    return {frame.row(0).toVector3D(), frame.row(1).toVector3D(), frame.row(2).toVector3D()};
}

// Compares component by component, so a failure names the earth axis that is off and not a local
// one. The default of a millimetre suits points a few metres from the origin; the vehicle test
// passes a centimetre for its larger offsets.
void expectNear(const QVector3D& a, const QVector3D& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x(), b.x(), tolerance);
    EXPECT_NEAR(a.y(), b.y(), tolerance);
    EXPECT_NEAR(a.z(), b.z(), tolerance);
}

// One placement of the sonar on its own fix. The last field holds all three local components, not
// just the eastward one its name suggests.
struct PoseCase {
    const char* name;
    double heading;
    QVector3D antenna;           // sonar frame
    QVector3D aheadEast;         // where a point 10 m ahead lands, local east/up/north
};

class ScenePose : public ::testing::TestWithParam<PoseCase> {};

// In the fan's own plane y points ahead, so (0, 10, 0) is the point 10 m in front. With no carrier
// the pose comes from the position and heading arguments, and as the origin is the same place
// nothing but the antenna offset adds to the turned vector.
TEST_P(ScenePose, PutsTheFanFlatAtTheSonar)
{
    const PoseCase& c = GetParam();
    const app::Vec3 origin = app::latLongToXYZ(kPlace);
    const QMatrix4x4 m = sonarSceneMatrix(std::nullopt, kPlace, c.heading, c.antenna, origin);
    const Local l = localAt(kPlace);
    const QVector3D ahead = m.map(QVector3D(0, 10, 0));
    const QVector3D expected = l.east * c.aheadEast.x() + l.up * c.aheadEast.y() + l.north * c.aheadEast.z();
    expectNear(ahead, expected);
}

// OffsetEast traced: facing east, right is south and ahead is east. The offset of 1 right, 2 up
// and 3 ahead becomes 3 east, 2 up and -1 north, and the 10 m ahead add to the east part, giving
// {13, 2, -1}.
INSTANTIATE_TEST_SUITE_P(Cases, ScenePose,
                         ::testing::Values(PoseCase{"North", 0, {}, {0, 0, 10}}, PoseCase{"East", 90, {}, {10, 0, 0}},
                                           PoseCase{"South", 180, {}, {0, 0, -10}},
                                           // The antenna offset turns with the pose (x right, y up, z ahead).
                                           PoseCase{"OffsetNorth", 0, {1, 2, 3}, {1, 2, 13}},
                                           PoseCase{"OffsetEast", 90, {1, 2, 3}, {13, 2, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScenePose, APositiveBearingLiesToTheLeft)
{
    const QMatrix4x4 m = sonarSceneMatrix(std::nullopt, kPlace, 0.0, {}, app::latLongToXYZ(kPlace));
    const Local l = localAt(kPlace);
    // The fan's x is -range x sin(bearing): left of ahead is west when facing north.
    expectNear(m.map(QVector3D(-5, 0, 0)), l.east * -5.0f);
}

// The position and heading handed in as the sonar's own differ from the vehicle's, so a matrix
// that used them instead of the carrier's pose would fail both the apex check and the ahead check.
TEST(ScenePose, AVehicleCarriesTheFanWithItsAttitude)
{
    // 0.0005 degrees further north, about 56 m, which keeps the vehicle's apex well apart from the
    // scene origin.
    const app::CLatLong vehiclePlace(57.1005, -2.1, 0.0);
    CarrierPose carrier;
    carrier.scenePosition = app::latLongToXYZ(vehiclePlace);
    carrier.heading = 90.0;
    const app::Vec3 origin = app::latLongToXYZ(kPlace);
    const QMatrix4x4 m = sonarSceneMatrix(carrier, kPlace, 0.0, {}, origin);
    const Local l = localAt(vehiclePlace);
    // The subtraction comes before the narrowing to float. Earth-centred coordinates run to
    // millions of metres, where neighbouring floats lie up to half a metre apart, far more than
    // the tolerance used here.
    const app::Vec3 d = carrier.scenePosition - origin;
    const QVector3D apex(float(d.x), float(d.y), float(d.z));
    expectNear(m.map(QVector3D(0, 0, 0)), apex, 0.01f);
    expectNear(m.map(QVector3D(0, 10, 0)), apex + l.east * 10.0f, 0.01f);
    // Pitched up by 30 degrees the point ahead rises.
    carrier.heading = 0.0;
    carrier.pitch = 30.0;
    // Taking the apex away leaves the turned vector alone. Its upward part is 10 x sin 30 = 5 m,
    // which also fixes the sign: positive pitch lifts the bow.
    const QVector3D raised = sonarSceneMatrix(carrier, kPlace, 0.0, {}, origin).map(QVector3D(0, 10, 0)) - apex;
    EXPECT_NEAR(QVector3D::dotProduct(raised, l.up), 5.0f, 0.01f);
}

// Builds a renderer with a plain green fan and a fixed 5 m grid spacing whatever the range.
// Without a lookup argument the carrier function is empty, and the sonar then stays on its own GPS
// fix.
std::unique_ptr<DeviceLumoraSceneRenderer> makeRenderer(std::shared_ptr<test::FakeLumoraSource> source,
                                                        DeviceLumoraSceneRenderer::CarrierLookup carrier = {})
{
    return std::make_unique<DeviceLumoraSceneRenderer>(
        nullptr, source, std::make_unique<test::SolidFanDrawer>(QColor(0, 200, 0)), [](double) { return 5.0; },
        std::move(carrier));
}

// Latitude and longitude must both be flagged valid in the same record. The loop tries neither,
// latitude alone, and longitude with speed; a record with half a position must not move the sonar
// to a mix of old and new coordinates.
TEST(SceneRenderer, OnlyAFixWithLatitudeAndLongitudeMovesTheSonar)
{
    auto renderer = makeRenderer(std::make_shared<test::FakeLumoraSource>());
    EXPECT_EQ(renderer->position().latitude(), DeviceLumoraSceneRenderer::defaultPosition().latitude());
    VQF::GpsDataRecord rec;
    rec.latitudeDeg = 10;
    rec.longitudeDeg = 20;
    for (uint8_t flags : {uint8_t(0), uint8_t(VQF::GpsDataRecord::LatitudeValid),
                          uint8_t(VQF::GpsDataRecord::LongitudeValid | VQF::GpsDataRecord::SpeedValid)}) {
        rec.flags = flags;
        renderer->onProcessGPSRec(rec);
        EXPECT_NE(renderer->position().latitude(), 10.0) << int(flags);
    }
    rec.flags = VQF::GpsDataRecord::PositionValid;
    renderer->onProcessGPSRec(rec);
    EXPECT_EQ(renderer->position().latitude(), 10.0);

    // The chart supplier likewise: a record without a position keeps the centre.
    LumoraSceneCentreSupplier supplier(std::make_shared<test::FakeLumoraSource>());
    rec.flags = VQF::GpsDataRecord::PositionValid;
    // Fixes reach the supplier through its delegate. The first sets the centre to 10, 20; the
    // second carries latitude 30 with no valid flag, so the centre must still read 10.
    supplier.delegate()->onProcessGPSRec(rec);
    rec.latitudeDeg = 30;
    rec.flags = 0;
    supplier.delegate()->onProcessGPSRec(rec);
    app::CLatLong centre;
    supplier.getSceneCentre(centre);
    EXPECT_EQ(centre.latitude(), 10.0);
}

// With withFix false the lat and lon fields are not used; outLat and outLon are what the supplier
// must report.
struct CentreCase {
    const char* name;
    bool withFix;
    double lat, lon;
    double outLat, outLon;
};

class SupplierCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(SupplierCentre, IsTheFixOrNothing)
{
    const CentreCase& c = GetParam();
    auto source = std::make_shared<test::FakeLumoraSource>();
    // The extent expected below is three times this range, 3 x 40 = 120 m, and it holds in every
    // case, with or without a fix.
    source->rangeMetres = 40;
    LumoraSceneCentreSupplier supplier(source);
    if (c.withFix) {
        VQF::GpsDataRecord rec;
        rec.latitudeDeg = c.lat;
        rec.longitudeDeg = c.lon;
        rec.flags = VQF::GpsDataRecord::PositionValid;
        supplier.delegate()->onProcessGPSRec(rec);
    }
    // Starts at 5, 5 so that the zeros expected without a usable fix must have been written by the
    // call and cannot be left over from the caller.
    app::CLatLong out(5, 5, 0);
    supplier.getSceneCentre(out);
    EXPECT_EQ(out.latitude(), c.outLat);
    EXPECT_EQ(out.longitude(), c.outLon);
    EXPECT_EQ(supplier.getSceneExtent(), 120.0f);
}

// Zero, zero comes back for no fix, for a real fix there and for a fix off the globe (latitude
// beyond 90 or longitude beyond 180). A caller cannot tell these apart from the centre alone.
INSTANTIATE_TEST_SUITE_P(Cases, SupplierCentre,
                         ::testing::Values(CentreCase{"BeforeAnyFix", false, 0, 0, 0, 0},
                                           CentreCase{"AFix", true, 57.1, -2.1, 57.1, -2.1},
                                           CentreCase{"ZeroZero", true, 0, 0, 0, 0},
                                           CentreCase{"OffTheGlobe", true, 95, 10, 0, 0},
                                           CentreCase{"LongitudeBeyond", true, 10, 190, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneRendererGpu, TheFanLiesFlatAheadOfTheSonarSeenFromAbove)
{
    test::OffscreenGL offscreen(QSize(200, 200));
    ASSERT_TRUE(offscreen.valid());
    auto source = std::make_shared<test::FakeLumoraSource>();
    source->image = test::makeFrame(64, 60.0, 20.0);
    // The lookup captures this by reference, so assigning or resetting it later changes what the
    // renderer finds at its next draw, with no new renderer needed.
    std::optional<CarrierPose> vehicle;
    auto renderer = makeRenderer(source, [&](const QString& key, const gui::DeviceBasePtr&) {
        return key == QStringLiteral("Lumora") ? vehicle : std::nullopt;
    });
    GLContext& gl = offscreen.gl();
    renderer->initialiseGL(gl);
    VQF::GpsDataRecord rec;
    rec.latitudeDeg = kPlace.latitude();
    rec.longitudeDeg = kPlace.longitude();
    rec.flags = VQF::GpsDataRecord::PositionValid;
    renderer->onProcessGPSRec(rec);

    // From 100 m above the sonar, north up, 50 m each way.
    const Local l = localAt(kPlace);
    QMatrix4x4 view;
    // The camera looks straight down the local vertical, so the vertical cannot serve as the
    // view's up direction; north takes its place and puts north at the top of the picture.
    view.lookAt(l.up * 100.0f, QVector3D(0, 0, 0), l.north);
    QMatrix4x4 projection;
    projection.ortho(-50, 50, -50, 50, 1, 1000);
    const app::GeoPosition camera(kPlace);
    // The pixel of a ground point east and north of the sonar, through the camera.
    auto fanAt = [&](const QImage& image, double east, double north) {
        const QVector3D ndc = (projection * view).map(l.east * float(east) + l.north * float(north));
        // 200 pixels span 100 m, so a pixel is half a metre, and y is turned over because image
        // rows run downwards. The point 2 m east and 12 m north has normalised coordinates 0.04
        // and 0.24 and falls near pixel (104, 76).
        const QColor c = image.pixelColor(int((ndc.x() + 1) * 100), int((1 - ndc.y()) * 100));
        return c.green() > 150 && c.red() < 60;
    };

    offscreen.begin(Qt::black);
    renderer->draw(gl, camera, view, projection);
    QImage image = offscreen.read();
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora-scene-fan.png"));
    // The probe sits beside the centre line and about 12.2 m out, between the 10 m and 15 m rings,
    // so grid lines do not cover the fan's colour there. The point behind the sonar must stay
    // empty.
    EXPECT_TRUE(fanAt(image, 2, 12));
    EXPECT_FALSE(fanAt(image, 2, -12));
    EXPECT_EQ(renderer->grid().grid().rings.size(), 4u);   // 20 m at 5 m spacing

    // A vehicle carrying the sonar 30 m east, heading south.
    vehicle = CarrierPose{};
    vehicle->scenePosition = app::latLongToXYZ(kPlace) + app::Vec3{l.east.x() * 30.0, l.east.y() * 30.0, l.east.z() * 30.0};
    vehicle->heading = 180.0;
    offscreen.begin(Qt::black);
    renderer->draw(gl, camera, view, projection);
    image = offscreen.read();
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora-scene-fan-on-vehicle.png"));
    // Seen from the vehicle this is 2 m east and 12 m south, inside a fan that now faces south.
    // The check after it shows that the fan moved and was not drawn a second time at the sonar's
    // fix.
    EXPECT_TRUE(fanAt(image, 32, -12));
    EXPECT_FALSE(fanAt(image, 2, 12));
    // The vehicle leaves the scene: back to the sonar's own fix.
    vehicle.reset();
    offscreen.begin(Qt::black);
    renderer->draw(gl, camera, view, projection);
    EXPECT_TRUE(fanAt(offscreen.read(), 2, 12));
    // GL objects have to be released while the off-screen context still exists, so this comes
    // before the end of the test.
    renderer->cleanup(gl);
}

} // namespace
} // namespace opengl
