// The grid over the scan drawn by Mesa off-screen, and its sector limits
// dragged with the mouse through the sonar-view renderer: a drag across the
// other limit swaps it, a sector left below 2 degrees widens, a passive
// sonar's limits cannot be dragged; screenshots kept.
#include "devices/mechanical/render/DeviceMechanicalSonarGridRenderer.h"
#include "devices/mechanical/render/DeviceMechanicalSonarRenderer.h"
#include "devices/mechanical/render/MechanicalSonarZoomOverlayRenderer.h"
#include "devices/mechanical/render/tests/ScanRenderSupport.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

QVector3D at(double bearing, double range)
{
    const double a = (90.0 - bearing) * 3.14159265358979323846 / 180.0;
    return QVector3D(float(range * std::cos(a)), float(range * std::sin(a)), 0.0f);
}

struct Mouse {
    DeviceMechanicalSonarRenderer& renderer;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    void press(QVector3D p)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        renderer.mousePressEvent(&e, p, QVector3D(), 1.0, cursor);
    }
    void move(QVector3D p)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        renderer.mouseMoveEvent(&e, p, QVector3D(), 1.0, cursor);
    }
    void release()
    {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        renderer.mouseReleaseEvent(&e, cursor);
    }
};

} // namespace

TEST(GridRender, RingsAndLinesAreDrawnInGreyAndFollowTheGridFlag)
{
    test::OffscreenGL gl{QSize(test::kScanSize, test::kScanSize)};
    ASSERT_TRUE(gl.valid());
    const test::SquareView view;
    auto sonar = test::scanningSonar(8);
    sonar->onSetAperture(270.0, 90.0, false);
    sonar->onSetRangeDecimetres(200);
    DeviceMechanicalSonarGridRenderer grid(sonar, 720);
    grid.initialiseGL(gl.gl());
    gl.begin(Qt::black);
    view.set(gl.gl());
    grid.paintGL(gl.gl());
    const QImage image = gl.read().convertToFormat(QImage::Format_RGB32);
    test::keepPicture(image, QStringLiteral("grid-20m"));
    ASSERT_EQ(grid.grid().rings.size(), 3u);
    // The ring at 10 m crosses the 0 degree line; the outer arc at 20 m; grey where drawn.
    const auto greyIn = [](const QImage& picture, QPoint p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c(picture.pixel(p + QPoint(dx, dy)));
                if (c.red() > 40 && std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(greyIn(image, view.pixelAt(30.0, 10.0))) << "the 10 m ring";
    EXPECT_TRUE(greyIn(image, view.pixelAt(-30.0 + 360.0, 20.0))) << "the outer arc";
    EXPECT_TRUE(greyIn(image, view.pixelAt(270.0, 7.0))) << "the start limit's line";
    EXPECT_FALSE(greyIn(image, view.pixelAt(180.0, 10.0))) << "no ring behind the head";

    sonar->setDrawGrid(false);
    sonar->setDrawLabels(false);
    gl.begin(Qt::black);
    grid.paintGL(gl.gl());
    const QImage off = gl.read().convertToFormat(QImage::Format_RGB32);
    test::keepPicture(off, QStringLiteral("grid-off"));
    EXPECT_FALSE(greyIn(off, view.pixelAt(30.0, 10.0))) << "the grid flag hides the rings";
    grid.cleanup(gl.gl());
}

// The labels are laid out once and drawn from their batch at every paint
// while nothing they depend on changes; a new scale (the view zoomed), a new
// range lays them out again, and each paint from the batch draws the same
// picture.
TEST(GridRender, TheLabelsAreLaidOutOnceAndAgainOnlyWhenTheScaleOrTheGridChanges)
{
    test::OffscreenGL gl{QSize(test::kScanSize, test::kScanSize)};
    ASSERT_TRUE(gl.valid());
    test::SquareView view;
    auto sonar = test::scanningSonar(8);
    sonar->onSetAperture(270.0, 90.0, false);
    sonar->onSetRangeDecimetres(200);
    DeviceMechanicalSonarGridRenderer grid(sonar, 720);
    grid.initialiseGL(gl.gl());
    // The labels take the palette's text colour: black, on a white ground here.
    const auto paint = [&] {
        gl.begin(Qt::white);
        view.set(gl.gl());
        grid.paintGL(gl.gl());
        return gl.read().convertToFormat(QImage::Format_RGB32);
    };
    const QImage first = paint();
    test::keepPicture(first, QStringLiteral("grid-labels"));
    EXPECT_EQ(grid.labelBuilds(), 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(paint(), first) << "paint " << k;
    EXPECT_EQ(grid.labelBuilds(), 1) << "unchanged labels are not laid out again";

    // The view zoomed: the labels keep their size on the screen.
    view.side = 60.0;
    const QImage zoomed = paint();
    EXPECT_EQ(grid.labelBuilds(), 2);
    EXPECT_NE(zoomed, first);
    paint();
    EXPECT_EQ(grid.labelBuilds(), 2);

    sonar->onSetRangeDecimetres(300);
    paint();
    EXPECT_EQ(grid.labelBuilds(), 3) << "a new range has labels of its own";

    // Without labels nothing is laid out; with them again, they come back as they were.
    sonar->setDrawLabels(false);
    const QImage unlabelled = paint();
    EXPECT_EQ(grid.labelBuilds(), 3);
    sonar->setDrawLabels(true);
    const QImage labelled = paint();
    test::keepPicture(labelled, QStringLiteral("grid-labels-30m"));
    EXPECT_EQ(grid.labelBuilds(), 3);
    int differing = 0;
    for (int y = 0; y < labelled.height(); ++y)
        for (int x = 0; x < labelled.width(); ++x)
            differing += labelled.pixel(x, y) != unlabelled.pixel(x, y);
    EXPECT_GT(differing, 50) << "the labels are drawn";
    grid.cleanup(gl.gl());
}

TEST(GridRender, DraggingALimitAcrossTheOtherSwapsItAndANarrowSectorWidens)
{
    auto sonar = test::scanningSonar(8);
    sonar->onSetAperture(45.0, 135.0, false);
    sonar->onSetRangeDecimetres(200);
    DeviceMechanicalSonarRenderer renderer(sonar, false);
    Mouse mouse{renderer};

    mouse.move(at(45.4, 10));
    EXPECT_TRUE(renderer.grid()->isHovering());
    EXPECT_EQ(mouse.cursor, Qt::SizeVerCursor) << "a limit at 45 degrees";
    mouse.press(at(45.4, 10));
    ASSERT_TRUE(renderer.grid()->isDragging());
    mouse.move(at(100, 10));
    EXPECT_NEAR(sonar->startBearing(), 100.0, 0.06);
    EXPECT_TRUE(sonar->limitsDragging());
    // Across the end: the end follows the pointer and the sector keeps its sense.
    mouse.move(at(150, 10));
    EXPECT_EQ(renderer.grid()->target(), SectorLimit::End);
    EXPECT_NEAR(sonar->endBearing(), 150.0, 0.06);
    EXPECT_NEAR(sonar->startBearing(), 100.0, 0.06);
    mouse.move(at(100.8, 10));
    mouse.release();
    EXPECT_FALSE(sonar->limitsDragging());
    EXPECT_NEAR(sonar->endBearing(), 103.0, 0.06) << "below 2 degrees the end is set 3 degrees past the start";

    // A passive sonar's limits are neither hovered nor dragged.
    sonar->setReplayMode(true);
    mouse.move(at(100, 10));
    EXPECT_FALSE(renderer.grid()->isHovering());
    mouse.press(at(100, 10));
    EXPECT_FALSE(renderer.grid()->isDragging());
    mouse.move(at(120, 10));
    EXPECT_NEAR(sonar->startBearing(), 100.0, 0.06);
}

} // namespace opengl

namespace opengl {

TEST(SonarViewRenderer, TheZoomOutlineIsDraggedAndWheeledOnlyForAnActiveSonar)
{
    auto sonar = test::scanningSonar(8);
    sonar->onSetAperture(0.0, 90.0, false);
    sonar->onZoomArea(QRectF(2, 3, 4, 4));
    DeviceMechanicalSonarRenderer renderer(sonar, false);
    ASSERT_NE(renderer.zoomOverlay(), nullptr) << "types with the acoustic zoom get the outline";
    QVector3D panned;
    int pans = 0;
    QObject::connect(sonar.get(), &gui::DeviceMechanicalSonar::zoomPan, [&](QVector3D by) {
        panned += by;
        ++pans;
    });
    int scrolls = 0;
    QObject::connect(sonar.get(), &gui::DeviceMechanicalSonar::zoomScroll, [&](QVector3D, int) { ++scrolls; });
    Mouse mouse{renderer};
    mouse.press(QVector3D(3, 4, 0));
    EXPECT_TRUE(renderer.zoomOverlay()->isDragging());
    mouse.move(QVector3D(3.5f, 4, 0));
    mouse.move(QVector3D(4.2f, 4, 0));
    mouse.move(QVector3D(5, 4, 0));
    EXPECT_EQ(pans, 3) << "one call a move";
    EXPECT_NEAR(panned.x(), 2.0, 1e-5);
    EXPECT_NEAR(panned.y(), 0.0, 1e-5);
    QWheelEvent wheel(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    renderer.mouseWheelEvent(&wheel, QVector3D(5, 4, 0), 1.0);
    EXPECT_EQ(scrolls, 1);
    mouse.release();
    EXPECT_FALSE(renderer.zoomOverlay()->isDragging());

    sonar->setReplayMode(true);
    mouse.press(QVector3D(3, 4, 0));
    mouse.move(QVector3D(4, 4, 0));
    renderer.mouseWheelEvent(&wheel, QVector3D(4, 4, 0), 1.0);
    EXPECT_EQ(pans, 3) << "a passive sonar's outline is not dragged";
    EXPECT_EQ(scrolls, 1);
    EXPECT_FALSE(renderer.zoomOverlay()->hitZoomArea(QVector3D(3, 4, 0)));
}

TEST(SonarViewRenderer, AViewPointBecomesAGeographicPointFromTheLatestFixAndHeading)
{
    auto sonar = test::scanningSonar(7);
    DeviceMechanicalSonarRenderer renderer(sonar, false);
    EXPECT_EQ(renderer.getGeographicPointAt(QVector3D(0, 10, 0)), QVector3D(0, 10, 0)) << "no fix yet";
    // A fixed position on the equator and the prime meridian is a fix like any other.
    sonar->onSetFixedPosition(app::CLatLong(0.0, 0.0, 0.0));
    VQF::CompassDataRecord heading;
    heading.heading = 90.0;
    emit sonar->processCompassRec(heading);
    const QVector3D east = renderer.getGeographicPointAt(QVector3D(0, 10, 0));
    // 10 m straight ahead with the head turned east: 10 m east of the fix, on WGS 84.
    EXPECT_NEAR(east.x(), 10.0 / 111319.49, 1e-7);
    EXPECT_NEAR(east.y(), 0.0, 1e-7);
}

} // namespace opengl
