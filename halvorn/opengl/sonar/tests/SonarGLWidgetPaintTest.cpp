// The sonar view on the screen: the tracker's targets drawn as rectangles
// with labels, the off-screen render handed to the tracker, training
// pictures, the fixed view's fitting, the tracker's messages and the
// markers' frames, read back from the framebuffer.

#include "opengl/shaders/ShaderMgr.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/sonar/tests/FakeGeoRef.h"
#include "opengl/sonar/tests/FakeTracker.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include "application/project/Notification.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cmath>

namespace opengl {
namespace {

// Fills one world rectangle in the normal paint and another one, white,
// while the view renders for its tracker.
class SquareRenderer : public test::RecordingRenderer {
public:
    // The box is the extent reported to the view, while shown and tracked are what gets drawn
    // inside it. An empty rectangle gives a quad without area, so nothing appears in that kind of
    // render.
    SquareRenderer(QRectF box, QRectF shown, QRectF tracked, QStringList* log)
        : RecordingRenderer("square", 0, log), m_shown(shown), m_tracked(tracked)
    {
        this->box = box;
    }
    void initialiseGL(GLContext& gl) override
    {
        m_program = ShaderMgr::getProgram("lines_smooth", gl);
        // Guarded so that a second initialisation keeps the buffer instead of leaking it.
        if (m_buffer == 0)
            gl->glGenBuffers(1, &m_buffer);
    }
    void cleanup(GLContext& gl) override
    {
        // Deleting needs a valid context. The name is set to 0 either way, so paintGL() draws
        // nothing until initialiseGL() has made a new buffer.
        if (m_buffer != 0 && gl.isValid())
            gl->glDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
    }
    void onPropertyChanged(int key, QVariant value) override
    {
        // The base class comes first to record the call; the feed test looks for these entries in
        // the list of calls.
        RecordingRenderer::onPropertyChanged(key, value);
        if (key == ePropertyTrackingRender)
            m_trackingRender = value.toBool();
    }
    void paintGL(GLContext& gl) override
    {
        if (m_program == 0 || m_buffer == 0)
            return;
        const QRectF r = m_trackingRender ? m_tracked : m_shown;
        // The corners go round the rectangle in order, as the triangle fan needs; three floats for
        // each of four corners.
        const std::array<float, 12> quad = {float(r.left()),  float(r.top()),    0, float(r.right()), float(r.top()),    0,
                                            float(r.right()), float(r.bottom()), 0, float(r.left()),  float(r.bottom()), 0};
        gl->glUseProgram(m_program);
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "projMatrix"), 1, GL_FALSE,
                               gl.m_projection.constData());
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_program, "modelViewMatrix"), 1, GL_FALSE,
                               gl.m_camera.constData());
        // Mid grey on the screen and full white for the tracker, so a pixel's brightness also
        // tells which of the two renders it came from.
        const float level = m_trackingRender ? 1.0f : 0.5f;
        gl->glUniform4f(gl->glGetUniformLocation(m_program, "color"), level, level, level, 1.0f);
        const auto position = static_cast<GLuint>(gl->glGetAttribLocation(m_program, "position"));
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad.data(), GL_DYNAMIC_DRAW);
        gl->glEnableVertexAttribArray(position);
        // The null pointer means offset 0 in the bound buffer, so the buffer must be bound before
        // this call. It can be unbound after the draw.
        gl->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        gl->glDisableVertexAttribArray(position);
        // Buffer and program are released so that the next renderer does not start with this one's
        // state.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glUseProgram(0);
    }

private:
    QRectF m_shown;
    QRectF m_tracked;
    bool m_trackingRender = false;
    GLuint m_program = 0;
    GLuint m_buffer = 0;
};

// The position is the centre, not a corner: x = -25 with size 20 gives edges at -35 and -15, where
// the drawing test looks for them.
tracking::TrackedTarget target(double x, double y, double size, bool tracked, bool highlighted, QString label)
{
    tracking::TrackedTarget t;
    t.x = x;
    t.y = y;
    t.width = size;
    t.height = size;
    t.tracked = tracked;
    t.highlighted = highlighted;
    t.label = std::move(label);
    return t;
}

// Takes away at the end of a test the source it installed for every view.
struct Uninstall {
    std::function<void()> clear;
    // Runs also when a failed ASSERT leaves the test early, so later tests do not meet a source
    // that refers to locals already gone.
    ~Uninstall() { clear(); }
};

class SonarViewPaint : public ::testing::Test {
protected:
    SonarViewPaint() : view(nullptr, &tick)
    {
        view.resize(300, 300);
        view.setTrackerFactory(test::fakeFactory(log, true));
    }
    // The framebuffer pixel of a world point on the plane z = 0.
    QPoint pixelOf(double x, double y)
    {
        // Maps the range -1 to 1 onto the view and turns y round, as image rows count downwards:
        // in a 300 x 300 view (0.5, 0.5) becomes pixel (225, 75). The camera is read at the time
        // of the call, so call it after the paint whose picture is examined.
        const QVector3D ndc = (view.getProjection() * view.getCamera().toMatrix()).map(QVector3D(float(x), float(y), 0));
        return QPoint(int(std::lround((ndc.x() + 1.0) / 2.0 * view.width())),
                      int(std::lround((1.0 - ndc.y()) / 2.0 * view.height())));
    }
    void startTracking(int type = tracking::eAutomaticTracking)
    {
        tracking::TargetTrackingSettings settings;
        settings.trackingType = type;
        // Magenta is far from the green and white of the other targets in at least one channel, so
        // countColour() cannot mix them up.
        settings.automaticColour = QColor(255, 0, 255);
        settings.automaticFrameSize = 200;
        view.onSetTargetTrackingSettings(settings);
        view.onPropertyChanged(ePropertyTargetTracking, true);
        ASSERT_TRUE(view.trackerRunning());
    }

    // The tick and the log are declared before the view, so they are destroyed after it; the
    // view's tracker still writes to the log while it goes.
    RefreshTick tick;
    test::TrackerLog log;
    SonarGLWidget view;
};

// Counts pixels within 59 of the colour in every channel, which allows for smoothed edges: (200,
// 40, 210) still counts as (255, 0, 255), while a red of 195 does not. An area outside the image
// counts as 0.
int countColour(const QImage& image, QRect area, QColor colour)
{
    int count = 0;
    // Clipped first, so a label area reaching past the border does not read pixels outside the
    // image.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            count += std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                     std::abs(c.blue() - colour.blue()) < 60;
        }
    return count;
}

TEST_F(SonarViewPaint, TargetsAreDrawnAsRectanglesWithTheirLabels)
{
    auto* background = new test::FillRenderer("black", 0, Qt::black);
    // Covers all three targets, which lie between -35 and 35 across and 15 and 80 up, and gives
    // them a dark ground on which none of the colours occurs by itself.
    background->box = QRectF(-50, 0, 100, 100);
    view.addRenderer(background);
    startTracking();
    tracking::TargetTrackingStatus status;
    status.targets.push_back(target(-25, 25, 20, false, false, "plain"));   // green, no label
    status.targets.push_back(target(25, 25, 20, true, false, "T7"));        // tracker colour, labelled
    status.targets.push_back(target(-25, 70, 20, false, true, "hidden"));   // white, no label
    view.onSetTargetTrackingStatus(status);
    ASSERT_TRUE(test::showAndWait(view));
    const QImage image = view.grabFramebuffer();
    ASSERT_EQ(image.size(), QSize(300, 300));

    // Each rectangle's left edge at mid height in its colour, its inside empty.
    auto edgeHas = [&](double x, double y, QColor colour) {
        // Five pixels across allow for rounding in pixelOf() and for the line's width.
        const QPoint p = pixelOf(x, y);
        return countColour(image, QRect(p.x() - 2, p.y() - 1, 5, 3), colour) > 0;
    };
    EXPECT_TRUE(edgeHas(-35, 25, Qt::green));
    EXPECT_TRUE(edgeHas(-15, 25, Qt::green));
    EXPECT_TRUE(edgeHas(15, 25, QColor(255, 0, 255)));
    EXPECT_TRUE(edgeHas(-35, 70, Qt::white));
    // A small patch at the centre would be coloured if the rectangle were filled.
    EXPECT_EQ(countColour(image, QRect(pixelOf(-25, 25), QSize(3, 3)), Qt::green), 0);
    EXPECT_EQ(countColour(image, QRect(pixelOf(25, 25), QSize(3, 3)), QColor(255, 0, 255)), 0);

    // Labels start at the top-right corner and rise from it.
    auto labelArea = [&](double x, double y) {
        const QPoint corner = pixelOf(x, y);
        // Ends above the corner so that the rectangle's own edge is not taken for text: for a
        // corner at (200, 100) it covers columns 204 to 263 and rows 70 to 96.
        return QRect(corner.x() + 4, corner.y() - 30, 60, 27);
    };
    // The top-right corner is the centre plus half the size: 25 + 10 = 35 both ways. More than ten
    // coloured pixels count as text.
    EXPECT_GT(countColour(image, labelArea(35, 35), QColor(255, 0, 255)), 10);
    EXPECT_EQ(countColour(image, labelArea(-15, 35), Qt::green), 0);
    EXPECT_EQ(countColour(image, labelArea(-15, 80), Qt::white), 0);

    // Without a tracker nothing is drawn.
    view.onPropertyChanged(ePropertyTargetTracking, false);
    // Handed in again after switching off, so the check also covers a status that arrives when no
    // tracker is running.
    view.onSetTargetTrackingStatus(status);
    const QImage untracked = view.grabFramebuffer();
    EXPECT_EQ(countColour(untracked, untracked.rect(), Qt::green), 0);
    EXPECT_EQ(countColour(untracked, untracked.rect(), QColor(255, 0, 255)), 0);
}

// The parameter is true for a tracker called on the view's thread and false for one with its own
// worker.
class TrackerFeed : public SonarViewPaint, public ::testing::WithParamInterface<bool> {};

TEST_P(TrackerFeed, TheTrackerGetsTheSceneAtItsFrameSize)
{
    const bool synchronous = GetParam();
    // Replaces the fixture's synchronous factory, and has to come before startTracking(), which
    // makes the tracker.
    view.setTrackerFactory(test::fakeFactory(log, synchronous));
    QStringList calls;
    // 100 x 50 world units; frame size 200: 2 pixels per unit.
    view.addRenderer(new SquareRenderer(QRectF(-50, 0, 100, 50), QRectF(-40, 10, 10, 10), QRectF(10, 10, 10, 10),
                                        &calls));
    startTracking();
    view.onSetTime(1.7e9);
    ASSERT_TRUE(test::showAndWait(view));
    view.grabFramebuffer();
    EXPECT_EQ(log.frameCount(), 0u);   // no new image yet

    // Drops the calls made while the view was being set up, so the entries found below come from
    // this one paint.
    calls.clear();
    view.onNewImage();
    // Grabbing paints the view, and that paint uses up the new image.
    view.grabFramebuffer();
    EXPECT_FALSE(view.newImagePending());
    EXPECT_TRUE(calls.contains("square property 72=true"));
    EXPECT_TRUE(calls.contains("square property 72=false"));
    // On must come before off: a renderer left in the tracking state would go on drawing the
    // tracker's rectangle on the screen.
    EXPECT_LT(calls.indexOf("square property 72=true"), calls.indexOf("square property 72=false"));

    QElapsedTimer deadline;
    deadline.start();
    // A worker records the frame in its own time, so wait up to 20 seconds while events go on
    // running; the synchronous tracker is done at once. The lock is taken after the loop because
    // frameCount() takes it too.
    while (log.frameCount() < 1 && deadline.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::lock_guard<std::mutex> lock(log.mutex);
    ASSERT_EQ(log.frames.size(), 1u);
    const tracking::TrackingFrame& frame = log.frames.front();
    ASSERT_EQ(frame.grey.format(), QImage::Format_Grayscale8);
    // A frame size of 200 over the longer side of 100 units gives 2 pixels per unit, so 50 units
    // become 100 rows.
    ASSERT_EQ(frame.grey.size(), QSize(200, 100));
    // World x = -50 lies in column 0, so x = 0 is at 50 * 2 = 100. The box starts at y = 0, which
    // needs no offset.
    EXPECT_EQ(frame.xOffset, 100);
    EXPECT_EQ(frame.yOffset, 0);
    EXPECT_DOUBLE_EQ(frame.scale, 2.0);
    EXPECT_DOUBLE_EQ(frame.time, 1.7e9);
    // Compared with the parameter, so the one line demands the same thread in one case and a
    // different one in the other.
    EXPECT_EQ(log.frameThreads.front() == QThread::currentThreadId(), synchronous);

    // Pixel (col, row) shows world ((col - xOffset) / scale, (row - yOffset) / scale).
    auto grey = [&](double x, double y) {
        // World (15, 15) becomes column 15 * 2 + 100 = 130 and row 30, inside the tracked square's
        // columns 120 to 140 and rows 20 to 40. Rows grow with world y, the other way round than
        // on the screen.
        const int col = int(x * frame.scale) + frame.xOffset;
        const int row = int(y * frame.scale) + frame.yOffset;
        return int(frame.grey.constScanLine(row)[col]);
    };
    EXPECT_EQ(grey(15, 15), 255);   // what the renderer draws for the tracker
    EXPECT_EQ(grey(-35, 15), 0);    // what it shows on the screen is left out
    EXPECT_EQ(grey(15, 40), 0);
    EXPECT_EQ(grey(-45, 5), 0);
}

INSTANTIATE_TEST_SUITE_P(SynchronousAndOnItsWorker, TrackerFeed, ::testing::Bool());

TEST_F(SonarViewPaint, CollectingWritesATrainingPicturePerNewImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Installed as the program installs the project's settings, after the view was made.
    tracking::setDefaultApplicationTrackingSource([path = dir.path()] {
        tracking::TargetTrackingSettings app;
        app.collectTrainingImages = true;
        app.trainingImagesFolder = path;
        app.trainedFrameSize = 64;
        return app;
    });
    const Uninstall uninstall{[] { tracking::setDefaultApplicationTrackingSource({}); }};
    // The box is 40 units wide and the tracked square fills its left half, which makes a picture
    // that came out mirrored or wrongly scaled easy to spot. Nothing is drawn on the screen.
    view.addRenderer(new SquareRenderer(QRectF(0, 0, 40, 20), QRectF(), QRectF(0, 0, 20, 20), nullptr));
    ASSERT_TRUE(test::showAndWait(view));
    view.grabFramebuffer();
    // Collecting is on, but a paint without a new image writes nothing.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(view.pictureWriter()->pending(), 0);
    // Each new image gets its own paint, since the picture is made while painting. No tracker was
    // started: collecting does without one.
    for (int i = 0; i < 2; ++i) {
        view.onNewImage();
        view.grabFramebuffer();
    }
    // Written off the view's thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.pictureWriter()->pending() == 0; }, 60000));
    // Read after pending() has fallen to 0, as the pictures are counted when written and not when
    // handed in.
    EXPECT_EQ(view.savedImageCount(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"image0.jpg", "image1.jpg"}));
    const QImage picture(QDir(dir.path()).filePath("image1.jpg"));
    // 64 pixels for 40 units are 1.6 per unit, so 20 units give 32 rows and the lit half ends at
    // column 32. Columns 16 and 48 are the middles of the halves, and the loose limits leave room
    // for JPEG losses.
    ASSERT_EQ(picture.size(), QSize(64, 32));
    EXPECT_GT(qGray(picture.pixel(16, 16)), 200);   // the left half is lit
    EXPECT_LT(qGray(picture.pixel(48, 16)), 40);
}

TEST_F(SonarViewPaint, ExtractionWritesEachNewImageAtTheFrameSizeWhileSwitchedOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    opengl::ImageExtractionSettings extraction;
    extraction.folder = dir.path();
    extraction.frameSize = 100;
    // Captured by reference, so the changes made to extraction further down reach the view without
    // installing the source again.
    opengl::setDefaultImageExtractionSource([&extraction] { return extraction; });
    // Declared after extraction and therefore destroyed before it, so the installed source does
    // not outlive what it refers to.
    const Uninstall uninstall{[] { opengl::setDefaultImageExtractionSource({}); }};
    view.addRenderer(new SquareRenderer(QRectF(0, 0, 40, 20), QRectF(), QRectF(0, 0, 20, 20), nullptr));
    ASSERT_TRUE(test::showAndWait(view));

    view.onNewImage();
    view.grabFramebuffer();
    EXPECT_EQ(view.pictureWriter()->pending(), 0) << "switched off";

    extraction.on = true;
    // Switching on does not by itself produce a picture; the image from before was used up by the
    // earlier paint.
    view.grabFramebuffer();
    EXPECT_EQ(view.pictureWriter()->pending(), 0) << "no new image";
    for (int i = 0; i < 2; ++i) {
        view.onNewImage();
        view.grabFramebuffer();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.pictureWriter()->pending() == 0; }, 60000));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"image0.jpg", "image1.jpg"}));
    EXPECT_EQ(view.extractedImageCount(), 2);
    EXPECT_EQ(view.savedImageCount(), 0) << "no training picture";
    const QImage picture(QDir(dir.path()).filePath("image1.jpg"));
    // 100 pixels for 40 units are 2.5 per unit, so 20 units give 50 rows and the lit half ends at
    // column 50.
    ASSERT_EQ(picture.size(), QSize(100, 50));   // the longer side is the frame size
    EXPECT_GT(qGray(picture.pixel(25, 25)), 200);
    EXPECT_LT(qGray(picture.pixel(75, 25)), 40);

    // A folder that is gone writes nothing and leaves the count.
    extraction.folder = dir.filePath("gone");
    view.onNewImage();
    view.grabFramebuffer();
    // The picture is still handed to the writer, so the missing folder comes out as a failed write
    // and not as a picture left out by the view.
    EXPECT_EQ(view.pictureWriter()->pending(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.pictureWriter()->pending() == 0; }, 60000));
    EXPECT_EQ(view.extractedImageCount(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(SonarViewPaint, AFixedLockedViewIsFittedEveryFrame)
{
    auto* renderer = new test::FillRenderer("fill", 0, Qt::black);
    renderer->box = QRectF(0, 0, 100, 100);
    view.addRenderer(renderer);
    view.setFixedView(true);
    view.lockCamera(true);
    ASSERT_TRUE(test::showAndWait(view));
    view.grabFramebuffer();
    // The distance at which 50 units, half the box, fill half of a 45 degree opening: 50 /
    // tan(22.5°) is about 120.7.
    const double fit100 = 50.0 / std::tan(22.5 * M_PI / 180.0);
    EXPECT_NEAR(view.getCamera().translation().z(), fit100, 1e-2);
    // The camera is moved away and the box made smaller, so the next paint passes only if it fits
    // the view afresh.
    view.getCamera().setTranslation(QVector3D(0, 0, 3));
    renderer->box = QRectF(0, 0, 40, 40);
    view.grabFramebuffer();
    // The distance goes with the box's size, 40 / 100 of the first one or about 48.3, and the
    // camera stands over the box's middle at x = 20.
    EXPECT_NEAR(view.getCamera().translation().z(), fit100 * 0.4, 1e-2);
    EXPECT_NEAR(view.getCamera().translation().x(), 20.0, 1e-3);
}

TEST_F(SonarViewPaint, TrackerMessagesArePostedToTheActiveWindow)
{
    // Catches the notifications on their way to the view. Returning true stops them there, while
    // other events return false and reach the view as usual.
    struct Notifications : QObject {
        QStringList texts;
        std::vector<std::pair<int, int>> levels;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != gui::NotificationEvent::eventType())
                return false;
            const auto* note = static_cast<gui::NotificationEvent*>(event);
            texts.append(note->text);
            levels.emplace_back(note->level, note->progress);
            return true;
        }
    } notifications;
    ASSERT_TRUE(test::showAndWait(view));
    view.activateWindow();
    // The messages go to the window that is active when they are posted, so the view has to be
    // active before the status is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view, 10000));
    view.installEventFilter(&notifications);
    tracking::TargetTrackingStatus status;
    status.messages = QStringList({"Tracker model missing", "Tracker stopped"});
    emit view.setTargetTrackingStatus(status);
    // Delivers the posted events now, so the lists are filled before they are compared.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(notifications.texts, status.messages);
    // Each message arrives as a notification of its own, in the order given, with level error and
    // progress -1.
    EXPECT_EQ(notifications.levels, (std::vector<std::pair<int, int>>{{gui::error, -1}, {gui::error, -1}}));
}

TEST(SonarViewMarkersPaint, MarkersPaintEveryFrameAndFreeTheirObjectsBeforeTheContextGoes)
{
    RefreshTick tick;
    test::MarkerLog log;
    {
        // Lives in an inner scope so that its destruction can be observed; the tick and the log
        // outside outlive it.
        SonarGLWidget view(nullptr, &tick);
        view.resize(100, 100);
        view.addRenderer(new test::FillRenderer("fill", 0, Qt::black));
        auto source = std::make_shared<test::FakeGeoRefSource>(log, 2);
        view.setGeoRefDevice(source, nullptr);
        ASSERT_TRUE(test::showAndWait(view));
        view.grabFramebuffer();
        // Showing the window may paint more than once, so the next check compares with this count
        // and not with a fixed number.
        const int paints = log.paints;
        EXPECT_GE(paints, 1);
        view.grabFramebuffer();
        EXPECT_EQ(log.paints, paints + 1);
        EXPECT_EQ(log.cleanups, 0);
    }
    // Checked after the view is gone; the count was still 0 inside the scope, so the clean-up came
    // from its destruction.
    EXPECT_GE(log.cleanups, 1);
}

} // namespace
} // namespace opengl
