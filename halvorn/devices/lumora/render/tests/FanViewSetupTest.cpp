// What the fan view sets up: the sonar's critical-alert box as a child of the
// view's widget, made once however often GL is set up again, and the model's
// area-definition tool, edited with the view's mouse.

#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/DeviceLumoraGridRenderer.h"
#include "devices/lumora/render/tests/FakeFanSource.h"
#include "devices/lumora/render/overlays/AcousticZoomOverlayRenderer.h"
#include "opengl/tools/AreaDefinitionToolRenderer.h"
#include "devices/lumora/render/overlays/tests/FakeLumoraModels.h"
#include "opengl/testsupport/OffscreenGL.h"
#include "opengl/tools/AreaDefinitionTool.h"
#include "devices/lumora/views/widgets/LumoraCriticalAlert.h"
#include "widgets/tests/FakePropertyDevice.h"

#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace opengl {
namespace {

// Drives a fan renderer against an off-screen GL context and checks which helpers it creates and
// which of them a mouse press reaches. The alert-box tests use the fixture's own renderer. The
// tool and outline tests build another one over a source whose model the test also holds, so a
// drag sent to the view can be read back from that model. A parent widget has to be set before
// initialiseGL, because the box is made there.
class FanViewSetup : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.valid());
        m_view.resize(800, 400);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        // The maker counts its calls, so a test can tell a box that was kept from one made again.
        // The parent passed in takes ownership of the widget, as with any QObject child.
        m_renderer.setCriticalAlertMaker([this](QWidget* parent) -> QWidget* {
            ++m_made;
            return new gui::LumoraCriticalAlert(m_device, parent);
        });
    }
    // Runs after the tests that never initialise m_renderer too, so cleanup has to cope with a
    // renderer that was not set up.
    void TearDown() override { m_renderer.cleanup(m_gl.gl()); }

    test::OffscreenGL m_gl;
    std::shared_ptr<widgets::testing::FakePropertyDevice> m_device =
        std::make_shared<widgets::testing::FakePropertyDevice>(60);
    QWidget m_view;
    // Declared after m_gl and m_view, so it is destroyed before both of them.
    DeviceLumoraRenderer m_renderer{std::make_shared<test::FakeFanSource>(), nullptr};
    int m_made = 0;
};

TEST_F(FanViewSetup, TheCriticalAlertBoxIsAChildOfTheViewMadeOnce)
{
    m_renderer.setParentWidget(&m_view);
    m_renderer.initialiseGL(m_gl.gl());
    auto* alert = qobject_cast<gui::LumoraCriticalAlert*>(m_renderer.criticalAlert());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->parentWidget(), &m_view);
    EXPECT_EQ(m_view.findChildren<gui::LumoraCriticalAlert*>().size(), 1);
    // GL set up again (a new context): the box stays the one made.
    m_renderer.cleanup(m_gl.gl());
    // The pointer comparison that follows shows that cleanup gives up GL resources but leaves the
    // widget alone.
    m_renderer.initialiseGL(m_gl.gl());
    EXPECT_EQ(m_renderer.criticalAlert(), alert);
    EXPECT_EQ(m_made, 1);
    // The view owns it: once the view let it go, the next set-up makes another.
    delete alert;
    // Deleting a child widget takes it off its parent's list, and the renderer must notice as
    // well: it reports null here, not a dangling pointer.
    EXPECT_EQ(m_renderer.criticalAlert(), nullptr);
    // No cleanup comes before this call, so a repeated initialiseGL also has to fill in a missing
    // box.
    m_renderer.initialiseGL(m_gl.gl());
    EXPECT_EQ(m_made, 2);
    EXPECT_EQ(m_view.findChildren<gui::LumoraCriticalAlert*>().size(), 1);
}

TEST_F(FanViewSetup, WithoutAViewWidgetNoBoxIsMade)
{
    m_renderer.initialiseGL(m_gl.gl());
    EXPECT_EQ(m_renderer.criticalAlert(), nullptr);
    EXPECT_EQ(m_made, 0);
    EXPECT_NE(m_renderer.imageRenderer(), nullptr) << "the fan is set up all the same";
}

class SourceWithArea : public test::FakeFanSource {
public:
    // Hands out the same shared tool on each call, so the renderer edits the object that the test
    // inspects.
    std::shared_ptr<gui::AreaDefinitionTool> areaDefinitionTool() const override { return tool; }
    std::shared_ptr<gui::AreaDefinitionTool> tool = std::make_shared<gui::AreaDefinitionTool>();
};

TEST_F(FanViewSetup, TheModelsAreaToolIsEditedWithTheViewsMouse)
{
    auto source = std::make_shared<SourceWithArea>();
    source->show(test::rampFrame(32, 64, 45, 16));
    DeviceLumoraRenderer view(source, nullptr);
    // Checked before initialiseGL: the area renderer exists from construction, as it does not
    // depend on GL being set up.
    ASSERT_NE(view.areaRenderer(), nullptr);
    view.initialiseGL(m_gl.gl());
    source->tool->onActivateTool(true);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    view.mousePressEvent(nullptr, QVector3D(1, 8, 0), {}, 0.5, cursor);
    view.mouseMoveEvent(nullptr, QVector3D(2, 9, 0), {}, 0.5, cursor);
    // The release carries no position, so the point stays where the last move put it: pressed at
    // (1, 8), moved to (2, 9), stored as (2, 9). One gesture leaves one point, not two.
    view.mouseReleaseEvent(nullptr, cursor);
    ASSERT_EQ(source->tool->points().size(), 1u);
    EXPECT_DOUBLE_EQ(source->tool->points()[0].x, 2.0);
    EXPECT_DOUBLE_EQ(source->tool->points()[0].y, 9.0);
    view.cleanup(m_gl.gl());
    // A model without a tool has no area renderer.
    DeviceLumoraRenderer plain(std::make_shared<test::FakeFanSource>(), nullptr);
    EXPECT_EQ(plain.areaRenderer(), nullptr);
}

class SourceWithZoom : public test::FakeFanSource {
public:
    std::shared_ptr<gui::AcousticZoomOverlayModel> zoomOverlayModel() const override { return model; }
    std::shared_ptr<gui::test::FakeZoomModel> model = std::make_shared<gui::test::FakeZoomModel>();
};

// Follows the outline through its life: present after initialiseGL, filled by paintGL, dragged by
// the mouse and gone after cleanup. A renderer built as the zoom view, with true as its third
// argument, never gets one.
TEST_F(FanViewSetup, TheZoomOutlineIsDrawnAndDraggedInTheMainViewOnly)
{
    auto source = std::make_shared<SourceWithZoom>();
    source->show(test::rampFrame(32, 64, 45, 16));
    GLContext& gl = m_gl.gl();
    DeviceLumoraRenderer view(source, nullptr);
    view.initialiseGL(gl);
    ASSERT_NE(view.zoomOutline(), nullptr);
    m_gl.begin(Qt::black);
    view.paintGL(gl);
    // Twelve entries for four corners means three per corner.
    EXPECT_EQ(view.zoomOutline()->vertices().size(), 12u) << "the area's four corners drawn";
    // A press inside the area drags it: the model pans the zoom view's camera.
    Qt::CursorShape cursor = Qt::ArrowCursor;
    view.mousePressEvent(nullptr, QVector3D(0, 4, 0), {}, 0.5, cursor);
    // The cursor is an in-out argument: the press sets the closed hand and the release has to put
    // the arrow back.
    EXPECT_EQ(cursor, Qt::ClosedHandCursor);
    view.mouseMoveEvent(nullptr, QVector3D(1, 4.5f, 0), {}, 0.5, cursor);
    view.mouseReleaseEvent(nullptr, cursor);
    EXPECT_EQ(cursor, Qt::ArrowCursor);
    ASSERT_EQ(source->model->pans.size(), 1u);
    // A pan is the movement since the press, not the place reached: (1, 4.5) less (0, 4) gives (1,
    // 0.5).
    EXPECT_EQ(source->model->pans[0], QVector3D(1, 0.5f, 0));
    // A press outside it is not a drag.
    view.mousePressEvent(nullptr, QVector3D(8, 12, 0), {}, 0.5, cursor);
    EXPECT_FALSE(view.zoomOutline()->isDragging());
    view.cleanup(gl);
    EXPECT_EQ(view.zoomOutline(), nullptr);

    DeviceLumoraRenderer zoomView(source, nullptr, true);
    zoomView.initialiseGL(gl);
    EXPECT_EQ(zoomView.zoomOutline(), nullptr);
    zoomView.cleanup(gl);
}

// Two draggable things lie under one point here, so the order in which the view offers a press
// decides who gets it. The outline comes first, and the grid gets the press only when the outline
// does not take it.
TEST_F(FanViewSetup, AnOutlineOverAnApertureEdgeTakesThePressBeforeTheGrid)
{
    auto source = std::make_shared<SourceWithZoom>();
    // Makes the aperture draggable; without it the grid would have no reason to take the second
    // press.
    source->adjustable = true;
    // The area spans the fan from edge to edge 8 m out: the edges cross it at (+-8 sin 60, 8 cos 60).
    source->model->area = QRectF(-8.0, 3.0, 16.0, 2.0);
    source->show(test::rampFrame(32, 64, 60, 20));
    DeviceLumoraRenderer view(source, nullptr);
    view.initialiseGL(m_gl.gl());
    ASSERT_NE(view.zoomOutline(), nullptr);
    // 8 m out along the 60 degree edge is about (-6.93, 4), inside the area's x of -8 to 8 and y
    // of 3 to 5.
    const QVector3D onEdge(float(-8.0 * std::sin(M_PI / 3)), 4.0f, 0.0f);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    view.mousePressEvent(nullptr, onEdge, {}, 0.5, cursor);
    EXPECT_TRUE(view.zoomOutline()->isDragging());
    EXPECT_FALSE(view.gridRenderer()->isDragging());
    view.mouseMoveEvent(nullptr, onEdge + QVector3D(0.0f, 1.0f, 0.0f), {}, 0.5, cursor);
    view.mouseReleaseEvent(nullptr, cursor);
    ASSERT_EQ(source->model->pans.size(), 1u);
    // The source records aperture changes, so an empty list proves that the move did not reach the
    // grid as well.
    EXPECT_TRUE(source->changes.empty()) << "the aperture was dragged under the outline";

    // Outside the area the same edge is the grid's.
    const QVector3D edgeBelow(float(-2.0 * std::sin(M_PI / 3)), 1.0f, 0.0f);
    view.mousePressEvent(nullptr, edgeBelow, {}, 0.5, cursor);
    EXPECT_FALSE(view.zoomOutline()->isDragging());
    EXPECT_TRUE(view.gridRenderer()->isDragging());
    view.mouseReleaseEvent(nullptr, cursor);
    view.cleanup(m_gl.gl());
}

} // namespace
} // namespace opengl
