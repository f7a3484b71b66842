#pragma once
// The program's one top-level window and the owner of the GUI-side services:
// the settings and project files (through the shell it extends), the GUI
// device controller and its client node, the view grid, the device manager
// and carousel, the menus and toolbars, and the place of the recording
// control. It hands every client node to the GUI client on the console
// thread, follows the device list in the grid, and closes with time limits so
// that a stuck archive or back end cannot hang the exit. GUI thread only.

#include "application/shell/MainShell.h"
#include "framework/base/DeviceBase.h"
#include "gui/ClientTypes.h"
#include "application/project/Notification.h"
#include "mainwindow/BoundedWait.h"
#include "opengl/sonar/TargetTracking.h"

#include <QPointer>

#include <chrono>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class LoggerControllerInterface;

namespace gui {
class CarouselWidget;
class Client;
class DeviceController;
class DeviceListViewSource;
class DeviceManagerWidget;
} // namespace gui

namespace views {
class ViewController;
}

namespace mainwindow {
class MainWidget;
class RefreshHeartbeat;
class FPSTracker;
class ScreencastIndicator;
} // namespace mainwindow

class IMainWindowRequests;

namespace capture {
class ScreenshotHandler;
}

namespace settingspage {
class AppSettingsWidget;
}

namespace screencast {
class ScreencastController;
class ScreencastControls;
class ScreencastHandler;
} // namespace screencast

class FileMenu;
class MainWindowForm;

namespace app {
class AppTranslator;
}

class MainWindow : public app::MainShell {
    Q_OBJECT
public:
    // How long the close sequence waits for the archive of a running
    // recording and for the console thread before it goes on regardless.
    struct CloseLimits {
        std::chrono::milliseconds archive {std::chrono::seconds(60)};
        std::chrono::milliseconds console {std::chrono::seconds(10)};
    };

    // client: main's, running on the console thread; not owned.
    explicit MainWindow(gui::Client* client, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The screen on which the window was last shown (-1 when unknown).
    static int getSavedScreen();

    // Called by main once the back end runs: applies the recording schedule
    // or starts recording when the settings ask for it, once the project
    // opened at the start is applied (its read comes back from the disk
    // worker).
    void startLoggingOnStartup();

    // The recording control: held through shared pointers only.
    void setLoggerController(std::shared_ptr<LoggerControllerInterface> controller);
    std::shared_ptr<LoggerControllerInterface> loggerController() const { return m_loggerController; }
    // Hands a client node to the GUI client on the console thread.
    void addClientNode(const gui::ClientNodePtr& node) { registerNode(node); }

    // Tests put a clock of their own and short limits here.
    void setCloseTiming(mainwindow::SteadyClock clock, CloseLimits limits);

    std::shared_ptr<gui::DeviceController> deviceController() const { return m_deviceController; }
    views::ViewController* viewController() const;
    gui::CarouselWidget* carousel() const { return m_carousel; }
    capture::ScreenshotHandler* screenshotHandler() const { return m_screenshotHandler; }
    gui::DeviceManagerWidget* deviceManager() const;
    // The project opened at the start has been read and applied.
    bool startProjectApplied() const { return m_startProjectApplied; }
    QMenuBar* fileMenu() const;
    mainwindow::MainWidget* mainWidget() const { return m_mainWidget; }
    MainWindowForm& form() const { return *m_form; }

    void showDeviceManager(const gui::DeviceBasePtr& device, const QString& tabName, const QString& focusName);
    // The application settings page (MainWindowSettings.cpp): a new page on
    // each call; emitShowSettings closes every open page.
    settingspage::AppSettingsWidget* createSettingsWidget();
    void emitShowSettings();
    settingspage::AppSettingsWidget* settingsPage() const;
    // The Tools menu's checkable "Screencast" action (MainWindowScreencast.cpp).
    QAction* screencastAction() const;
    std::shared_ptr<screencast::ScreencastController> screencastController() const { return m_screencastController; }
    mainwindow::ScreencastIndicator* screencastIndicator() const { return m_screencastIndicator; }
    void setFullScreen(bool on);

    // The project save object.
    bool saveSettings(boost::property_tree::ptree& tree) override;
    void saveBinary(std::ostream& out) override;
    void beforeSave() override;
    bool loadSettings(const boost::property_tree::ptree& tree) override;
    void loadBinary(std::istream& in) override;
    void clearAll() override;

signals:
    void closing();
    void closeConsole();
    void newProject(bool saveProjectInUse);
    void terminateLogging();
    void clientNodeAdded(ushort nodeID, gui::ClientNodePtr nodePtr);
    void sendNotification(gui::ENotificationLevel level, QString message, int progress);
    void replayFiles(QStringList files);
    void logRepeating();
    void showSettings(bool show);
    // The views' 8 ms heartbeat.
    void refreshTimeout(qlonglong msecsElapsed);
    // After a project was loaded: the project's tracking settings for the views.
    void setTargetTrackingSettings(tracking::TargetTrackingSettings settings);

public slots:
    void onDeviceProperties(gui::DeviceBasePtr device);
    void consoleFinished();
    // Around a replay (MainWindowReplay.cpp).
    void onReplayOpening();
    void onReplayClosed();
    void onReplayStateChanged(bool isReplayMode);
    void onReplayConfiguration(const boost::property_tree::ptree& ptree);

private slots:
    void onActionNewProject();
    void onArchivingComplete();
    void onLoggingComplete();
    void onLogRepeating();
    void on_actionFullScreen_triggered(bool checked);
    void on_actionAlwaysOnTop_triggered(bool checked);
    void on_actionDevices_triggered(bool checked);
    void on_actionSettings_triggered(bool checked);
    void on_actionHelp_triggered(bool checked);
    void on_actionSupport_triggered(bool checked);
    void on_actionAbout_triggered(bool checked);
    void onCloseDeviceManagerWidget();
    void onDeviceManagerWidgetDestroyed();
    void onMaximiseNextView(bool checked);
    void onClientNodeAdded(ushort nodeID, gui::ClientNodePtr nodePtr);
    void onWarnUser(QString title, QString message);
    void onRemovingAllDevices();
    void onShowingViews(int viewCount);
    // The Settings action's icon turns while the screen is streamed.
    void onScreencastStart();
    void onScreencastStop();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildCentralArea();
    // The frame-rate gauge over the central area: live in display-FPS mode,
    // hidden and disabled otherwise.
    void buildFrameRateGauge();
    void createMenuBar();
    void buildScreencast();
    void createToolBars();
    void wireDeviceController();
    void registerNode(const gui::ClientNodePtr& node);
    void createDeviceManagerWidget();
    void showInOverlay(QWidget* widget);
    void removeFromOverlay(QWidget* widget);
    void restoreWindowGeometry();
    void openStartupFiles();
    // Emits replayFiles with the command line's files once the console thread
    // has attached the nodes added before this call.
    void handOverStartupFiles();
    // Whether the close may go on: at once, not (the user cancelled), or once
    // the project's check and write handed over here are known
    // (finishCloseAfterSave).
    app::AppProjects::CloseStep confirmClose();
    void finishCloseAfterSave(bool closes);
    // Hands the window's geometry and the application settings to the disk
    // worker, which writes them to the settings store.
    void storeSettingsForTheClose();
    bool recordingToArchive() const;
    // Applies a project node: settings, devices, aux-port links and views.
    // Throws what the records throw; the grid is connected again either way.
    void applyProjectNode(const boost::property_tree::ptree& project);

    MainWindowForm* m_form = nullptr;
    gui::Client* m_client;
    std::shared_ptr<gui::DeviceController> m_deviceController;
    std::shared_ptr<LoggerControllerInterface> m_loggerController;
    gui::ClientNodePtr m_controllerNode;
    // The interface language: the settings pages come and go, the choice stays.
    app::AppTranslator* m_translator = nullptr;
    QPointer<gui::DeviceManagerWidget> m_deviceManager;
    QPointer<settingspage::AppSettingsWidget> m_settingsPage;
    std::shared_ptr<screencast::ScreencastController> m_screencastController;
    screencast::ScreencastHandler* m_screencastHandler = nullptr;
    screencast::ScreencastControls* m_screencastControls = nullptr;
    mainwindow::ScreencastIndicator* m_screencastIndicator = nullptr;
    // What the shell's small toolbars ask of this window.
    std::unique_ptr<IMainWindowRequests> m_requests;
    gui::CarouselWidget* m_carousel = nullptr;
    capture::ScreenshotHandler* m_screenshotHandler = nullptr;
    views::ViewController* m_views = nullptr;
    FileMenu* m_menuBar = nullptr;
    mainwindow::MainWidget* m_mainWidget = nullptr;
    mainwindow::RefreshHeartbeat* m_refresh = nullptr;
    std::unique_ptr<mainwindow::FPSTracker> m_fpsTracker;   // display-FPS mode only
    QToolBar* m_settingsBar = nullptr;
    QToolBar* m_devicesBar = nullptr;
    bool m_wasMaximised = false;
    bool m_consoleFinished = false;
    bool m_archivingComplete = false;
    bool m_loggingComplete = false;
    bool m_closeAccepted = false;
    // The close's project check or write is on its way; then, that the close may go on.
    bool m_closeWaitsForSave = false;
    bool m_closeProjectSaved = false;
    // The project opened at the start has been applied; the start's
    // recording waits for it.
    bool m_startProjectApplied = false;
    bool m_loggingWaitsForProject = false;
    mainwindow::SteadyClock m_clock;
    CloseLimits m_closeLimits;
};

// The main window's GUI device controller; empty before it exists.
std::shared_ptr<gui::DeviceController> getDeviceController();
