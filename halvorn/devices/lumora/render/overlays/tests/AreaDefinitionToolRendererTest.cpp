// The area-definition tool edited and drawn through its renderer: the mouse
// adds and drags points in the sonar view's metres, drags a survey area's
// geographic corners and handle through the chart's conversions, picks a
// lane point; the area is drawn only while the tool is enabled.

#include "opengl/tools/AreaDefinitionToolRenderer.h"
#include "application/project/ProjectSettings.h"
#include "devices/lumora/render/overlays/tests/OverlayPaintSupport.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace gui {
namespace {

const app::CLatLong kOrigin(57.0, -2.0, 0.0);
constexpr double kMetresPerDegree = 111320.0;

// A flat chart: metres east and north of its origin.
class FlatChart : public opengl::ChartDisplay {
public:
    app::CLatLong displayOrigin() const override { return kOrigin; }
    QPointF toDisplay(const app::CLatLong& p) const override
    {
        return QPointF((p.longitude() - kOrigin.longitude()) * kMetresPerDegree * std::cos(kOrigin.latitude() * M_PI / 180),
                       (p.latitude() - kOrigin.latitude()) * kMetresPerDegree);
    }
    app::CLatLong toLatLong(const QPointF& d) const override
    {
        return app::CLatLong(kOrigin.latitude() + d.y() / kMetresPerDegree,
                             kOrigin.longitude() + d.x() / (kMetresPerDegree * std::cos(kOrigin.latitude() * M_PI / 180)),
                             0.0);
    }
};

CV3 at(double x, double y)
{
    CV3 p;
    p.x = x;
    p.y = y;
    return p;
}

class AreaRenderer : public testing::Test {
protected:
    void press(float x, float y) { m_renderer->mousePressEvent(nullptr, QVector3D(x, y, 0), {}, 0.5, m_cursor); }
    void move(float x, float y) { m_renderer->mouseMoveEvent(nullptr, QVector3D(x, y, 0), {}, 0.5, m_cursor); }
    void release() { m_renderer->mouseReleaseEvent(nullptr, m_cursor); }

    std::shared_ptr<AreaDefinitionTool> m_tool = std::make_shared<AreaDefinitionTool>();
    std::shared_ptr<FlatChart> m_chart = std::make_shared<FlatChart>();
    std::unique_ptr<AreaDefinitionToolRenderer> m_renderer = std::make_unique<AreaDefinitionToolRenderer>(m_tool);
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
};

TEST_F(AreaRenderer, APressAddsAPointThatFollowsTheMouseAndAHitPointIsDragged)
{
    m_tool->onActivateTool(true);
    press(1, 1);
    move(2, 3);
    release();
    ASSERT_EQ(m_tool->points().size(), 1u);
    EXPECT_DOUBLE_EQ(m_tool->points()[0].x, 2.0);
    EXPECT_DOUBLE_EQ(m_tool->points()[0].y, 3.0);
    press(5, 5);
    release();
    ASSERT_EQ(m_tool->points().size(), 2u);
    // A press within the radius of the first point drags it, with the closed hand.
    press(2.3f, 2.8f);
    EXPECT_TRUE(m_renderer->isDragging());
    EXPECT_EQ(m_renderer->dragIndex(), 0);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    move(-4, 0);
    release();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(m_tool->points().size(), 2u);
    EXPECT_DOUBLE_EQ(m_tool->points()[0].x, -4.0);
    EXPECT_DOUBLE_EQ(m_tool->points()[1].x, 5.0);
    // Not active: the mouse changes nothing.
    m_tool->onActivateTool(false);
    press(7, 7);
    move(8, 8);
    EXPECT_EQ(m_tool->points().size(), 2u);
}

TEST_F(AreaRenderer, ARectangleIsDraggedOutFromThePress)
{
    m_tool->onSetMode(eAreaRectangle);
    m_tool->onActivateTool(true);
    press(1, 1);
    move(4, -2);
    release();
    ASSERT_EQ(m_tool->points().size(), 2u);
    EXPECT_DOUBLE_EQ(m_tool->points()[0].x, 1.0);
    EXPECT_DOUBLE_EQ(m_tool->points()[1].x, 4.0);
    EXPECT_DOUBLE_EQ(m_tool->points()[1].y, -2.0);
}

TEST_F(AreaRenderer, ASurveyAreaIsDraggedThroughTheChartsConversions)
{
    m_renderer = std::make_unique<AreaDefinitionToolRenderer>(m_tool, m_chart);
    m_renderer->setOrigin(kOrigin);
    m_tool->onSetMode(eAreaSurvey);
    // Corners 10 m apart about the origin, the handle in the middle.
    const std::vector<CV3> display{at(-5, -5), at(-5, 5), at(5, 5), at(5, -5), at(0, 0)};
    m_tool->onPointsChanged(m_renderer->displayToGeo(display));
    m_tool->onActivateTool(true);
    // A press on empty ground adds nothing to a survey area.
    press(20, 20);
    EXPECT_FALSE(m_renderer->isDragging());
    EXPECT_EQ(m_tool->points().size(), 5u);

    // The handle carries the corners 2 m east.
    press(0.2f, 0.1f);
    ASSERT_EQ(m_renderer->dragIndex(), 4);
    move(2, 0);
    release();
    std::vector<CV3> shown = m_renderer->geoToDisplay(m_tool->points());
    EXPECT_NEAR(shown[0].x, -3.0, 1e-6);
    EXPECT_NEAR(shown[2].x, 7.0, 1e-6);
    EXPECT_NEAR(shown[4].x, 2.0, 1e-6);
    EXPECT_NEAR(m_tool->points()[4].x, kOrigin.longitude() + 2.0 / (kMetresPerDegree * std::cos(57.0 * M_PI / 180)),
                1e-9)
        << "stored as longitude";

    // A corner brings the handle to the corners' mean; one that would cross
    // the opposite side is refused.
    press(7, 5);
    ASSERT_EQ(m_renderer->dragIndex(), 2);
    move(11, 9);
    shown = m_renderer->geoToDisplay(m_tool->points());
    EXPECT_NEAR(shown[2].x, 11.0, 1e-6);
    EXPECT_NEAR(shown[4].x, (-3 - 3 + 11 + 7) / 4.0, 1e-6);
    EXPECT_NEAR(shown[4].y, (-5 + 5 + 9 - 5) / 4.0, 1e-6);
    move(11, -8);
    release();
    shown = m_renderer->geoToDisplay(m_tool->points());
    EXPECT_NEAR(shown[2].y, 9.0, 1e-6) << "a top corner stays above the bottom ones";
}

TEST_F(AreaRenderer, ALanePointIsPickedWhileTheAreaIsNotEdited)
{
    m_renderer = std::make_unique<AreaDefinitionToolRenderer>(m_tool, m_chart);
    m_renderer->setOrigin(kOrigin);
    m_tool->onSetMode(eAreaSurvey);
    m_tool->onPointsChanged(
        m_renderer->displayToGeo({at(-6, -6), at(-6, 6), at(6, 6), at(6, -6), at(0, 0)}));
    ASSERT_EQ(m_tool->lanePoints().size(), 8u);
    const std::vector<CV3> lanes = m_renderer->geoToDisplay(m_tool->lanePoints());
    press(float(lanes[3].x) + 0.1f, float(lanes[3].y));
    EXPECT_EQ(m_renderer->selectedLanePoint(), 3);
    press(100, 100);
    EXPECT_EQ(m_renderer->selectedLanePoint(), 3) << "nothing near: nothing picked";
    devset::AreaDefinitionSettings settings;
    settings.word = 5;
    m_renderer->onLanesMatrixUpdated(settings);
    EXPECT_EQ(m_renderer->selectedLanePoint(), 5);
}

// A picked lane point is kept in the project's lane settings, which move the
// ring of every other area renderer listening to them, the chart's among them.
TEST_F(AreaRenderer, APickedLanePointIsKeptInTheProjectAndReachesTheOtherRenderers)
{
    app::ProjectSettings project;
    m_renderer = std::make_unique<AreaDefinitionToolRenderer>(m_tool, m_chart);
    m_renderer->setOrigin(kOrigin);
    AreaDefinitionToolRenderer chartRenderer(m_tool, m_chart);
    QObject::connect(&project, &app::ProjectSettings::lanesMatrixUpdated, &chartRenderer,
                     &AreaDefinitionToolRenderer::onLanesMatrixUpdated);
    m_tool->onSetMode(eAreaSurvey);
    m_tool->onPointsChanged(
        m_renderer->displayToGeo({at(-6, -6), at(-6, 6), at(6, 6), at(6, -6), at(0, 0)}));
    const std::vector<CV3> lanes = m_renderer->geoToDisplay(m_tool->lanePoints());
    ASSERT_EQ(lanes.size(), 8u);
    for (const int lane : {5, 2}) {
        press(float(lanes[lane].x) + 0.1f, float(lanes[lane].y));
        EXPECT_EQ(project.lanesMatrix().word, static_cast<std::uint32_t>(lane));
        EXPECT_EQ(chartRenderer.selectedLanePoint(), lane);
    }
}

TEST_F(AreaRenderer, TheAreaIsDrawnOnlyWhileTheToolIsEnabled)
{
    opengl::test::OffscreenGL offscreen{QSize(test::kViewPixels, test::kViewPixels)};
    ASSERT_TRUE(offscreen.valid());
    opengl::GLContext& gl = offscreen.gl();
    test::setUpView(gl);
    m_renderer->initialiseGL(gl);
    m_tool->onSetMode(eAreaRectangle);
    m_tool->onSetAreaColour(QColor(255, 0, 255));
    m_tool->onPointsChanged({at(-6, -4), at(6, 4)});
    const auto draw = [&] {
        offscreen.begin(Qt::black);
        m_renderer->paintGL(gl);
        return offscreen.read();
    };
    const QImage hidden = draw();
    m_tool->onEnableTool(true);
    const QImage shown = draw();
    test::keepPicture(shown, QStringLiteral("area-rectangle"));
    m_renderer->cleanup(gl);
    for (const QPointF& edge : {QPointF(0, 4), QPointF(0, -4), QPointF(-6, 0), QPointF(6, 0)}) {
        EXPECT_GT(test::strongestNear(shown, float(edge.x()), float(edge.y()), &QColor::red), 150);
        EXPECT_GT(test::strongestNear(shown, float(edge.x()), float(edge.y()), &QColor::blue), 150);
        EXPECT_EQ(test::strongestNear(hidden, float(edge.x()), float(edge.y()), &QColor::red), 0);
    }
    EXPECT_EQ(test::pixelAt(shown, 0, 0), QColor(Qt::black)) << "an outline, not a filled area";
}

} // namespace
} // namespace gui
