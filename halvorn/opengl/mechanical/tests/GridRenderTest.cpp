// The grid over the scan drawn by Mesa off-screen, and its sector limits
// dragged with the mouse through the sonar-view renderer: a drag across the
// other limit swaps it, a sector left below 2 degrees widens, a passive
// sonar's limits cannot be dragged; screenshots kept.
#include "opengl/mechanical/DeviceMechanicalSonarGridRenderer.h"
#include "opengl/mechanical/DeviceMechanicalSonarRenderer.h"
#include "opengl/mechanical/tests/ScanRenderSupport.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <QMouseEvent>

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
