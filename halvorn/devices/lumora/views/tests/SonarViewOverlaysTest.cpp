// What the sonar view draws over an imaging sonar's fan, and instead of it,
// through the program's own model and fan renderer: a target clicked in the
// view is followed by the program's tracker and ringed where the tracker
// reports it; the pipe-lay stinger view replaces the fan by the pipe
// detection display; the pointer's range and bearing reach the view's
// status text; in a minified mode the view carries the diver overlays.

#include "devices/lumora/views/DeviceSonarWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/node/LumoraFamily.h"
#include "devices/lumora/tracking/LumoraTrackers.h"

#include "application/cmdline/RunModes.h"
#include "application/project/AppProjects.h"
#include "application/project/ProjectSettings.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartMarker.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/overlays/AlertMessages.h"
#include "devices/lumora/render/overlays/CompassOverlay.h"
#include "devices/lumora/render/overlays/DeviceLumoraTrackingRenderer.h"
#include "devices/lumora/render/overlays/DiverModeDisplay.h"
#include "devices/lumora/render/overlays/DiverTargetRenderer.h"
#include "devices/lumora/render/pipe/PipeDetectionRenderer.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"
#include "devices/chart/views/markers/ChartMarkerProps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace views {
namespace test {
namespace {

constexpr int kBeams = 128;
constexpr int kLines = 200;
constexpr double kRange = 20.0;

// A dark fan of +-60 degrees over 20 m with a bright 8 x 8 blob whose top
// row is `row`, about the centre beam.
CTgtImg blobFrame(int row, double time)
{
    CTgtImg frame;
    frame.setImageSize(kLines, kBeams);
    frame.m_header.setBearingCount(kBeams);
    for (int i = 0; i < kBeams; ++i)
        frame.m_header.m_bearings[std::size_t(i)] = (60.0 - i * 120.0 / (kBeams - 1)) * M_PI / 180.0;
    frame.m_firstBeam = 0;
    frame.m_lastBeam = kBeams;
    frame.m_firstRange = 0;
    frame.m_lastRange = kLines;
    frame.m_header.m_speedOfSound = 1500.0f;
    frame.m_header.m_sampleRate = std::uint32_t(std::lround(1500.0 * 0.5 * kLines / kRange));
    frame.m_header.m_pingTime = time;
    std::fill(frame.m_pixels.begin(), frame.m_pixels.end(), 8);
    for (int r = row; r < row + 8; ++r)
        for (int b = 60; b < 68; ++b)
            frame.m_pixels[std::size_t(r) * kBeams + std::size_t(b)] = 250;
    return frame;
}

opengl::DeviceLumoraRenderer* fanRendererOf(const DeviceSonarWidget& view)
{
    for (opengl::GLRendererBase* renderer : view.glWidget()->getRenderers().renderers())
        if (auto* fan = qobject_cast<opengl::DeviceLumoraRenderer*>(renderer))
            return fan;
    return nullptr;
}

QImage grab(DeviceSonarWidget& view)
{
    view.glWidget()->update();
    QCoreApplication::processEvents();
    return view.glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

int near(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

int countColour(const QImage& shot, QColor colour, QRect area, int tolerance = 40)
{
    int count = 0;
    area &= shot.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(QColor(shot.pixel(x, y)), colour) <= tolerance;
    return count;
}

// Where the blob's centre lies on the sonar plane: 10.4 m out along the
// centre beam's bearing.
QPointF blobWorld()
{
    const double bearing = (60.0 - 64 * 120.0 / (kBeams - 1)) * M_PI / 180.0;
    const double range = 10.4;
    return QPointF(-range * std::sin(bearing), range * std::cos(bearing));
}

// The widget pixel of a point of the view's plane, from the view's own
// conversion of two pixels (the sonar view looks straight down).
QPoint screenPointOf(const opengl::GLWidget& view, QPointF world)
{
    QVector3D a, b;
    if (!view.getWorldCoordinate(0.0f, 0.0f, a) || !view.getWorldCoordinate(100.0f, 100.0f, b))
        return QPoint(-1, -1);
    const double sx = (b.x() - a.x()) / 100.0;
    const double sy = (b.y() - a.y()) / 100.0;
    return QPoint(int(std::lround((world.x() - a.x()) / sx)), int(std::lround((world.y() - a.y()) / sy)));
}

// The blob's centre on the screen, once it is drawn there (the blob's grey,
// 250 through the grey palette, at that pixel).
bool blobCentre(const opengl::GLWidget& view, const QImage& image, QPoint& centre)
{
    centre = screenPointOf(view, blobWorld());
    return image.rect().contains(centre) && near(QColor(image.pixel(centre)), QColor(250, 250, 250)) <= 3;
}

void keep(const QImage& shot, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/views");
    QDir().mkpath(folder);
    shot.save(folder + QLatin1Char('/') + name);
}

// The program's main window as the fan view follows it: its announcements by name.
class AnnouncingWindow : public QWidget {
    Q_OBJECT
signals:
    void logRepeating();
    void closing();
};

class SonarViewOverlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::registerLumoraFamily();
        device = gui::createDevice(11);
        head = std::dynamic_pointer_cast<gui::DeviceLumora>(device);
        ASSERT_TRUE(head);
        head->changePalette(QStringLiteral("Grey Scale"));
    }
    void TearDown() override
    {
        view.reset();
        window.reset();
        head.reset();
        device.reset();
        gui::lumora::setDefaultTargetTrackingFactory(nullptr);
        gui::clearDeviceFamilies();
        app::runmodes_detail::setFlag(app::RunMode::surface, false);
        app::runmodes_detail::setFlag(app::RunMode::developer, false);
    }
    // In a window that announces as the main window does, when asked.
    void open(bool inWindow = false)
    {
        if (inWindow) {
            window = std::make_unique<AnnouncingWindow>();
            window->resize(640, 480);
        }
        view = std::make_unique<DeviceSonarWidget>(window.get(), &tick);
        view->resize(640, 480);
        view->addDevice(device);
        ASSERT_TRUE(opengl::test::showAndWait(window ? static_cast<QWidget&>(*window) : *view));
        fan = fanRendererOf(*view);
        ASSERT_NE(fan, nullptr);
    }
    // Waits for the painted picture to hold what `holds` looks for.
    bool waitForPicture(const std::function<bool(const QImage&)>& holds, QImage& shot)
    {
        return QTest::qWaitFor(
            [&] {
                shot = grab(*view);
                return holds(shot);
            },
            20000);
    }

    opengl::RefreshTick tick;
    gui::DeviceBasePtr device;
    std::shared_ptr<gui::DeviceLumora> head;
    std::unique_ptr<AnnouncingWindow> window;
    std::unique_ptr<DeviceSonarWidget> view;
    opengl::DeviceLumoraRenderer* fan = nullptr;
};

TEST_F(SonarViewOverlays, AClickedTargetIsFollowedByTheProgramsTrackerAndRingedWhereItIs)
{
    gui::lumora::setDefaultTargetTrackingFactory(&gui::lumora::makeLumoraTracker);
    gui::lumora::TrackerParameters parameters;
    parameters.detectionMethod = gui::lumora::ContrastMethod;
    head->onSetClickAndTrackParameters(parameters);
    head->onSetTargetsColour(Qt::magenta);
    head->onSetTargetTrackingType(gui::lumora::ClickAndTrack);
    head->onSetTargetTrackingMode(4);
    head->onSetTargetTrackingState(true);
    ASSERT_TRUE(head->imageFlow().tracking().hasTracker());
    open();
    ASSERT_NE(fan->trackingRenderer(), nullptr);

    double time = 1.0e9;
    head->onSetImage(blobFrame(100, time));
    view->glWidget()->onZoomReset();
    // The blob is on the screen: its centre is where the user clicks.
    QImage shot;
    QPoint blob;
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return blobCentre(*view->glWidget(), image, blob); }, shot))
        << "the blob was never drawn";
    EXPECT_EQ(countColour(shot, Qt::magenta, QRect(blob - QPoint(40, 40), QSize(80, 80))), 0);

    QTest::mouseClick(view->glWidget(), Qt::LeftButton, Qt::NoModifier, blob);
    // The tracker follows the blob over the next frames; the marks are those of its last status.
    const auto reported = [&] { return !fan->trackingRenderer()->keptTargets().empty(); };
    for (int i = 1; i <= 10 && !reported(); ++i) {
        head->onSetImage(blobFrame(100, time + 0.1 * i));
        (void)QTest::qWaitFor(reported, 3000);
    }
    ASSERT_TRUE(reported()) << "the tracker never reported the clicked target";
    const gui::TrackingSlot target = fan->trackingRenderer()->keptTargets().front();
    // Where the blob lies on the sonar plane.
    EXPECT_NEAR(target.position.y(), blobWorld().y(), 0.6);
    EXPECT_NEAR(target.position.x(), blobWorld().x(), 0.6);

    // The ring is drawn in the tracking colour around the blob, nowhere far from it.
    ASSERT_TRUE(waitForPicture(
        [&](const QImage& image) {
            return countColour(image, Qt::magenta, QRect(blob - QPoint(60, 60), QSize(120, 120))) >= 10;
        },
        shot))
        << "no ring around the tracked blob";
    const int total = countColour(shot, Qt::magenta, shot.rect());
    EXPECT_EQ(total, countColour(shot, Qt::magenta, QRect(blob - QPoint(60, 60), QSize(120, 120))));
    keep(shot, QStringLiteral("sonar_view_tracked_target.png"));

    // The model's hide-overlays key takes the marks off the picture, and back.
    emit head->propertyChanged(opengl::ePropertyHideOverlays, true);
    EXPECT_TRUE(fan->overlaysHidden());
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return countColour(image, Qt::magenta, image.rect()) == 0; },
                               shot));
    emit head->propertyChanged(opengl::ePropertyHideOverlays, false);
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return countColour(image, Qt::magenta, image.rect()) > 0; },
                               shot));

    // Switching tracking off takes the marks away.
    head->onSetTargetTrackingState(false);
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return countColour(image, Qt::magenta, image.rect()) == 0; },
                               shot));
}

TEST_F(SonarViewOverlays, TheStingerViewReplacesTheFanByThePipeDisplay)
{
    open(true);
    ASSERT_NE(fan->pipeRenderer(), nullptr);
    CTgtImg frame = blobFrame(100, 1.0e9);
    std::fill(frame.m_pixels.begin(), frame.m_pixels.end(), 200);
    head->onSetImage(frame);
    view->glWidget()->onZoomReset();
    QImage shot;
    const auto fanGrey = [](const QImage& image) { return countColour(image, QColor(200, 200, 200), image.rect(), 2); };
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return fanGrey(image) >= 1000; }, shot));

    head->onSetTargetTrackingType(gui::lumora::PipeLayStinger);
    // The gate drawn with the area tool while pipe lay is chosen: the display's default gate.
    head->onSetAreaDefinitionPoints(opengl::PipeDisplaySettings().gate);
    head->onSetPipeDetectionDisplay(true);
    ASSERT_TRUE(head->pipeGraphic()) << "the model refused the pipe display with its default gate";
    EXPECT_TRUE(fan->fanBlocked());
    // The pipe tracker runs: the display takes its results.
    gui::lumora::setDefaultTargetTrackingFactory(&gui::lumora::makeLumoraTracker);
    head->onSetTargetTrackingState(true);
    ASSERT_TRUE(head->imageFlow().tracking().hasTracker());
    // A detected pipe, as the pipe tracker reports it from its worker.
    gui::lumora::TargetTracking::TargetTrackingStatus status;
    status.time = 1.0e9;
    gui::lumora::TargetTracking::Target pipe;
    pipe.position = app::Vec3{0.0, 1.5, 0.0};
    pipe.detected = 1;
    pipe.flags = 1;
    status.targets.push_back(pipe);
    emit head->imageFlow().trackingEvents().setTargetTrackingStatus(status);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fan->pipeRenderer()->detected(); }, 5000));

    // The default gate's green outline replaces the fan's grey.
    ASSERT_TRUE(waitForPicture(
        [&](const QImage& image) { return fanGrey(image) == 0 && countColour(image, Qt::green, image.rect(), 60) > 50; },
        shot))
        << "the pipe display did not replace the fan";
    keep(shot, QStringLiteral("sonar_view_pipe_display.png"));
    // The window's log set starting again empties the display's history.
    ASSERT_FALSE(fan->pipeRenderer()->history().empty());
    emit window->logRepeating();
    EXPECT_TRUE(fan->pipeRenderer()->history().empty());

    head->onSetPipeDetectionDisplay(false);
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return fanGrey(image) >= 1000; }, shot))
        << "the fan did not come back";
}

TEST_F(SonarViewOverlays, ThePointersRangeAndBearingBecomeTheViewsStatusText)
{
    open();
    head->onSetImage(blobFrame(100, 1.0e9));
    view->glWidget()->onZoomReset();
    QImage shot;
    QPoint blob;
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return blobCentre(*view->glWidget(), image, blob); }, shot));
    QSignalSpy texts(view->glWidget(), &opengl::GLWidget::cursorInfoChanged);
    QTest::mouseMove(view->glWidget(), blob);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000));
    const QString text = texts.last().at(0).toString();
    // About 10 m ahead of the sonar, near the centre line.
    const QRegularExpression pattern(QStringLiteral("^Range: (\\d+\\.\\d\\d)m Bearing: (-?\\d+\\.\\d\\d)\u00b0$"));
    const QRegularExpressionMatch match = pattern.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), 10.4, 0.2);
    EXPECT_NEAR(match.captured(2).toDouble(), 0.47, 1.5);

    // Switching the dual display resets the view's zoom: the camera goes back to the fitted fan.
    grab(*view);
    const float fitted = view->glWidget()->getCamera().translation().z();
    view->glWidget()->onZoomIn();
    view->glWidget()->onZoomIn();
    grab(*view);
    ASSERT_LT(view->glWidget()->getCamera().translation().z(), fitted - 1.0f);
    emit head->dualDisplayUpdated(true);
    grab(*view);
    EXPECT_NEAR(view->glWidget()->getCamera().translation().z(), fitted, 0.01f * fitted);
}

TEST_F(SonarViewOverlays, InAMinifiedModeTheViewCarriesTheDiverOverlays)
{
    app::runmodes_detail::setFlag(app::RunMode::surface, true);
    open(true);
    head->onSetImage(blobFrame(100, 1.0e9));
    view->glWidget()->onZoomReset();
    QImage shot;
    QPoint blob;
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return blobCentre(*view->glWidget(), image, blob); }, shot));
    ASSERT_NE(fan->alertMessages(), nullptr);
    ASSERT_NE(fan->diverModeDisplay(), nullptr);
    ASSERT_NE(fan->diagnosticsDisplay(), nullptr);
    ASSERT_NE(fan->compassOverlay(), nullptr);
    ASSERT_NE(fan->diverTargets(), nullptr);
    EXPECT_EQ(fan->alertMessages()->parentWidget(), view->glWidget());
    EXPECT_TRUE(fan->alertMessages()->isVisible());

    // The diver's menu button opens the banner on its first item.
    head->onDiverButtonPressed(console::ELumoraDiverButton(1));
    EXPECT_EQ(fan->diverModeDisplay()->label()->text(), QStringLiteral("RANGE"));

    // A compass record reaches the overlay in the corner.
    VQF::CompassDataRecord compass;
    compass.heading = 123.0;
    compass.statusFlags = VQF::CompassDataRecord::HeadingValid;
    emit head->processCompassRec(compass);
    EXPECT_EQ(fan->compassOverlay()->reading().heading, 123.0);
    EXPECT_EQ(fan->heading(), 123.0);

    // With the diver target on, a left click inside the sector sends the target to the other side.
    QSignalSpy sent(head.get(), &gui::DeviceLumora::diverTargetSend);
    emit head->diverTargetEnabled(true);
    QTest::mouseClick(view->glWidget(), Qt::LeftButton, Qt::NoModifier, blob);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_NEAR(sent.at(0).at(1).toDouble(), 10.4, 0.6);
    EXPECT_TRUE(fan->diverTargets()->hasLocalTarget());
    // Closing the window takes the target back from the other side.
    emit window->closing();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(1).at(2).toDouble(), -1.0);
    grab(*view);
    // The widgets over the OpenGL view are in the window, not its picture.
    keep(window->grab().toImage(), QStringLiteral("sonar_view_minified.png"));
}

TEST_F(SonarViewOverlays, ADoubleClickedTargetBecomesAChartMarkerWithItsPicture)
{
    app::ProjectSettings project;
    open();
    VQF::GpsDataRecord fix;
    fix.latitudeDeg = 57.15;
    fix.longitudeDeg = -2.08;
    fix.flags = VQF::GpsDataRecord::PositionValid;
    head->onSetGPSRecord(fix);
    head->onSetImage(blobFrame(100, 1.0e9));
    view->glWidget()->onZoomReset();
    QImage shot;
    QPoint blob;
    ASSERT_TRUE(waitForPicture([&](const QImage& image) { return blobCentre(*view->glWidget(), image, blob); }, shot));

    // The captured marker's properties dialog, when one is open.
    const auto openDialog = [&]() -> ChartMarkerProps* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<ChartMarkerProps*>(top); dialog && dialog->isVisible())
                return dialog;
        for (ChartMarkerProps* dialog : view->window()->findChildren<ChartMarkerProps*>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    };
    const QString firstPicture = app::getDataLocation() + QStringLiteral("Markers/targetCapture_1.png");
    {
        // The double-click returns while the disk worker is held: the marker comes with its picture.
        apptest::HeldDiskWorker hold;
        QTest::mouseDClick(view->glWidget(), Qt::LeftButton, Qt::NoModifier, blob);
        EXPECT_TRUE(project.chartMarkers().empty());
        EXPECT_FALSE(QFileInfo::exists(firstPicture)) << "saved on the disk worker only";
        EXPECT_EQ(openDialog(), nullptr);
    }
    app::diskwork::finish();
    ASSERT_EQ(project.chartMarkers().size(), 1u) << "the double-click made no marker";
    const std::shared_ptr<ChartMarker> marker = project.chartMarkers().front();
    EXPECT_EQ(marker->getComment(), QStringLiteral("Target 1"));
    // The blob's place: its metres from the sonar on the ground from the fix.
    QVector3D world;
    ASSERT_TRUE(view->glWidget()->getWorldCoordinate(float(blob.x()), float(blob.y()), world));
    const CLatLong expected = offsetLatLong(CLatLong(57.15, -2.08, 0.0), world.x(), world.y(), 9);
    EXPECT_NEAR(marker->getPosition().latitude, expected.latitude, 2e-5);
    EXPECT_NEAR(marker->getPosition().longitude, expected.longitude, 2e-5);
    EXPECT_NEAR(marker->getPosition().latitude, 57.15 + 10.4 / 111300.0, 2e-5);
    // Its picture: the 64 x 64 pixels about the click, saved with the project's markers.
    EXPECT_EQ(marker->getCustomIconPath(), firstPicture);
    const QImage picture(marker->getCustomIconPath());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(64, 64));
    EXPECT_GT(opengl::test::brightPixels(picture, picture.rect(), 240), 0) << "the blob is not in the picture";

    // The marker's properties dialog opens on it, over the view; OK keeps the marker.
    ChartMarkerProps* dialog = openDialog();
    ASSERT_NE(dialog, nullptr) << "no properties dialog for the captured marker";
    EXPECT_EQ(dialog->marker(), marker);
    EXPECT_EQ(dialog->plainTextEdit_Comment->toPlainText(), QStringLiteral("Target 1"));
    QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(project.chartMarkers().size(), 1u);

    // Cancel takes the second capture away again, with its picture.
    QTest::mouseDClick(view->glWidget(), Qt::LeftButton, Qt::NoModifier, blob);
    app::diskwork::finish();
    ASSERT_EQ(project.chartMarkers().size(), 2u);
    EXPECT_EQ(project.chartMarkers().back()->getComment(), QStringLiteral("Target 2"));
    const QString second = project.chartMarkers().back()->getCustomIconPath();
    EXPECT_TRUE(QFileInfo::exists(second)) << second.toStdString();
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(project.chartMarkers().size(), 1u);
    EXPECT_EQ(project.chartMarkers().front(), marker);
    app::diskwork::finish();   // removed on the disk worker
    EXPECT_FALSE(QFileInfo::exists(second)) << "the cancelled capture's picture is kept";

    // A view closed before its capture's picture is on the disk: the marker stays, without a dialog.
    {
        apptest::HeldDiskWorker hold;
        QTest::mouseDClick(view->glWidget(), Qt::LeftButton, Qt::NoModifier, blob);
        view.reset();
    }
    app::diskwork::finish();
    ASSERT_EQ(project.chartMarkers().size(), 2u);
    EXPECT_EQ(project.chartMarkers().back()->getComment(), QStringLiteral("Target 2"));
    const QImage third(project.chartMarkers().back()->getCustomIconPath());
    EXPECT_EQ(third.size(), QSize(64, 64));
    QFile::remove(project.chartMarkers().back()->getCustomIconPath());
    QFile::remove(marker->getCustomIconPath());
}

} // namespace
} // namespace test
} // namespace views

#include "SonarViewOverlaysTest.moc"
