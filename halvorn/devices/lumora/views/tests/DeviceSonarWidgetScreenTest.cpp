// The sonar device view on the screen: a sonar's picture with a tracked
// target, kept as a screenshot under the build folder for a person to look at.

#include "devices/lumora/views/DeviceSonarWidget.h"
#include "devices/lumora/views/tests/FakeSonars.h"

#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/sonar/tests/FakeTracker.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include "opengl/render/tests/RecordingRenderer.h"

#include <QDir>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace views {
namespace test {
namespace {

TEST(SonarDeviceViewScreen, ShowsTheSonarAndItsTargetsAndKeepsAScreenshot)
{
    // A plain fill takes the place of the sonar picture: it spans -50 to 50 across and 0 to 60
    // upwards in one colour, so that a pixel of it can be compared exactly further down.
    gui::DeviceFamily family;
    family.makeRenderer = [](const gui::DeviceBasePtr&) -> QObject* {
        auto* fill = new opengl::test::FillRenderer("sonar", 0, QColor(20, 40, 90));
        fill->box = QRectF(-50, 0, 100, 60);
        return fill;
    };
    gui::registerDeviceFamily({14}, family);
    // The destructor empties the family registry on every way out, a failed ASSERT included, so no
    // later test meets this family. Declared before the view, it runs after the view is gone.
    struct Unregister {
        ~Unregister() { gui::clearDeviceFamilies(); }
    } unregister;

    opengl::RefreshTick tick;
    DeviceSonarWidget view(nullptr, &tick);
    opengl::test::TrackerLog log;
    view.glWidget()->setTrackerFactory(opengl::test::fakeFactory(log, true));
    const auto device = sonar(14);
    view.addDevice(device);
    ASSERT_EQ(view.devices().size(), 1);

    // One target in the middle of the fill, marked as tracked. Its drawing colour is far from the
    // fill's, which lets the pixel count below tell the two apart.
    tracking::TargetTrackingSettings settings;
    settings.trackingType = tracking::eAutomaticTracking;
    settings.automaticColour = QColor(255, 0, 255);
    view.onSetTargetTrackingSettings(settings);
    view.onPropertyChanged(71, true);
    tracking::TargetTrackingStatus status;
    tracking::TrackedTarget target;
    target.x = 10;
    target.y = 30;
    target.width = 16;
    target.height = 12;
    target.tracked = true;
    target.label = "ROV";
    status.targets.push_back(target);
    emit view.glWidget()->setTargetTrackingStatus(status);
    // The first flag says that there are targets, the second that at least one is tracked.
    EXPECT_EQ(device->targetsInView, (std::vector<std::pair<bool, bool>>{{true, true}}));

    ASSERT_TRUE(opengl::test::showAndWait(view));
    ASSERT_EQ(view.glWidget()->size(), QSize(469, 378));   // the OpenGL view fills it
    const QImage shot = view.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(469, 378));
    // Column 234 is the middle of 469, and row 30 lies near the top, where the fill shows and not
    // the target.
    EXPECT_EQ(QColor(shot.pixel(234, 30)), QColor(20, 40, 90));
    int magenta = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // Limits instead of an exact match let smoothed edges count as well. The fill fails at
            // once, with its red of 20 against 200.
            const QColor c(shot.pixel(x, y));
            magenta += c.red() > 200 && c.green() < 60 && c.blue() > 200;
        }
    EXPECT_GT(magenta, 100);   // the target's rectangle and label

    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/views");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/device_sonar_widget.png");
    ASSERT_TRUE(shot.save(path));
    // Reading the file back shows that it holds a whole image, not just that the save reported
    // success.
    EXPECT_EQ(QImage(path).size(), QSize(469, 378));
}

// Only the images ask for paints here: the view's refresh tick never fires.
TEST(SonarDeviceViewScreen, AnImageNotYetPaintedIsPaintedBeforeTheNextArrivingImageReplacesIt)
{
    RendererFamilies families;
    QStringList log;   // outlives the view, whose renderers write to it as they go
    opengl::RefreshTick tick;
    DeviceSonarWidget view(nullptr, &tick);
    const auto device = sonar(14);
    view.addDevice(device);
    opengl::SonarGLWidget& gl = *view.glWidget();
    gl.addRenderer(new opengl::test::RecordingRenderer("frame", 0, &log));
    ASSERT_TRUE(opengl::test::showAndWait(view));
    // Counting starts after a first paint, so that the paints of showing the view are mostly over
    // and the checks can be relative to "before".
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("frame paint"); }, 10000));
    const auto paints = [&] { return int(log.count("frame paint")); };
    // One image is two signals: this one while the image before it is still in place, then
    // newImageUpdate once the new one can be drawn.
    const auto arrive = [&] { emit device->imageReceived(CTgtImg()); };
    const auto replace = [&] { emit device->newImageUpdate(); };
    const int before = paints();

    arrive();
    replace();
    EXPECT_TRUE(gl.newImagePending());
    EXPECT_EQ(paints(), before) << "the first image waits for the event loop";
    // The emit returns with the paint already done. No event loop runs between these lines, so a
    // paint that was merely scheduled would not be counted yet.
    arrive();
    EXPECT_EQ(paints(), before + 1) << "painted before the second takes its place";
    EXPECT_FALSE(gl.newImagePending());
    // The second image is now pending, yet the third arrival paints nothing: the one paint ahead
    // of the event loop has been used up.
    replace();
    arrive();
    EXPECT_EQ(paints(), before + 1) << "a third right behind: the display is not caught up twice in a row";
    replace();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gl.newImagePending(); }, 10000));
    EXPECT_EQ(paints(), before + 2) << "the newest is painted by the event loop";

    // Caught up, the next pair in one frame is painted whole again.
    arrive();
    replace();
    arrive();
    EXPECT_EQ(paints(), before + 3);
    replace();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints() == before + 4; }, 10000));
    arrive();
    EXPECT_EQ(paints(), before + 4) << "nothing waiting, nothing painted";
    EXPECT_EQ(gl.scheduledRepaints(), 0);
}

} // namespace
} // namespace test
} // namespace views
