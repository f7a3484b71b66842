// The sonar view without drawing: zoom limits and fitting, the fixed view,
// shown areas and region checks, the wheel, and the tracker's life and its
// status coming back from the tracker's worker.

#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/sonar/tests/FakeGeoRef.h"
#include "opengl/sonar/tests/FakeTracker.h"
#include "opengl/render/tests/RecordingRenderer.h"
#include "opengl/widget/RefreshTick.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace opengl {
namespace {

// The fitted camera distance for the fixture's 100 x 100 box. Margins of 5 percent on each side
// make it 110 high, and half of that, 55, over tan(22.5 degrees) for a 45 degree view gives about
// 132.8.
const float kZ110 = static_cast<float>(55.0 / std::tan(22.5 * M_PI / 180.0));

// A view that is resized but not shown, so camera and tracker logic run without painting. Tests
// drive it through its slots and property keys and read the results from the camera, the signals
// and the tracker log.
class SonarView : public ::testing::Test {
protected:
    SonarView() : view(nullptr, &tick)
    {
        view.resize(400, 400);
        view.setTrackerFactory(test::fakeFactory(log, true));
        renderer = std::make_unique<test::RecordingRenderer>("sonar", 0, nullptr);
        // Centred on (0, 50), which is where a fitted camera should stand.
        renderer->box = QRectF(-50, 0, 100, 100);
    }
    // Call it once per test: after release() the pointer is null.
    void addSonar() { view.addRenderer(renderer.release()); }   // the view owns it from now on
    float cameraZ() { return view.getCamera().translation().z(); }
    // Writes to the camera directly, past the zoom handlers and their limits, and leaves x and y
    // alone.
    void setCameraZ(float z)
    {
        QVector3D t = view.getCamera().translation();
        t.setZ(z);
        view.getCamera().setTranslation(t);
    }
    // The two parameter sets differ in key and value, so the log shows which of them the view
    // handed to the tracker.
    tracking::TargetTrackingSettings settingsOfType(int type)
    {
        tracking::TargetTrackingSettings settings;
        settings.trackingType = type;
        settings.automaticParameters = {{"threshold", 12}};
        settings.trainedParameters = {{"model", "pipes"}};
        settings.showDetectedTargets = true;
        settings.writeToDatabase = true;
        settings.databaseSettings = {{"table", "detections"}};
        return settings;
    }

    // Members are destroyed in reverse order, so the view goes before the log its trackers write
    // to and the tick it was given.
    RefreshTick tick;
    test::TrackerLog log;
    SonarGLWidget view;
    std::unique_ptr<test::RecordingRenderer> renderer;
};

TEST_F(SonarView, TheFirstRendererMakesTheViewFitItself)
{
    EXPECT_FALSE(view.zoomResetPending());
    addSonar();
    EXPECT_TRUE(view.zoomResetPending());
    view.onZoomIn();   // any camera move ends the fitting
    EXPECT_FALSE(view.zoomResetPending());
    auto* second = new test::RecordingRenderer("second", 0, nullptr);
    view.addRenderer(second);
    EXPECT_FALSE(view.zoomResetPending());
}

// The box centre (0, 50) becomes the camera's x and y. The largest distance is the fit itself,
// about 132.8, and the smallest a thousandth of it, about 0.133.
TEST_F(SonarView, ZoomResetFitsTheBoxWithItsMargins)
{
    addSonar();
    view.onZoomIn();
    view.onPropertyChanged(ePropertyZoomReset, QVariant());
    EXPECT_TRUE(view.zoomResetPending());
    EXPECT_NEAR(view.maxZoomZ(), kZ110, 1e-3);
    EXPECT_NEAR(view.minZoomZ(), kZ110 * 0.001f, 1e-5);
    EXPECT_NEAR(cameraZ(), kZ110, 1e-3);
    EXPECT_NEAR(view.getCamera().translation().x(), 0.0f, 1e-4);
    EXPECT_NEAR(view.getCamera().translation().y(), 50.0f, 1e-4);
    EXPECT_TRUE(view.updateRequested());
}

TEST_F(SonarView, ZoomStopsAtTheLimits)
{
    addSonar();
    view.onZoomReset();
    const float minZ = view.minZoomZ();
    // From 5 percent above the minimum one step in would pass it, so the result must be the limit
    // exactly. The second step shows that the camera stays there.
    setCameraZ(minZ * 1.05f);
    view.onPropertyChanged(ePropertyZoomIn, QVariant());
    EXPECT_FLOAT_EQ(cameraZ(), minZ);
    view.onPropertyChanged(ePropertyZoomIn, QVariant());
    EXPECT_FLOAT_EQ(cameraZ(), minZ);
    // The same from 5 percent below the maximum, going out.
    setCameraZ(view.maxZoomZ() * 0.95f);
    view.onPropertyChanged(ePropertyZoomOut, QVariant());
    EXPECT_FLOAT_EQ(cameraZ(), view.maxZoomZ());
}

// With the camera locked the farthest distance drops from about 132.8 to 33.2, and neither a reset
// nor a step out may go beyond it.
TEST_F(SonarView, ALockedCameraZoomsOutToAQuarterOfTheFit)
{
    addSonar();
    view.lockCamera(true);
    view.onZoomReset();
    EXPECT_NEAR(view.maxZoomZ(), kZ110 * 0.25f, 1e-3);
    EXPECT_LE(cameraZ(), view.maxZoomZ() + 1e-3f);
    setCameraZ(view.maxZoomZ());
    view.onZoomOut();
    EXPECT_FLOAT_EQ(cameraZ(), view.maxZoomZ());
}

// Runs one check per property key: with a fixed view, none of them may move the camera or start
// the fitting again.
class FixedViewZoom : public SonarView, public ::testing::WithParamInterface<int> {};

TEST_P(FixedViewZoom, IsIgnored)
{
    addSonar();
    view.onZoomIn();   // not fitting any more
    view.setFixedView(true);
    const QVector3D before = view.getCamera().translation();
    view.onPropertyChanged(GetParam(), QVariant());
    EXPECT_EQ(view.getCamera().translation(), before);
    EXPECT_FALSE(view.zoomResetPending());
}

INSTANTIATE_TEST_SUITE_P(Keys, FixedViewZoom, ::testing::Values(31, 32, 33));

TEST_F(SonarView, AnAreaIsShownOnlyWithTheCameraLocked)
{
    addSonar();
    QSignalSpy areas(&view, &GLWidget::viewAreaChanged);
    const QVector3D before = view.getCamera().translation();
    view.onPropertyChanged(ePropertyShowArea, QRectF(10, 10, 20, 20));
    EXPECT_EQ(view.getCamera().translation(), before);
    EXPECT_EQ(areas.count(), 0);

    view.lockCamera(true);
    view.onPropertyChanged(ePropertyShowArea, QRectF(10, 10, 20, 20));
    // The area's centre is (20, 20). Its half height of 10 over 0.4142 gives about 24.1, so an
    // area is fitted without the margins a reset adds.
    EXPECT_NEAR(view.getCamera().translation().x(), 20.0f, 1e-4);
    EXPECT_NEAR(view.getCamera().translation().y(), 20.0f, 1e-4);
    EXPECT_NEAR(cameraZ(), 10.0 / std::tan(22.5 * M_PI / 180.0), 1e-3);
    EXPECT_EQ(areas.count(), 1);

    view.setFixedView(true);   // a fixed view moves without telling
    view.onShowArea(QRectF(0, 0, 40, 40));
    EXPECT_NEAR(view.getCamera().translation().x(), 20.0f, 1e-4);
    EXPECT_EQ(areas.count(), 1);
}

TEST_F(SonarView, RegionCheckBringsTheCameraBackOverThePicture)
{
    addSonar();
    // x = 1000 comes back to the box's right edge at 50 and y = -30 to its edge at 0. The distance
    // falls to a quarter of the fit, about 33.2, though the camera isn't locked.
    view.getCamera().setTranslation(QVector3D(1000, -30, 1e5f));
    QSignalSpy areas(&view, &GLWidget::viewAreaChanged);
    view.onValidateRegion();
    const QVector3D t = view.getCamera().translation();
    EXPECT_FLOAT_EQ(t.x(), 50.0f);
    EXPECT_FLOAT_EQ(t.y(), 0.0f);
    EXPECT_NEAR(t.z(), kZ110 * 0.25f, 1e-3);
    EXPECT_FALSE(view.zoomResetPending());
    EXPECT_EQ(areas.count(), 1);

    // Too close is corrected as well: 0.0001 rises to the minimum of about 0.133.
    view.getCamera().setTranslation(QVector3D(0, 50, 0.0001f));
    view.onValidateRegion();
    EXPECT_NEAR(cameraZ(), kZ110 * 0.001f, 1e-5);

    // A fixed view is left where it is, even far off the picture.
    view.setFixedView(true);
    view.getCamera().setTranslation(QVector3D(1000, -30, 5));
    view.onValidateRegion();
    EXPECT_EQ(view.getCamera().translation(), QVector3D(1000, -30, 5));
}

TEST_F(SonarView, TheWheelNeverZooms)
{
    addSonar();
    view.onZoomReset();
    const QVector3D before = view.getCamera().translation();
    // One notch forward, one back and eight at once. sendEvent delivers the event before it
    // returns, so the camera can be compared straight after the loop.
    for (int delta : {120, -120, 960}) {
        QWheelEvent wheel(QPointF(200, 200), QPointF(200, 200), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &wheel);
    }
    EXPECT_EQ(view.getCamera().translation(), before);
}

// Follows one tracker session: settings, switching on, a change of type, new parameters for the
// same type, and off. The log counts creations and destructions, which tells a replaced tracker
// from an updated one.
TEST_F(SonarView, TrackingStartsOneTrackerAndReplacesItWhenTheTypeChanges)
{
    view.onSetTargetTrackingSettings(settingsOfType(4));
    EXPECT_TRUE(log.createdTypes.empty());   // settings alone start nothing
    view.onPropertyChanged(ePropertyTargetTracking, true);
    ASSERT_TRUE(view.trackerRunning());
    EXPECT_EQ(log.createdTypes, std::vector<int>({4}));
    // Type 4 gets the automatic parameters and no database call, although the settings ask for
    // writing.
    EXPECT_EQ(log.parameters, QVariantMap({{"threshold", 12}}));
    EXPECT_TRUE(log.showDetected);
    EXPECT_EQ(log.databaseCalls, 0);
    EXPECT_TRUE(log.softwareId.startsWith("Halvorn "));
    // The expected prefix is 8 characters long, so a longer id means that something follows it.
    EXPECT_GT(log.softwareId.size(), 8);

    view.onPropertyChanged(ePropertyTargetTracking, true);   // already running
    EXPECT_EQ(log.createdTypes.size(), 1u);

    // A new type while running: the first tracker is destroyed and another made, this time with
    // the trained parameters and the database settings.
    view.onSetTargetTrackingSettings(settingsOfType(5));
    EXPECT_EQ(log.createdTypes, std::vector<int>({4, 5}));
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(log.parameters, QVariantMap({{"model", "pipes"}}));
    EXPECT_EQ(log.databaseCalls, 1);
    EXPECT_TRUE(log.databaseWrite);
    EXPECT_EQ(log.databaseSettings, QVariantMap({{"table", "detections"}}));

    // The same type again: the running tracker takes the new parameters.
    tracking::TargetTrackingSettings changed = settingsOfType(5);
    changed.trainedParameters = {{"model", "cables"}};
    changed.showDetectedTargets = false;
    view.onSetTargetTrackingSettings(changed);
    EXPECT_EQ(log.createdTypes.size(), 2u);
    EXPECT_EQ(log.parameters, QVariantMap({{"model", "cables"}}));
    EXPECT_FALSE(log.showDetected);

    view.onPropertyChanged(ePropertyTargetTracking, QVariant());   // no value: nothing
    EXPECT_TRUE(view.trackerRunning());
    view.onPropertyChanged(ePropertyTargetTracking, false);
    EXPECT_FALSE(view.trackerRunning());
    EXPECT_EQ(log.destroyed, 2);
}

TEST_F(SonarView, OtherTrackingTypesRunNoTracker)
{
    view.onSetTargetTrackingSettings(settingsOfType(3));
    view.onPropertyChanged(ePropertyTargetTracking, true);
    EXPECT_FALSE(view.trackerRunning());
    view.onSetTargetTrackingSettings(settingsOfType(4));   // nothing was running: nothing restarts
    EXPECT_FALSE(view.trackerRunning());
    EXPECT_TRUE(log.createdTypes.empty());
}

TEST_F(SonarView, SwitchingOnForgetsTheLastStatus)
{
    view.onSetTargetTrackingSettings(settingsOfType(4));
    view.onPropertyChanged(ePropertyTargetTracking, true);
    // The values differ from a fresh status, so that clearing it can be seen.
    tracking::TargetTrackingStatus status;
    status.first = 3;
    status.targets.resize(2);
    view.onSetTargetTrackingStatus(status);
    EXPECT_EQ(view.lastStatus().targets.size(), 2u);
    view.onPropertyChanged(ePropertyTargetTracking, false);
    view.onPropertyChanged(ePropertyTargetTracking, true);
    EXPECT_TRUE(view.lastStatus().targets.empty());
    EXPECT_EQ(view.lastStatus().first, 0);
}

TEST_F(SonarView, StatusFromTheTrackersWorkerArrivesInTheGuiThread)
{
    // Replaces the fixture's factory before tracking starts. The flag false gives a tracker that
    // isn't synchronous, as asserted below.
    view.setTrackerFactory(test::fakeFactory(log, false));
    view.onSetTargetTrackingSettings(settingsOfType(4));
    view.onPropertyChanged(ePropertyTargetTracking, true);
    ASSERT_TRUE(view.trackerRunning());
    ASSERT_FALSE(view.tracker()->isSynchronous());

    tracking::TrackingFrame frame;
    // The status is expected to bring the picture's width and height back as first and last, so 32
    // and 16 identify this frame.
    frame.grey = QImage(32, 16, QImage::Format_Grayscale8);
    ASSERT_TRUE(view.tracker()->post(frame));
    QElapsedTimer deadline;
    deadline.start();
    // The status has to cross into this thread, which must process events for it to arrive. The
    // loop ends on the expected value or after 20 seconds, so a lost status fails the checks below
    // instead of hanging the test.
    while (view.lastStatus().first != 32 && deadline.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(view.lastStatus().first, 32);
    EXPECT_EQ(view.lastStatus().last, 16);
    EXPECT_EQ(view.lastStatus().targets.size(), 1u);
    // The worker writes to the log too, so it is read under its mutex.
    std::lock_guard<std::mutex> lock(log.mutex);
    ASSERT_EQ(log.frameThreads.size(), 1u);
    EXPECT_NE(log.frameThreads.front(), QThread::currentThreadId());
}

TEST_F(SonarView, TheViewStoresThePipeAndNewImageFlags)
{
    EXPECT_FALSE(view.pipeGraphicEnabled());
    view.onPipeGraphicToggled(true);
    EXPECT_TRUE(view.pipeGraphicEnabled());
    EXPECT_FALSE(view.newImagePending());
    view.onNewImage();
    EXPECT_TRUE(view.newImagePending());
}

} // namespace
} // namespace opengl

namespace opengl {
namespace {

// A view without renderers, to test how it shares the mouse with the markers of a geo reference
// source. The log is declared before the view and so outlives it.
class SonarViewMarkers : public ::testing::Test {
protected:
    SonarViewMarkers() : view(nullptr, &tick) { view.resize(200, 200); }
    // Sends a left button event at the centre of the 200 x 200 view. A release reports no buttons
    // held, as the button is already up by then.
    void send(QEvent::Type type)
    {
        QMouseEvent event(type, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    RefreshTick tick;
    test::MarkerLog log;
    SonarGLWidget view;
};

TEST_F(SonarViewMarkers, AScanningSonarBringsItsMarkersOnce)
{
    QSignalSpy enabled(&view, &SonarGLWidget::geoRefMarkersEnabled);
    auto referenced = std::make_shared<test::FakeGeoRefSource>(log, GeoRefSource::kMarkerReferenceMode);
    view.setGeoRefDevice(referenced, referenced.get());
    ASSERT_TRUE(view.geoRefMarkers());
    EXPECT_EQ(log.created, 1);
    EXPECT_TRUE(log.enabled);
    ASSERT_EQ(enabled.count(), 1);
    EXPECT_TRUE(enabled.at(0).at(0).toBool());

    // A source with mode 0 switches the markers off without removing them.
    auto other = std::make_shared<test::FakeGeoRefSource>(log, 0);
    view.setGeoRefDevice(other, nullptr);
    EXPECT_EQ(log.created, 1);   // the markers stay
    EXPECT_FALSE(log.enabled);

    emit referenced->enableGeoRefMarkers(true);   // the device switches them
    EXPECT_TRUE(log.enabled);
    // Three signals by now: on with the first source, off with the second, and on again from the
    // first, which is still heard after being replaced.
    EXPECT_EQ(enabled.count(), 3);
}

// Markers get the first chance at mouse events. When they take one, the view sends neither its
// pressed nor its cursor signal, but still asks for a redraw.
TEST_F(SonarViewMarkers, MarkersThatTakeTheMouseKeepItFromTheView)
{
    auto source = std::make_shared<test::FakeGeoRefSource>(log, 2);
    view.setGeoRefDevice(source, nullptr);
    QSignalSpy pressed(&view, &GLWidget::mousePressed);
    QSignalSpy cursor(&view, &GLWidget::cursorCoordinateChanged);
    log.takeMouse = true;
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseMove);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(log.presses, 1);
    EXPECT_EQ(log.moves, 1);
    EXPECT_EQ(log.releases, 1);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(cursor.count(), 0);
    EXPECT_TRUE(view.updateRequested());

    // With the markers declining, the same events reach the view's own signals.
    log.takeMouse = false;
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseMove);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(cursor.count(), 1);
}

} // namespace
} // namespace opengl
