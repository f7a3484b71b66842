// Overlays of the fan view drawn in a real OpenGL context, read back pixel
// by pixel: the zoom outline, the diver crosses, a measurement with its
// label and the distance marker with its offsets.

#include "FakeLumoraModels.h"
#include "OverlayPaintSupport.h"

#include "opengl/tools/AreaDefinitionDrawer.h"
#include "devices/lumora/render/overlays/CompassOverlay.h"
#include "opengl/tools/DistanceMarkerToolRenderer.h"
#include "opengl/tools/MeasurementToolRenderer.h"

#include "application/units/AppUnits.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

// Gives each test its own off-screen context with a view of 128 pixels for 20 m, so one pixel is
// 0.15625 m. Without a valid context the assertion ends the test before anything is drawn.
struct OverlayPaint : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(offscreen.valid());
        test::setUpView(gl());
    }
    opengl::GLContext& gl() { return offscreen.gl(); }
    opengl::test::OffscreenGL offscreen{QSize(test::kViewPixels, test::kViewPixels)};
};

// Pixels of a picture that are not the clear colour, within a world box.
int litPixels(const QImage& image, QRectF box)
{
    int lit = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column) {
            // Each pixel is judged by its centre. Column 0 lies at x = -9.92, and since image rows
            // run downwards, row 0 lies at y = +9.92. The box is therefore given in world metres
            // with its lowest y first.
            const float x = (column + 0.5f) / test::kViewPixels * test::kViewMetres - test::kViewMetres / 2;
            const float y = (test::kViewPixels - row - 0.5f) / test::kViewPixels * test::kViewMetres -
                            test::kViewMetres / 2;
            // The box is checked first because rawPixel converts the whole image on every call.
            if (box.contains(QPointF(double(x), double(y))) && test::rawPixel(image, column, row) != QColor(Qt::black))
                ++lit;
        }
    return lit;
}

TEST_F(OverlayPaint, TheZoomOutlineIsDarkRedAndHighlightedWhileHovered)
{
    auto model = std::make_shared<test::FakeZoomModel>();
    model->area = QRectF(-6, -4, 12, 8);
    AcousticZoomOverlayRenderer outline(model);
    outline.initialise(gl());
    // The highlight is pure blue, so the red and blue channels alone tell the plain outline from
    // the hovered one.
    gl().m_appPalette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    offscreen.begin(Qt::black);
    outline.render(gl(), gl().m_camera.constData());
    const QImage plain = offscreen.read();
    test::keepPicture(plain, QStringLiteral("zoom-outline"));
    // These points are the middle of the left edge and of the top edge of the area, which spans x
    // -6 to 6 and y -4 to 4.
    EXPECT_GT(test::strongestNear(plain, -6, 0, &QColor::red), 120);
    EXPECT_GT(test::strongestNear(plain, 0, 4, &QColor::red), 120);
    EXPECT_EQ(test::strongestNear(plain, 0, 4, &QColor::blue), 0);
    EXPECT_EQ(test::pixelAt(plain, 0, 0), QColor(Qt::black));

    // Hovering is decided by the world point, here the middle of the area. The event itself is
    // passed as null, so the handler must not depend on it.
    outline.mouseMoveEvent(nullptr, {0, 0, 0}, {});
    offscreen.begin(Qt::black);
    outline.render(gl(), gl().m_camera.constData());
    const QImage hovered = offscreen.read();
    EXPECT_GT(test::strongestNear(hovered, 6, 0, &QColor::blue), 120);
    // No red may remain: the highlight replaces the normal colour and is not blended over it.
    EXPECT_EQ(test::strongestNear(hovered, 6, 0, &QColor::red), 0);

    model->enabled = false;
    offscreen.begin(Qt::black);
    outline.render(gl(), gl().m_camera.constData());
    EXPECT_EQ(litPixels(offscreen.read(), QRectF(-10, -10, 20, 20)), 0);
    // Rendering while zoom is off also empties the vertex list, so no old outline is left behind
    // to draw.
    EXPECT_TRUE(outline.vertices().empty());
}

TEST_F(OverlayPaint, DiverCrossesAreDrawnInThePalettesEndColours)
{
    auto model = std::make_shared<test::FakeDiverModel>();
    QStringList names;
    gl().m_palettes.paletteNames(names);
    ASSERT_FALSE(names.isEmpty());
    model->palette = names.first();
    const opengl::PaletteTable& table = gl().m_palettes.getPalette(model->palette);
    // The table holds three values per colour, so the last of 256 entries starts at 255 * 3.
    const QColor last(table[255 * 3], table[255 * 3 + 1], table[255 * 3 + 2]);
    // A black end colour could not be told from the cleared background, and the checks below would
    // mean nothing.
    ASSERT_NE(last, QColor(Qt::black)) << "a palette whose last colour is visible";
    DiverTargetRenderer renderer(model);
    renderer.initialise(gl());
    // On a pixel centre, so the smoothed arms cover whole pixels.
    const float x = -4.921875f;
    // Pixel centres lie at (n + 0.5) / 128 * 20 - 10: n = 32 gives the x of -4.921875 and n = 96
    // this y.
    const float y = 5.078125f;
    renderer.onDiverTargetReceived(double(x), double(y), 0);
    offscreen.begin(Qt::black);
    renderer.render(gl(), QMatrix4x4());
    const QImage image = offscreen.read();
    test::keepPicture(image, QStringLiteral("diver-target"));
    // A range of 12 m gives arms of 1 m: the tip of the +x arm, in the last colour at its centre line.
    EXPECT_EQ(test::pixelAt(image, x + 0.6f, y), last);
    EXPECT_EQ(test::pixelAt(image, x, y - 0.6f), last);
    EXPECT_EQ(test::pixelAt(image, x, y), QColor(Qt::black)) << "the centre of the cross is open";
    // Only a received target was set. Its arms stay near x = -5, so anything in the right half
    // would be a second cross.
    EXPECT_EQ(litPixels(image, QRectF(0, -10, 10, 20)), 0) << "no local target";
    renderer.cleanup(gl());
}

TEST_F(OverlayPaint, AMeasuredSegmentCarriesItsLengthLabel)
{
    // The unit system belongs to a shared instance, so it is set here and not left to whatever ran
    // earlier; the label's text depends on it.
    AppUnits::instance()->onSetUnitSystem(units::metric);
    MeasurementToolRenderer renderer(new MeasurementTool);
    renderer.initialiseGL(gl());
    renderer.tool()->onAddPoint({-6, -6, 0});
    // The first call places the start and this one moves the open end, giving a segment from x =
    // -6 to 6 and so a length of 12 m.
    renderer.tool()->onUpdatePoint({6, -6, 0});
    offscreen.begin(Qt::black);
    renderer.paintGL(gl());
    // The picture is read before the renderer's GL objects are released.
    const QImage image = offscreen.read();
    test::keepPicture(image, QStringLiteral("measurement-label"));
    renderer.cleanup(gl());
    // The label "12.00m" sits centred above the segment's midpoint.
    EXPECT_GT(litPixels(image, QRectF(-3, -5.7, 6, 3)), 20);
    EXPECT_EQ(litPixels(image, QRectF(-10, 0, 20, 10)), 0);
}

TEST_F(OverlayPaint, TheDistanceMarkerDrawsItsPointsAndOffsets)
{
    auto tool = DistanceMarkerToolPtr::create();
    DistanceMarkerSettings settings;
    settings.setPointPosition = {0, -7, 0};
    settings.markerPosition = {2, -3, 0};
    // The line is centred on the marker, so with a width of 4 it runs from x = 0 to 4 at y = -3.
    // The sample at 3.5 lies near its right end, away from the marker itself.
    settings.width = 4.0;
    tool->onSetDistanceMarkerSettings(settings);
    tool->onEnableTool(true);
    DistanceMarkerToolRenderer renderer(tool);
    renderer.initialiseGL(gl());
    offscreen.begin(Qt::black);
    renderer.paintGL(gl());
    const QImage image = offscreen.read();
    test::keepPicture(image, QStringLiteral("distance-marker"));
    renderer.cleanup(gl());
    EXPECT_GT(test::strongestNear(image, 3.5f, -3, &QColor::green), 200) << "the yellow marker line";
    // Yellow is strong in both red and green, so both channels are checked at the same place.
    EXPECT_GT(test::strongestNear(image, 3.5f, -3, &QColor::red), 200);
    // The ring has a fixed size on screen: 5 pixels above the set point are 5 * 0.15625 = 0.78 m
    // in this view.
    EXPECT_GT(test::strongestNear(image, 0, -7 + 5 * test::kViewMetres / test::kViewPixels, &QColor::red), 200)
        << "the red set-point ring";
    // No green at the ring shows that it has the set point's red and not the marker's yellow.
    EXPECT_EQ(test::strongestNear(image, 0, -7 + 5 * test::kViewMetres / test::kViewPixels, &QColor::green), 0);
    // The offset texts fill the lower left, from 105 to 145 pixels up.
    const float pixel = test::kViewMetres / test::kViewPixels;
    EXPECT_GT(litPixels(image, QRectF(-10 + 10 * pixel, -10 + 100 * pixel, 100 * pixel, 25 * pixel)), 20);
}

TEST_F(OverlayPaint, ASurveyAreaShowsDashedLanesItsSelectedPointAndStart)
{
    AreaDefinitionDrawer drawer;
    drawer.initialise(gl());
    AreaDrawInput input;
    input.mode = eAreaSurvey;
    input.points = {{-8, -6, 0}, {-8, 6, 0}, {8, 6, 0}, {8, -6, 0}, {0, 0, 0}};
    // Two north-south lanes run in opposite directions.
    input.lanePoints = {{-4, -6, 0}, {-4, 6, 0}, {4, 6, 0}, {4, -6, 0}};
    // The selected point counts from zero, so 2 is the lane point (4, 6), about which the ring is
    // looked for below.
    input.selectedLanePoint = 2;
    input.startPoint = 1;
    // Metres per pixel, which lets the plan give rings, dashes and labels a fixed size on screen
    // at any zoom.
    input.scale = gl().m_scale;
    offscreen.begin(Qt::black);
    drawer.draw(gl(), planAreaDefinition(input), Qt::green);
    const QImage image = offscreen.read();
    test::keepPicture(image, QStringLiteral("survey-area"));
    drawer.cleanup(gl());

    EXPECT_GT(test::strongestNear(image, -8, 0, &QColor::green), 200) << "the outline";
    // Along a lane, 8 pixels drawn, 8 left out.
    int lit = 0;
    int dark = 0;
    // Walks up the lane at x = -4 one pixel at a time, 64 samples in all. Looking one pixel around
    // each sample widens a dash of 8 to about 10 and narrows the gap to about 6, so both counts
    // stay well above 10 when the line is dashed, while a solid line would leave none dark.
    for (float y = -5; y < 5; y += test::kViewMetres / test::kViewPixels)
        (test::strongestNear(image, -4, y, &QColor::green, 1) > 100 ? lit : dark)++;
    EXPECT_GT(lit, 10);
    EXPECT_GT(dark, 10);
    const float ring = 10 * gl().m_scale;
    // Ten pixels are 1.56 m here, so the ring crosses this height at about x = 5.56.
    EXPECT_GT(test::strongestNear(image, 4 + ring, 6, &QColor::green), 200) << "the ring about the selected point";
    EXPECT_GT(litPixels(image, QRectF(-8.5, -9.5, 4, 3)), 10) << "the Start label below the south-west corner";
    // The box ends at x = 1.5, short of the ring, whose left side is at about 4 - 1.56 = 2.44.
    EXPECT_EQ(litPixels(image, QRectF(-9.5, 6.5, 11, 3)), 0) << "nothing above the north edge but the ring";
}

TEST(CompassPaint, TheReadOutSitsInTheTopRightCorner)
{
    // A view as wide as a small fan view, so the read-out is not cut off.
    constexpr int kSize = 256;
    opengl::test::OffscreenGL view(QSize(kSize, kSize));
    ASSERT_TRUE(view.valid());
    opengl::GLContext& gl = view.gl();
    gl.m_appPalette.setColor(QPalette::Text, Qt::white);
    CompassOverlay compass;
    compass.initialise(gl);
    compass.setReading({-30, 0, 0});
    // The first pass draws with the overlay still hidden, although it already has a reading, to
    // show that the visible flag alone holds it back.
    view.begin(Qt::black);
    compass.render(gl);
    const QImage hidden = view.read();
    compass.visible = true;
    // The overlay draws in pixels of the window and needs another projection for that. The view's
    // own is copied here to check that it is restored, or everything drawn afterwards would be
    // misplaced.
    const QMatrix4x4 projection = gl.m_projection;
    view.begin(Qt::black);
    compass.render(gl);
    const QImage image = view.read();
    test::keepPicture(image, QStringLiteral("compass-read-out"));
    compass.releaseGL(gl);
    EXPECT_EQ(gl.m_projection, projection) << "the view's projection is given back";

    auto lit = [](const QImage& picture, QRect box) {
        int count = 0;
        // QRect's bottom and right are the last row and column inside it, so the loops include
        // them.
        for (int row = box.top(); row <= box.bottom(); ++row)
            for (int column = box.left(); column <= box.right(); ++column)
                count += test::rawPixel(picture, column, row) != QColor(Qt::black);
        return count;
    };
    EXPECT_EQ(lit(hidden, QRect(0, 0, kSize, kSize)), 0) << "nothing until made visible";
    // The read-out's top is 13 pixels down, its right end left of the compass.
    EXPECT_GT(lit(image, QRect(80, 10, 110, 25)), 20);
    // Below it the dial: rose, needle and horizon pictures.
    EXPECT_GT(lit(image, QRect(0, 40, kSize, kSize - 40)), 200);
}

} // namespace
} // namespace gui
