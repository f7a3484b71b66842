/*
 * Builds the main window in one long constructor, takes it down in a fixed order, and carries out
 * menu commands in between. The constructor lays out the central area first, since later steps
 * hang on it, then connects projects, devices, menus and header, and near the end opens the
 * start's files or project and starts the heartbeat. Client nodes pass through onClientNodeAdded
 * on their way to the client's thread. Start-up recording and project loading meet in two flags,
 * since either may be ready first. Other code reaches the window through a global pointer and a
 * request object, both withdrawn by the destructor.
 */
#include "mainwindow/MainWindow.h"

#include "mainwindow/CrashMarker.h"
#include "mainwindow/LoggerControllerInterface.h"
#include "mainwindow/MainWindowLumoraSettings.h"
#include "mainwindow/SonarViewSources.h"
#include "mainwindow/MainWindowForm.h"

#include "application/cmdline/RunModes.h"
#include "application/theme/AppTranslator.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"
#include "framework/controller/DeviceList.h"
#include "views/DeviceListViewSource.h"
#include "framework/manager/CarouselWidget.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/Client.h"
#include "mainwindow/capture/CaptureActions.h"
#include "mainwindow/capture/ScreenshotHandler.h"
#include "mainwindow/dialogs/AboutDialog.h"
#include "mainwindow/dialogs/SupportDialog.h"
#include "mainwindow/menus/FileMenu.h"
#include "mainwindow/menus/MainWindowRequests.h"
#include "mainwindow/settings/AppSettingsWidget.h"
#include "mainwindow/menus/RecentProjectsMenu.h"
#include "mainwindow/notifications/NotificationHandler.h"
#include "mainwindow/notifications/NotificationWidget.h"
#include "mainwindow/widget/FPSTracker.h"
#include "mainwindow/widget/HeaderWidget.h"
#include "mainwindow/widget/MainWidget.h"
#include "mainwindow/widget/RefreshHeartbeat.h"
#include "mainwindow/widget/ScreencastIndicator.h"
#include "mainwindow/widget/StatusWidget.h"
#include "mainwindow/LostPingsStatus.h"
#include "opengl/widget/FramePacer.h"
#include "mainwindow/widget/WidgetResources.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "tracking/view/ViewTrackingSettings.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <logger/Log.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Set as the constructor's first step and cleared as the destructor's last, so
// getDeviceController() also answers while the window's parts are being built and taken down.
MainWindow* g_window = nullptr;

// The help manual's file name inside the program's "help" folder.
const char* const kHelpManual = HALVORN_HELP_MANUAL;

// The window as the shell's small toolbars reach it.
class WindowRequests final : public IMainWindowRequests {
public:
    explicit WindowRequests(MainWindow& window) : m_window(window) { setMainWindowRequests(this); }
    ~WindowRequests() override
    {
        // Withdraws the registration only if it is still this object's own; one made since by
        // another object stays in place.
        if (mainWindowRequests() == this)
            setMainWindowRequests(nullptr);
    }
    void emitOpenReplayFiles() override { emit m_window.openReplayFiles(); }
    QWidget* createSettingsWidget() override { return m_window.createSettingsWidget(); }
    void emitShowSettings() override { m_window.emitShowSettings(); }

private:
    MainWindow& m_window;
};

} // namespace

// The caller gets a share of the controller, which can therefore outlive the window. Before the
// window exists and after it has gone the result is null, so callers have to test it.
std::shared_ptr<gui::DeviceController> getDeviceController()
{
    return g_window ? g_window->deviceController() : nullptr;
}

MainWindow::MainWindow(gui::Client* client, QWidget* parent)
    : app::MainShell(parent),
      m_form(new MainWindowForm),
      m_client(client),
      m_deviceController(std::make_shared<gui::DeviceController>()),
      m_clock(mainwindow::systemSteadyClock())
{
    g_window = this;
    m_translator = new app::AppTranslator(this);
    m_form->setupUi(this);
    buildCentralArea();

    // The message box holds up the constructor until it is answered, before the signals below are
    // connected. The previous run's record is read only when a warning is due, and noteThisRun
    // must not have run by then.
    if (mainwindow::startCrashMarker(app::isMinifiedMode()))
        QMessageBox::critical(this, tr("Application Warning"), mainwindow::crashWarningText(mainwindow::previousRun()),
                              QMessageBox::Ok, QMessageBox::NoButton);
    setProjectName(QString());
    // This also loads the application settings, so it has to stay ahead of the code below that is
    // given them, such as the screenshot handler.
    restoreWindowGeometry();

    // Group A: views and project commands.
    connect(m_views, &views::ViewController::controllerShowingViews, this, &MainWindow::onShowingViews);
    connect(this, &MainWindow::setTargetTrackingSettings, m_views, &views::ViewController::onSetTargetTrackingSettings);
    connect(m_form->actionNewProject, &QAction::triggered, this, &MainWindow::onActionNewProject);
    connect(this, &MainWindow::newProject, &projects(), qOverload<bool>(&app::AppProjects::onNewProject));
    // The client may be null; the window then works without a console thread, and the connections
    // to it are left out.
    if (m_client)
        connect(&projects(), &app::AppProjects::newProject, m_client, &gui::Client::onNewProject);
    connect(&projects(), &app::AppProjects::newProject, m_views, &views::ViewController::onNewProject);
    connect(m_form->actionOpenProject, &QAction::triggered, &projects(), &app::AppProjects::onOpenProject);
    connect(m_form->actionSave, &QAction::triggered, &projects(), &app::AppProjects::onSave);
    connect(m_form->actionSaveAs, &QAction::triggered, &projects(), &app::AppProjects::onSaveAs);
    connect(m_form->actionCycleView, &QAction::triggered, this, &MainWindow::onMaximiseNextView);
    connect(m_form->actionMaximiseView, &QAction::triggered, m_mainWidget, &mainwindow::MainWidget::onMaximiseView);
    // The sonar views run the project's automatic or trained-model tracking.
    m_views->onSetTargetTrackingSettings(tracking::toViewTrackingSettings(getProjectSettings()->record<tracking::settings::TargetTrackingSettings>()));
    // Views made from now on extract pictures and collect training pictures as the project says.
    mainwindow::installSonarViewSources();

    auto* notifications = new gui::NotificationHandler(this);
    connect(this, &MainWindow::sendNotification, notifications, &gui::NotificationHandler::onMessage);
    // A layout's loading progress and its failure reach the notification line.
    connect(m_views, &views::ViewController::notification, this, [this](int kind, QString text, int value) {
        // The views send the level as a plain int, so their numbers must agree with the values of
        // ENotificationLevel; the cast checks nothing.
        emit sendNotification(static_cast<gui::ENotificationLevel>(kind), text, value);
    });

    wireDeviceController();

    // Comes before createMenuBar, which puts screencastAction() into the Tools menu.
    buildScreencast();
    createMenuBar();
    m_mainWidget->headerWidget()->addFileMenuWidget(m_menuBar);
    m_carousel = new gui::CarouselWidget(m_deviceController.get());
    connect(m_carousel, &gui::CarouselWidget::openProperties, this, &MainWindow::onDeviceProperties);
    connect(m_carousel, &gui::CarouselWidget::addNewDeviceView, m_views, &views::ViewController::onAddDevicePtrView);
    connect(m_carousel, &gui::CarouselWidget::removeDeviceView, m_views,
            &views::ViewController::onRemoveDevicePtrView);
    // The tiles offer Add View or Remove View by the grid, and mark the device of the selected view.
    m_carousel->setViewQuery([this](const gui::DeviceBasePtr& device) { return m_views->findDeviceView(device) != nullptr; });
    const auto deviceOfView = [](const views::ViewWidget* view) {
        return view ? std::dynamic_pointer_cast<gui::DeviceBase>(view->getDevice()) : gui::DeviceBasePtr();
    };
    connect(m_views, &views::ViewController::viewSelected, m_carousel,
            [this, deviceOfView](views::ViewWidget* view) { m_carousel->onViewSelected(deviceOfView(view)); });
    // viewSelected reports later selections, so the view selected at this moment is passed on by
    // hand. With no view selected, the carousel gets an empty device.
    m_carousel->onViewSelected(deviceOfView(m_views->selectedView()));
    m_mainWidget->headerWidget()->addCarouselWidget(m_carousel);
    createToolBars();
    m_screenshotHandler = new capture::ScreenshotHandler(getAppSettings(), m_mainWidget, this);
    capture::installCaptureActions(this, m_screenshotHandler);

    auto* notificationLine = new NotificationWidget(this);
    connect(notifications, &gui::NotificationHandler::showMessage, notificationLine, &NotificationWidget::onSetMessage);
    connect(notifications, &gui::NotificationHandler::showStandingMessage, notificationLine,
            &NotificationWidget::onSetStandingMessage);
    m_mainWidget->statusWidget()->addNotificationWidget(notificationLine);

    // The grid follows the device list.
    m_mainWidget->connectDeviceController(m_deviceController);
    mainwindow::showLostPings(m_deviceController->deviceList(), *m_mainWidget->statusWidget());

    // Runs after the grid and the status line have been connected to the device controller, so
    // devices brought by a project find both already following the list.
    openStartupFiles();
    setMinimumSize(800, 600);
    if (app::isMinifiedMode()) {
        m_mainWidget->headerWidget()->hide();
        m_mainWidget->statusWidget()->hide();
    }
    if (app::getDiverMode()) {
        // The size is fixed before going full screen. on_actionFullScreen_triggered does nothing
        // in this mode, so the user's action cannot leave full screen again.
        setFixedSize(800, 600);
        setFullScreen(true);
    }
    if (app::isMinifiedMode()) {
        m_translator->initLanguages(nullptr);
        m_translator->onLanguageChanged(0);
    }
    // The window's views repaint in the sonar's frames rather than each in a frame of its own.
    new opengl::FramePacer(this);
    // The heartbeat must exist before buildFrameRateGauge, which connects the gauge's tracker to
    // it. It is started once both receivers are connected.
    m_refresh = new mainwindow::RefreshHeartbeat({}, this);
    connect(m_refresh, &mainwindow::RefreshHeartbeat::refreshTimeout, this, &MainWindow::refreshTimeout);
    buildFrameRateGauge();
    m_refresh->start();
    m_requests = std::make_unique<WindowRequests>(*this);
    mainwindow::installLumoraSettingsHost(*this);
}

MainWindow::~MainWindow()
{
    // Back to English while every widget is whole: the change is told to them all.
    delete m_translator;
    m_translator = nullptr;
    // Unregisters the request object while the window is still whole, because its calls go
    // straight through to the window.
    m_requests.reset();
    mainwindow::removeSonarViewSources();
    // The grid lets go of the devices (and reports its last view count)
    // while the form it reports to still exists.
    m_mainWidget->disconnectDeviceController();
    delete m_screenshotHandler;
    delete m_form;
    // Null tells onShowingViews and changeEvent that the form is gone; both can still be called
    // during the rest of the teardown and test for it.
    m_form = nullptr;
    // Once this write is stored the run counts as properly closed, so a crash in the remaining
    // teardown brings no warning at the next start.
    mainwindow::clearCrashMarker();
    // The QPointer is null if the manager has already been destroyed, which rules out a second
    // delete.
    if (m_deviceManager)
        delete m_deviceManager.data();
    // The central area with the header's carousel and menus goes before the
    // device controller it shows.
    delete centralWidget();
    m_menuBar = nullptr;
    // The frame-rate tracker was given the gauge's root item, which has just gone with the central
    // widget. Stopping the heartbeat keeps further ticks from reaching the tracker, which lives on
    // until the members are destroyed.
    m_refresh->stop();
    projects().setSaveObject(nullptr);
    m_loggerController.reset();
    if (g_window == this)
        g_window = nullptr;
}

void MainWindow::buildCentralArea()
{
    m_mainWidget = new mainwindow::MainWidget(this);
    m_mainWidget->setObjectName(QStringLiteral("centralWidget"));
    m_mainWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mainWidget->setMinimumSize(10, 10);
    m_views = m_mainWidget->viewController();
    setCentralWidget(m_mainWidget);
}

void MainWindow::buildFrameRateGauge()
{
    auto* gauge = new QQuickWidget(m_mainWidget);
    gauge->setObjectName(QStringLiteral("fpsWidget"));
    gauge->setGeometry(10, 10, 61, 21);
    gauge->setResizeMode(QQuickWidget::SizeRootObjectToView);
    if (!app::getDisplayFPS()) {
        // No QML engine work for a gauge nobody sees.
        gauge->hide();
        // Returning here leaves m_fpsTracker null and loads no source, so refresh ticks have no
        // gauge to update.
        gauge->setEnabled(false);
        return;
    }
    mainwindow::ensureWidgetResources();
    // A QQuickWidget shows what lies beneath it only with this attribute and a transparent clear
    // colour together. Without them the gauge would cover the views with an opaque box.
    gauge->setAttribute(Qt::WA_AlwaysStackOnTop);
    gauge->setClearColor(Qt::transparent);
    gauge->setSource(QUrl(QStringLiteral("qrc:/images/fps.qml")));
    if (gauge->status() == QQuickWidget::Error)
        SYS_LOG(warning) << "Frame-rate gauge not loaded";
    gauge->raise();
    gauge->show();
    m_fpsTracker = std::make_unique<mainwindow::FPSTracker>(gauge->rootObject());
    connect(m_refresh, &mainwindow::RefreshHeartbeat::refreshTimeout, m_fpsTracker.get(),
            &mainwindow::FPSTracker::onRefreshTimeout);
}

views::ViewController* MainWindow::viewController() const { return m_views; }

QMenuBar* MainWindow::fileMenu() const { return m_menuBar; }

void MainWindow::wireDeviceController()
{
    gui::DeviceController* controller = m_deviceController.get();
    // Group B: the controller's client nodes reach the client on its thread.
    connect(controller, &gui::DeviceController::clientNodeAdded, this, &MainWindow::onClientNodeAdded);
    if (m_client) {
        // The queued connection makes onAddNode run on the client's thread. It must be in place
        // before registerNode below, since a signal emitted with no receiver is lost and the
        // controller's own node would never reach the client.
        connect(this, &MainWindow::clientNodeAdded, m_client, &gui::Client::onAddNode, Qt::QueuedConnection);
        connect(controller, &gui::DeviceController::clientNodeRemoved, m_client, &gui::Client::onRemoveNode,
                Qt::QueuedConnection);
    }
    connect(controller, &gui::DeviceController::showWarning, this, &MainWindow::onWarnUser);
    connect(controller, &gui::DeviceController::removingAllDevices, this, &MainWindow::onRemovingAllDevices);
    // A function is handed over rather than the value, so the controller gets the setting of
    // whichever project is open when it asks.
    controller->setKeepDevicesForPlaybackSource(
        [this] { return getProjectSettings()->development.keepDevicesForPlayback; });

    m_controllerNode = std::make_shared<gui::DeviceControllerNode>(controller);
    registerNode(m_controllerNode);
}

void MainWindow::registerNode(const gui::ClientNodePtr& node)
{
    // Called directly, not through a signal, so nodes of the window's own take the same path as
    // those the device controller announces.
    onClientNodeAdded(node->nodeID(), node);
}

void MainWindow::onClientNodeAdded(ushort nodeID, gui::ClientNodePtr nodePtr)
{
    if (!nodePtr)
        return;
    // The move comes before the signal, so the node already belongs to the client's thread when
    // onAddNode handles it. Qt lets an object be moved only from the thread it lives in, and only
    // without a parent, so nodes must arrive here on their own thread and unparented. Without a
    // client the node stays where it is, and the signal is still emitted.
    if (m_client)
        nodePtr->moveToThread(m_client->thread());
    emit clientNodeAdded(nodeID, nodePtr);
}

void MainWindow::createMenuBar()
{
    // Created without a parent; the constructor passes it to the header widget, which shows it.
    // The destructor therefore clears the pointer after deleting the central area.
    m_menuBar = new FileMenu;
    m_menuBar->setObjectName(QStringLiteral("fileMenu"));
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    m_menuBar->setFont(font);

    QMenu* projectsMenu = m_menuBar->addMenu(QStringLiteral("Projects"));
    projectsMenu->setObjectName(QStringLiteral("menuProjects"));
    projectsMenu->addAction(m_form->actionNewProject);
    projectsMenu->addAction(m_form->actionOpenProject);
    auto* recent = new RecentProjectsMenu(projects().recentFiles(), this);
    recent->setObjectName(QStringLiteral("menuRecentProjects"));
    projectsMenu->addMenu(recent);
    connect(recent, &RecentProjectsMenu::loadProject, &projects(), &app::AppProjects::onLoadProject);
    connect(&projects(), &app::AppProjects::recentProjectsChanged, recent, &RecentProjectsMenu::onUpdateProjects);
    projectsMenu->addSeparator();
    projectsMenu->addAction(m_form->actionSave);
    projectsMenu->addAction(m_form->actionSaveAs);
    projectsMenu->addSeparator();
    // Exit goes through close(), so it takes the same closeEvent path as the window's own close
    // button instead of quitting directly.
    QAction* exit = projectsMenu->addAction(tr("Exit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("actionExit"));

    QMenu* tools = m_menuBar->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("menuTools"));
    tools->addAction(screencastAction());
    QMenu* view = m_menuBar->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("menuView"));
    view->addAction(m_form->actionCycleView);
    view->addAction(m_form->actionMaximiseView);
    view->addSeparator();
    view->addAction(m_form->actionFullScreen);
    view->addAction(m_form->actionAlwaysOnTop);
    QMenu* help = m_menuBar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    help->addAction(m_form->actionHelp);
    help->addAction(m_form->actionSupport);
    help->addAction(m_form->actionAbout);
}

void MainWindow::createToolBars()
{
    const auto makeBar = [](const QString& title, QAction* action) {
        auto* bar = new QToolBar(title);
        bar->setIconSize(QSize(28, 28));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addAction(action);
        return bar;
    };
    m_settingsBar = makeBar(tr("Settings"), m_form->actionSettings);
    m_settingsBar->setObjectName(QStringLiteral("settingsToolBar"));
    m_devicesBar = makeBar(tr("Devices"), m_form->actionDevices);
    m_devicesBar->setObjectName(QStringLiteral("devicesToolBar"));
    m_mainWidget->headerWidget()->addSettingsWidget(m_settingsBar);
    m_mainWidget->headerWidget()->addDevicesWidget(m_devicesBar);
}

void MainWindow::setLoggerController(std::shared_ptr<LoggerControllerInterface> controller)
{
    // The old control's signals are cut before it is let go, as another owner may keep it alive
    // and its archive news would then still arrive here. Passing null only detaches the present
    // control.
    if (m_loggerController)
        m_loggerController->disconnect(this);
    m_loggerController = std::move(controller);
    if (!m_loggerController)
        return;
    LoggerControllerInterface* logger = m_loggerController.get();
    connect(this, &MainWindow::terminateLogging, logger, &LoggerControllerInterface::onMainWindowClosing);
    // The slot takes neither the file name nor the result, so a failed archive counts as complete
    // just like a successful one.
    connect(logger, &LoggerControllerInterface::archiveComplete, this, &MainWindow::onArchivingComplete);
    connect(logger, &LoggerControllerInterface::recordLogStop, this, &MainWindow::onLoggingComplete);
    connect(logger, &LoggerControllerInterface::logRepeating, this, &MainWindow::onLogRepeating);
}

void MainWindow::setCloseTiming(mainwindow::SteadyClock clock, CloseLimits limits)
{
    m_clock = std::move(clock);
    m_closeLimits = limits;
}

void MainWindow::startLoggingOnStartup()
{
    // Too early a call only leaves a note. The callback in openStartupFiles finds it once the
    // project is applied and calls this method again, so recording starts whichever of the two
    // comes first.
    if (!m_startProjectApplied) {
        m_loggingWaitsForProject = true;
        return;
    }
    const auto& logging = getAppSettings()->dataFolders.logging;
    if (!m_loggerController)
        return;
    // The schedule wins over "log on startup": with both switched on, only the schedule is applied
    // and no recording is started here directly.
    if (logging.scheduler.enabled) {
        m_loggerController->onSetAdvancedRecordingOptionsChanged();
    } else if (logging.logOnStartup) {
        QApplication::setActiveWindow(this);
        m_loggerController->onRecord(true);
        SYS_LOG(debug) << "Project loaded, \"log on startup\" selected, starting logging now...";
    }
}

int MainWindow::getSavedScreen()
{
    QSettings store;
    store.beginGroup(QStringLiteral("mainwindow"));
    // The saved geometry is tried on a widget that is never shown, which gives the screen number
    // without creating or moving the real window.
    QWidget probe;
    probe.restoreGeometry(store.value(QStringLiteral("geometry")).toByteArray());
    return QApplication::desktop()->screenNumber(&probe);
}

void MainWindow::restoreWindowGeometry()
{
    QSettings store;
    store.beginGroup(QStringLiteral("mainwindow"));
    const QByteArray geometry = store.value(QStringLiteral("geometry")).toByteArray();
    if (app::getSurfaceMode()) {
        QWidget probe;
        probe.restoreGeometry(geometry);
        // In surface mode a window saved in full screen comes back maximised on the same screen
        // instead. The probe reveals the saved state before the real window takes it on. If
        // screenNumber gives -1, the range test fails and the window is neither moved nor
        // maximised.
        if (probe.isFullScreen()) {
            const int screen = QApplication::desktop()->screenNumber(&probe);
            const auto screens = QGuiApplication::screens();
            if (screen >= 0 && screen < screens.size()) {
                move(screens.at(screen)->geometry().topLeft());
                showMaximized();
            }
        } else {
            restoreGeometry(geometry);
        }
    } else if (!app::getDiverMode()) {
        restoreGeometry(geometry);
    }
    // The 0 is the state's version: restoreState refuses data saved under another number, so it
    // has to match the one used when saving.
    restoreState(store.value(QStringLiteral("windowState")).toByteArray(), 0);
    getAppSettings()->load();
}

// The recorder nodes that take a replay's files are attached on the console
// thread, where the window's services queued their addition: a busy console
// thread may not have come to it by the event loop's first turn, and files
// handed over then would reach a recorder node with nothing connected to it.
// They go through the console thread's queue first, behind those additions,
// and come back to be handed over; the window never waits for that thread.
void MainWindow::handOverStartupFiles()
{
    const QPointer<MainWindow> self(this);
    const auto handOver = [self] {
        if (self)
            emit self->replayFiles(app::getFilesToOpen());
    };
    if (!m_client) {
        handOver();
        return;
    }
    // Two queued hops: the first waits its turn on the client's thread, the second returns to the
    // GUI thread. The way back is aimed at qApp because the window may have been destroyed
    // meanwhile; handOver tests its guarded pointer on the GUI thread, where the window lives.
    QMetaObject::invokeMethod(
        m_client, [handOver] { QMetaObject::invokeMethod(qApp, handOver, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

void MainWindow::openStartupFiles()
{
    const auto applied = [self = QPointer<MainWindow>(this)] {
        if (!self)
            return;
        // Set before startLoggingOnStartup is called, which would otherwise see the project as not
        // applied and merely ask to wait again. The waiting flag is cleared first too, so the
        // request is carried out once.
        self->m_startProjectApplied = true;
        if (self->m_loggingWaitsForProject) {
            self->m_loggingWaitsForProject = false;
            self->startLoggingOnStartup();
        }
    };
    if (app::isMinifiedMode()) {
        applied();
        return;
    }
    // The replay controls that take the files are installed after the window
    // is built, so the files are handed over once the event loop turns.
    if (app::hasFilesToOpen()) {
        applied();
        QMetaObject::invokeMethod(this, [this] { handOverStartupFiles(); }, Qt::QueuedConnection);
    } else if (app::hasProjectToOpen()) {
        projects().loadProject(app::getProjectToOpen(), applied);
    } else {
        projects().loadProjectFile(applied);
    }
}

void MainWindow::onActionNewProject() { emit newProject(true); }
void MainWindow::consoleFinished() { m_consoleFinished = true; }
void MainWindow::onArchivingComplete() { m_archivingComplete = true; }
void MainWindow::onLoggingComplete() { m_loggingComplete = true; }
void MainWindow::onLogRepeating() { emit logRepeating(); }

void MainWindow::onWarnUser(QString title, QString message)
{
    // An empty message shows no box, even if a title came with it.
    if (!message.isEmpty())
        QMessageBox::warning(this, title, message, QMessageBox::Ok, QMessageBox::NoButton);
}

void MainWindow::onRemovingAllDevices() { getProjectSettings()->clearChartMarkers(); }

void MainWindow::onShowingViews(int viewCount)
{
    if (!m_form)
        return;
    // Both actions need a second view to turn to: one view disables them, two enable them.
    m_form->actionCycleView->setEnabled(viewCount > 1);
    m_form->actionMaximiseView->setEnabled(viewCount > 1);
}

void MainWindow::onMaximiseNextView(bool)
{
    // With a view maximised the next one takes its place; otherwise just the selection moves on
    // within the grid.
    if (m_form->actionMaximiseView->isChecked())
        m_mainWidget->showNextView();
    else
        m_mainWidget->selectNextView();
}

void MainWindow::on_actionFullScreen_triggered(bool checked)
{
    if (app::getDiverMode())
        return;
    setFullScreen(checked);
}

void MainWindow::setFullScreen(bool on)
{
    // The platform here has no border hook for full-screen windows.
    if (on) {
        // Noted before showMaximized, after which isMaximized() would be true in any case. A
        // window that was normal gives false here and so returns through showNormal, a maximised
        // one through showMaximized.
        m_wasMaximised = isMaximized();
        showMaximized();
        showFullScreen();
    } else if (m_wasMaximised) {
        showMaximized();
    } else {
        showNormal();
    }
}

void MainWindow::on_actionAlwaysOnTop_triggered(bool checked)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, checked);
    setWindowFlag(Qt::CustomizeWindowHint, checked);
    // Changing window flags hides a visible window in Qt, so without this call the window would
    // vanish when the action is used.
    show();
}

void MainWindow::on_actionHelp_triggered(bool)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + QLatin1String(kHelpManual);
    const QFileInfo manual(path);
    // A missing manual, or a folder of that name, ends the command silently.
    if (!manual.exists() || !manual.isFile())
        return;
    const QUrl url = QUrl::fromUserInput(path);
    SYS_LOG(debug) << url.toString().toStdString();
    QDesktopServices::openUrl(url);
}

void MainWindow::on_actionSupport_triggered(bool)
{
    auto* dialog = new SupportDialog(this);
    // The dialog is not modal and deletes itself when closed, so no pointer to it is kept.
    // Triggering the action again opens another one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MainWindow::on_actionAbout_triggered(bool)
{
    auto* dialog = new AboutDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

bool MainWindow::event(QEvent* received)
{
    // The cast below relies on this type test alone. Returning true marks the event as handled, so
    // the base class does not see it.
    if (received->type() == gui::NotificationEvent::eventType()) {
        const auto* notification = static_cast<gui::NotificationEvent*>(received);
        emit sendNotification(notification->level, notification->text, notification->progress);
        return true;
    }
    return QMainWindow::event(received);
}

void MainWindow::changeEvent(QEvent* changed)
{
    // Qt sends this event when a translator is installed or removed, which can also happen while
    // the form does not exist. The base class gets the event in either case.
    if (changed->type() == QEvent::LanguageChange && m_form)
        m_form->retranslateUi(this);
    QMainWindow::changeEvent(changed);
}
