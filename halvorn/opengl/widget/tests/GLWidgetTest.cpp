// The view's logic: repaint pacing, camera moves, tools and the mouse.

#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

using test::FillRenderer;
using test::RecordingRenderer;

// An upper limit for waiting on the event loop. qWaitFor returns as soon as its condition holds,
// so a passing run does not take this long.
constexpr int kDeadlineMs = 10000;

// Time moves only through tick.advance, so the pacing is tested without a real clock.
// scheduledRepaints can be read right after a tick, while the paint itself arrives later through
// the event loop and has to be waited for.
TEST(GLWidget, RepaintsOnlyWhenAskedAndAtMostEvery16Ms)
{
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    view.resize(64, 64);
    auto* counter = new FillRenderer("counter", 0, Qt::black);
    view.addRenderer(counter);
    ASSERT_TRUE(test::showAndWait(view));
    tick.advance(16);   // the request of addRenderer
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter->paints > 0; }, kDeadlineMs));
    // Counts are taken as a baseline because showing the view and adding the renderer have already
    // caused repaints.
    const int scheduled = view.scheduledRepaints();
    const int paints = counter->paints;

    // Two requests 5 ms apart: one repaint once 16 ms have gathered.
    view.requestUpdate();
    tick.advance(5);
    view.requestUpdate();
    // 5 + 5 = 10 ms is still short of 16, so nothing is scheduled yet. The next 8 ms make it 18,
    // and both requests are served by one repaint.
    tick.advance(5);
    EXPECT_EQ(view.scheduledRepaints(), scheduled);
    tick.advance(8);
    EXPECT_EQ(view.scheduledRepaints(), scheduled + 1);
    EXPECT_FALSE(view.updateRequested());
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter->paints == paints + 1; }, kDeadlineMs));

    // No request, no repaint; the time still runs out.
    tick.advance(16);
    // Idle time earns no credit. After these 32 ms without a request, the next request still waits
    // for 8 + 8 ms and is not served on the first tick.
    tick.advance(16);
    EXPECT_EQ(view.scheduledRepaints(), scheduled + 1);
    view.requestUpdate();
    tick.advance(8);
    EXPECT_EQ(view.scheduledRepaints(), scheduled + 1);
    tick.advance(8);
    EXPECT_EQ(view.scheduledRepaints(), scheduled + 2);

    // A renderer's own request reaches the view through its list.
    emit counter->update();
    EXPECT_TRUE(view.updateRequested());
}

TEST(GLWidget, ZoomSteps)
{
    // Zooming in takes a tenth off the distance (10 to 9) and zooming out adds a tenth (9 to 9.9).
    // The wheel moves by whole units instead, one for each 120 of delta: -240 turns 15 into 17.
    struct Case {
        const char* move;
        float z;
        int delta;
        float expected;
    };
    const std::vector<Case> cases = {
        {"in", 10.0f, 0, 9.0f},      {"out", 9.0f, 0, 9.9f},        {"wheel", 15.0f, 120, 14.0f},
        {"wheel", 15.0f, -240, 17.0f}, {"wheel", 15.0f, 0, 15.0f},
    };
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    int moved = 0;
    QObject::connect(&view, &GLWidget::cameraPosUpdate, [&moved](QVector3D&) { ++moved; });
    for (const Case& c : cases) {
        // Set anew for each case, so no case builds on the result of the one before.
        view.getCamera().setTranslation({1, 2, c.z});
        if (QString(c.move) == "in")
            view.onZoomIn();
        else if (QString(c.move) == "out")
            view.onZoomOut();
        else
            view.onZoomScroll({}, c.delta);
        EXPECT_NEAR(view.getCamera().translation().z(), c.expected, 1e-4) << c.move << " " << c.delta;
        EXPECT_EQ(view.getCamera().translation().toVector2D(), QVector2D(1, 2));
    }
    // The wheel case with delta 0 is counted too: the position is reported even when it has not
    // changed.
    EXPECT_EQ(moved, int(cases.size()));
}

TEST(GLWidget, AReceiverOfTheCameraPositionMayChangeIt)
{
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    // The signal carries a reference, and what the receiver leaves in it becomes the camera
    // position: 100 is zoomed to 90 and then replaced by 50. This needs a direct connection, as a
    // queued one would work on a copy.
    QObject::connect(&view, &GLWidget::cameraPosUpdate, [](QVector3D& position) { position.setZ(50.0f); });
    view.getCamera().setTranslation({0, 0, 100});
    view.onZoomIn();
    EXPECT_FLOAT_EQ(view.getCamera().translation().z(), 50.0f);
}

TEST(GLWidget, LockedCameraKeepsTheCameraToolAndStaysInsideTheRenderers)
{
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    auto* r = new RecordingRenderer("r", 0, nullptr);
    // The box spans -10 to 10 in x and -5 to 5 in y, and those are the limits for the locked
    // camera.
    r->box = QRectF(-10, -5, 20, 10);
    view.addRenderer(r);
    view.lockCamera(true);
    view.onSetToolType(ToolType::select);
    EXPECT_EQ(view.toolType(), ToolType::camera);

    view.getCamera().setTranslation({0, 0, 10});
    // From (0, 0) the pan asks for (100, -100) and is held at the box's edge, (10, -5). The
    // distance z is left alone.
    view.onPanCamera({100, -100, 0});
    EXPECT_EQ(view.getCamera().translation(), QVector3D(10, -5, 10));

    // Once unlocked, the same box no longer limits the camera: 10 + 100 gives 110. The tool can be
    // changed again as well.
    view.lockCamera(false);
    view.onPanCamera({100, 0, 0});
    EXPECT_EQ(view.getCamera().translation(), QVector3D(110, -5, 10));
    view.onSetToolType(ToolType::select);
    EXPECT_EQ(view.toolType(), ToolType::select);
}

TEST(GLWidget, PropertiesReachTheRenderersAndTheZoom)
{
    QStringList log;   // outlives the view, whose renderers write into it
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    view.addRenderer(new RecordingRenderer("r", 0, &log));
    view.getCamera().setTranslation({0, 0, 10});
    view.onPropertyChanged(ePropertyZoomIn, {});
    EXPECT_FLOAT_EQ(view.getCamera().translation().z(), 9.0f);
    QSignalSpy reset(&view, &GLWidget::zoomReset);
    // A reset is only announced by the signal here; the test expects no camera position from it.
    view.onPropertyChanged(ePropertyZoomReset, {});
    EXPECT_EQ(reset.count(), 1);
    view.onPropertyChanged(ePropertyViewToolType, int(ToolType::measure));
    EXPECT_EQ(view.toolType(), ToolType::measure);
    view.onPropertyChanged(ePropertyPalette, "Sonar");
    // The property number is written out, so renumbering ePropertyPalette breaks this line.
    EXPECT_TRUE(log.contains("r property 28=Sonar"));
    // The tool type is for the view itself and must not be handed on to the renderers.
    EXPECT_FALSE(log.contains(QStringLiteral("r property %1=2").arg(int(ePropertyViewToolType))));
}

// A renderer that zooms its own axes, as the profiler's does.
class ZoomingRenderer : public RecordingRenderer, public ViewZoomHandler {
public:
    using RecordingRenderer::RecordingRenderer;
    // The three overrides only note that they were called, so a test can compare the whole
    // sequence, order included.
    void zoomIn() override { zooms.append("in"); }
    void zoomOut() override { zooms.append("out"); }
    void zoomReset() override { zooms.append("reset"); }
    QStringList zooms;
};

TEST(GLWidget, TheProfilerViewZoomsItsRenderersAndNotTheCamera)
{
    struct Case {
        int key;
        const char* zoom;
    };
    const std::vector<Case> cases = {
        {ePropertyZoomIn, "in"}, {ePropertyZoomOut, "out"}, {ePropertyZoomReset, "reset"}};
    // The object name alone decides who zooms, so the same steps run under the profiler's name and
    // under another one.
    for (const char* name : {GLWidget::kProfilerViewName, "sonar_glWidget"}) {
        const bool profiler = QString(name) == GLWidget::kProfilerViewName;
        RefreshTick tick;
        GLWidget view(nullptr, &tick);
        view.setObjectName(name);
        auto* zooming = new ZoomingRenderer("profiler", 0, nullptr);
        view.addRenderer(zooming);
        // This renderer is no ViewZoomHandler; the view has to cope with a list that mixes both
        // kinds.
        view.addRenderer(new RecordingRenderer("other", 1, nullptr));
        QSignalSpy moved(&view, &GLWidget::cameraPosUpdate);
        QSignalSpy reset(&view, &GLWidget::zoomReset);
        // Stays empty for the other view, which checks that its zooming renderer is not called at
        // all.
        QStringList expected;
        for (const Case& c : cases) {
            view.getCamera().setTranslation({0, 0, 10});
            view.onPropertyChanged(c.key, {});
            if (profiler)
                expected << c.zoom;
            // The camera must stay at 10 in the profiler view, and on a reset in either view.
            // Zooming the other view must move it, in to 9 or out to 11.
            EXPECT_EQ(view.getCamera().translation().z() == 10.0f, profiler || c.key == ePropertyZoomReset)
                << name << " " << c.zoom;
            EXPECT_TRUE(view.updateRequested());
        }
        EXPECT_EQ(zooming->zooms, expected) << name;
        // Only zooming in and out move the camera, hence 2 positions and 1 reset from three
        // properties.
        EXPECT_EQ(moved.count(), profiler ? 0 : 2) << name;
        EXPECT_EQ(reset.count(), profiler ? 0 : 1) << name;
    }
}

TEST(GLWidget, TimeIsKeptOnlyWhenPositive)
{
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    auto* r = new RecordingRenderer("r", 0, nullptr);
    view.addRenderer(r);
    emit r->setTime(1700000000.5);
    EXPECT_DOUBLE_EQ(view.renderTime(), 1700000000.5);
    // A time of 0 must not overwrite the last good one, so the view goes on reporting the earlier
    // value.
    emit r->setTime(0.0);
    EXPECT_DOUBLE_EQ(view.renderTime(), 1700000000.5);
}

// The member order matters: log and tick come before the view and so are destroyed after it, while
// the view's renderers may still write to the log. The renderer is created here but handed to the
// view in SetUp.
struct MouseFixture : ::testing::Test {
    QStringList log;
    RefreshTick tick;
    GLWidget view{nullptr, &tick};
    RecordingRenderer* renderer = new RecordingRenderer("r", 0, &log);

    void SetUp() override
    {
        // Makes the renderer answer that the mouse is over it, which is how it comes to have the
        // focus in these tests.
        renderer->hits = true;
        view.addRenderer(renderer);
        view.resize(200, 100);
        ASSERT_TRUE(test::showAndWait(view));
        // A frame makes sure the projection of the size is set.
        view.grabFramebuffer();
        view.getCamera().setTranslation({3, 4, 10});
    }
    void send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // Qt reports no causing button for a move; the buttons held during it travel in the
        // separate buttons argument.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, view.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        // sendEvent delivers at once, so a test can check the result on the next line.
        QCoreApplication::sendEvent(&view, &event);
    }
};

TEST_F(MouseFixture, CentreOfTheViewIsThePointUnderTheCamera)
{
    QVector3D world;
    // (100, 50) is the middle of the 200 x 100 view, so the ray through it meets the plane z = 0
    // right below the camera at (3, 4).
    ASSERT_TRUE(view.getWorldCoordinate(100, 50, world));
    EXPECT_NEAR(world.x(), 3.0, 1e-4);
    EXPECT_NEAR(world.y(), 4.0, 1e-4);
    EXPECT_NEAR(world.z(), 0.0, 1e-4);
    // The visible height at distance 10 for 45 degrees.
    EXPECT_NEAR(view.getVisibleExtents().height(), 2 * 10 * std::tan(22.5 * M_PI / 180), 1e-3);
    // The scale is world units per pixel: a visible height of about 8.28 over 100 rows gives about
    // 0.083.
    EXPECT_NEAR(view.getViewScale(), view.getVisibleExtents().height() / 100.0, 1e-4);

    send(QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton);
    EXPECT_TRUE(log.contains("r press 3.0,4.0"));
    EXPECT_EQ(view.focusedRenderer(), renderer);
}

TEST_F(MouseFixture, MovesReportGeographicPointsOnlyWhenTheRendererHasThem)
{
    QSignalSpy cursor(&view, &GLWidget::cursorCoordinateChanged);
    QSignalSpy geographic(&view, &GLWidget::geographicCoordinateChanged);
    QSignalSpy info(&view, &GLWidget::cursorInfoChanged);
    renderer->statusInfo = "12 m";
    send(QEvent::MouseMove, {100, 50});
    EXPECT_EQ(cursor.count(), 1);
    EXPECT_EQ(geographic.count(), 0);
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.last().first().toString(), "12 m");

    renderer->hasGeo = true;
    renderer->geo = QVector3D(-3.5f, 57.1f, 0.0f);
    send(QEvent::MouseMove, {101, 50});
    ASSERT_EQ(geographic.count(), 1);
    EXPECT_EQ(geographic.last().first().value<QVector3D>(), QVector3D(-3.5f, 57.1f, 0.0f));
    // Still 1 after the second move: a geographic report takes the place of the plain cursor
    // report and is not sent in addition.
    EXPECT_EQ(cursor.count(), 1);
}

TEST_F(MouseFixture, LeavingClearsTheCursorReportAndTheFocus)
{
    send(QEvent::MouseMove, {100, 50});
    ASSERT_EQ(view.focusedRenderer(), renderer);
    // The spies are made after the move, so they count only what leaving causes.
    QSignalSpy cursor(&view, &GLWidget::cursorCoordinateChanged);
    QSignalSpy info(&view, &GLWidget::cursorInfoChanged);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    ASSERT_EQ(cursor.count(), 1);
    // Leaving is reported as a zero position and an empty info text, so a receiver can clear what
    // it shows.
    EXPECT_EQ(cursor.last().first().value<QVector3D>(), QVector3D());
    ASSERT_EQ(info.count(), 1);
    EXPECT_TRUE(info.last().first().toString().isEmpty());
    EXPECT_EQ(view.focusedRenderer(), nullptr);
    EXPECT_TRUE(log.contains("r focus released"));
}

TEST_F(MouseFixture, CameraToolDragKeepsTheGrabbedPointUnderTheMouse)
{
    view.onSetToolType(ToolType::camera);
    // Read before the press, because the drag moves the camera and with it the point under each
    // pixel.
    QVector3D grabbed;
    ASSERT_TRUE(view.getWorldCoordinate(50, 50, grabbed));
    send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    send(QEvent::MouseMove, {80, 30}, Qt::LeftButton);
    QVector3D now;
    // The mouse went 30 px to the right at about 0.083 units per pixel, so the camera has to shift
    // by about 2.5 units in x for the same point to be found here.
    ASSERT_TRUE(view.getWorldCoordinate(80, 30, now));
    EXPECT_NEAR(now.x(), grabbed.x(), 1e-3);
    EXPECT_NEAR(now.y(), grabbed.y(), 1e-3);
}

TEST_F(MouseFixture, RemovingAFocusedRendererDropsTheFocus)
{
    send(QEvent::MouseMove, {100, 50});
    ASSERT_EQ(view.focusedRenderer(), renderer);
    // From here on the test reads the log and compares the view's focus with null; it no longer
    // uses the renderer pointer.
    view.removeRenderer(renderer);
    EXPECT_EQ(view.focusedRenderer(), nullptr);
    EXPECT_TRUE(log.contains("r cleanup"));
    send(QEvent::MouseMove, {100, 50});   // must not reach the removed renderer
    EXPECT_EQ(view.focusedRenderer(), nullptr);
}

} // namespace
} // namespace opengl
