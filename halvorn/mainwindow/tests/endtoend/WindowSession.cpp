/*
 * Builds the real main window on top of the client fixture's back end, then gives tests ways to
 * find widgets in it and to feed it sonar pings. SetUp installs the device families and services
 * around the window, and TearDown undoes them in an order that matters. startSimulatedSonar
 * creates the simulator that pingByLatestConfig and sendPaced use without a null check, so a test
 * calls it before either of them. The lookups search the live widget tree on each call and return
 * null while nothing matches, which lets a test poll them with processUntil.
 */
#include "WindowSession.h"

#include "mainwindow/ProgramWiring.h"

#include "application/cmdline/CommandLine.h"
#include "application/cmdline/DeveloperGate.h"

#include "mainwindow/startup/MetaTypes.h"

#include "framework/controller/tests/ShellWiring.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "framework/manager/CarouselWidget.h"
#include "framework/manager/DeviceCarouselItem.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "views/overlays/LumoraControls.h"
#include "devices/lumora/views/DeviceSonarWidget.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <logger/Log.h>
#include <logger/Logger.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMatrix4x4>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <thread>

namespace endtoend {

namespace {

const app::DeveloperGateConfig kGate{"lab.example", {"p1", "p2", "p3", "p4", "p5", "p6", "p7"}, {"devbox", "bench"}};
const app::HostIdentity kDeveloperHost{true, "elsewhere.example", true, "devbox-07"};

} // namespace

QToolButton* toolButtonOf(QWidget* owner, const char* actionName)
{
    auto* action = owner->findChild<QAction*>(QLatin1String(actionName));
    if (!action)
        return nullptr;
    // widgetForAction returns null for a bar that does not hold the action, and the cast passes
    // null through, so the search moves on to the next bar.
    for (auto* bar : owner->findChildren<QToolBar*>())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            return button;
    return nullptr;
}

void enterDeveloperMode() { app::parseCommandLine({"Halvorn", "-d"}, kDeveloperHost, kGate); }

void leaveDeveloperMode() { app::parseCommandLine({"Halvorn"}, app::HostIdentity{}, kGate); }

using namespace std::chrono_literals;

void WindowSession::SetUp()
{
    ClientFixture::SetUp();
    logger::addDebuggerSink(logger::channelName(logger::Channel::System), logger::severity_level::debug);
    logger::addDebuggerSink(logger::channelName(logger::Channel::Data), logger::severity_level::debug);
    // As main does before anything else: the value types of queued connections.
    app::registerMetaTypes();
    // The families go in before the window is built and are cleared in TearDown only after it is
    // destroyed.
    program::installDeviceFamilies();
    beforeWindow();
    window = std::make_unique<MainWindow>(client.get());
    // The nodes the window's services add, such as the recorder's, as they come.
    QObject::connect(window.get(), &MainWindow::clientNodeAdded, window.get(),
                     [this](ushort, gui::ClientNodePtr node) { clientNodes.push_back(node); }, Qt::DirectConnection);
    // Comes after the connection above so that nodes added during this call are recorded too. The
    // list holds weak pointers, so recording a node does not keep it alive.
    program::installWindowServices(*window);
    // The start's project is read on the disk worker and applied when it
    // comes back, with the title, which on a certified machine clears
    // developer mode: a test that enters that mode does so afterwards.
    devicestest::processUntil([this] { return window->startProjectApplied(); });
    // As main wires them: the close sequence stops the console thread.
    QObject::connect(window.get(), &MainWindow::closeConsole, &thread, &QThread::quit);
    // Connected by name, so a renamed slot shows up as a run-time warning here, not as a compile
    // error.
    QObject::connect(&thread, SIGNAL(finished()), window.get(), SLOT(consoleFinished()));
    QDir().mkpath(artefacts());
}

// Stops the client first, while the simulator still runs, and destroys the window only after the
// base fixture is down and the window services are removed.
void WindowSession::TearDown()
{
    client->stop();
    if (simulator) {
        // Lets the console drop its status node before the simulator stops. Tear-down goes on
        // whatever this wait returns.
        devicestest::processUntil([] { return !console::DeviceController::instance().nodeTable().at(console::kStatusNode); });
        simulator->stop();
    }
    ClientFixture::TearDown();
    program::removeWindowServices();
    clientNodes.clear();
    window.reset();
    gui::clearDeviceFamilies();
}

QString WindowSession::artefacts() { return QStringLiteral(HALVORN_TEST_ARTEFACTS "/endtoend"); }

void WindowSession::screenshot(const QString& step)
{
    // Delivers pending layout and paint events first, so the picture shows the state the test has
    // just brought about. A step name used twice overwrites the earlier picture.
    QApplication::processEvents();
    window->grab().save(artefacts() + "/" + step + ".png");
}

void WindowSession::startSimulatedSonar()
{
    sonarsim::SimulatorConfig config;
    sonarsim::SimulatedSonar sonar;
    sonar.id = kSonarId;
    sonar.modelCode = kModelCode;
    config.sonars.push_back(sonar);
    config.statusInterval = 100ms;
    simulator = std::make_unique<sonarsim::SonarSimulator>(config);
    simulator->start();
}

int WindowSession::carouselTiles() const
{
    int tiles = 0;
    // isVisibleTo asks whether the tile would show if the carousel did, so the count also holds
    // while the carousel itself is hidden.
    for (auto* tile : window->carousel()->findChildren<gui::DeviceCarouselItem*>())
        tiles += tile->isVisibleTo(window->carousel());
    return tiles;
}

views::DeviceSonarWidget* WindowSession::sonarView(const gui::DeviceBasePtr& device) const
{
    // isVisible also needs every ancestor to be shown, so a view on a hidden page is passed over.
    for (auto* view : window->findChildren<views::DeviceSonarWidget*>())
        if (view->isVisible() && view->devices().contains(device))
            return view;
    return nullptr;
}

gui::LumoraToolBar* WindowSession::sonarToolBar(const gui::DeviceBasePtr& device) const
{
    for (auto* bar : window->findChildren<gui::LumoraToolBar*>())
        if (bar->isVisible() && bar->devices().contains(device))
            return bar;
    return nullptr;
}

views::LumoraControls* WindowSession::sonarControls(const gui::DeviceBasePtr& device) const
{
    for (auto* controls : window->findChildren<views::LumoraControls*>())
        if (controls->isVisible() && controls->getDevice() == device)
            return controls;
    return nullptr;
}

// The device only selects the view; within it the first DeviceLumoraRenderer in the list is taken.
opengl::LumoraRenderer* WindowSession::fanRenderer(const gui::DeviceBasePtr& device) const
{
    views::DeviceSonarWidget* view = sonarView(device);
    if (!view || !view->glWidget())
        return nullptr;
    for (opengl::GLRendererBase* renderer : view->glWidget()->getRenderers().renderers())
        if (auto* fan = qobject_cast<opengl::DeviceLumoraRenderer*>(renderer))
            return fan->imageRenderer();
    return nullptr;
}

// Before any configuration has arrived the script keeps the defaults set here. Otherwise the last
// one received is applied over them, and the samples go in at the end so that they are the
// caller's in both cases.
sonarsim::PingScript WindowSession::pingByLatestConfig(sonarsim::SampleFunction samples) const
{
    sonarsim::PingScript script;
    script.beamCount = kBeams;
    script.transducerBit = false;
    const auto configs = simulator->pingConfigs(kSonarId);
    if (!configs.empty()) {
        script = sonarsim::applyPingConfig(script, configs.back());
        // The ping word's transducer bit: this model's host takes bit 8 as it is.
        script.transducerBit = false;
    }
    script.samples = std::move(samples);
    return script;
}

// Sends one ping in batches of 64 datagrams with a pause of 500 microseconds between them. A ping
// of 150 datagrams goes out as 64, 64 and 22 with two pauses. The sleeps block the calling thread,
// so its event loop does not turn meanwhile.
void WindowSession::sendPaced(const sonarsim::PingScript& script)
{
    constexpr std::size_t kBatch = 64;
    // Works on a copy: the device id and ping id in the caller's script are ignored, and the same
    // script can be sent again under the next id.
    sonarsim::PingScript own = script;
    own.deviceId = kSonarId;
    // As the simulator's own pings: the table-load bits the uploads flipped.
    own.otherPingWordBits ^= simulator->loadToggles(kSonarId);
    // The host expects the sonar's ping ids in sequence.
    own.pingId = m_nextPingId;
    m_nextPingId = sonarsim::nextPingId(m_nextPingId);
    // Built once and then sliced, so all batches belong to the same ping and carry the same id.
    const sonarsim::BuiltPing whole = sonarsim::buildPing(own);
    for (std::size_t from = 0; from < whole.datagrams.size(); from += kBatch) {
        sonarsim::BuiltPing part = whole;
        const std::size_t to = std::min(whole.datagrams.size(), from + kBatch);
        part.datagrams.assign(whole.datagrams.begin() + std::ptrdiff_t(from), whole.datagrams.begin() + std::ptrdiff_t(to));
        simulator->sendBuiltPing(kSonarId, part);
        if (to < whole.datagrams.size())
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

FrameDigest digestOf(const CTgtImg& image)
{
    FrameDigest digest;
    digest.beams = image.m_beamCount;
    digest.ranges = image.m_rangeCount;
    // The hash covers the pixel bytes alone, so the digest keeps the dimensions beside it: the
    // same six bytes as 2 by 3 or 3 by 2 would give equal checksums. An image without pixels keeps
    // this starting value. The multiplication wraps at 64 bits, which is defined for unsigned
    // types.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t byte : image.m_pixels) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    digest.checksum = hash;
    return digest;
}

// The result is in the GL widget's own coordinates, so map it from there before using it on
// another widget. It is not clamped: a point outside the view gives a pixel outside the widget.
QPoint fanPixel(const views::DeviceSonarWidget& view, double bearing, double range)
{
    opengl::SonarGLWidget& gl = *view.glWidget();
    // The fan's mesh: a bearing b at angle b + 90 degrees from the x axis.
    const QVector4D world(float(-range * std::sin(bearing)), float(range * std::cos(bearing)), 0.0f, 1.0f);
    // Bearing 0 lies straight up the y axis and positive bearings turn towards negative x: a
    // bearing of pi/2 at range 10 is about (-10, 0).
    const QMatrix4x4 camera = gl.getCamera().toMatrix();
    const QVector4D clip = gl.getProjection() * camera * world;
    // After the division by w, -1 to 1 spans the widget, and y is flipped because Qt counts it
    // downwards. In an 800 by 600 widget, (0.5, 0.5) becomes pixel (600, 150).
    const double x = (clip.x() / clip.w() + 1.0) / 2.0 * gl.width();
    const double y = (1.0 - clip.y() / clip.w()) / 2.0 * gl.height();
    return QPoint(int(x), int(y));
}

} // namespace endtoend
