// Halvorn: the program's entry, start-up and shutdown.

#include "mainwindow/CrashMarker.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramWiring.h"
#include "mainwindow/RunLog.h"
#include "mainwindow/startup/GuiLoopWatchdog.h"
#include "mainwindow/startup/RunModeChoice.h"
#include "mainwindow/startup/SplashWait.h"
#include "mainwindow/startup/StartupImages.h"
#include "mainwindow/startup/StartupMessages.h"
#include "mainwindow/startup/StopSignals.h"

#include "application/cmdline/CommandLine.h"
#include "application/cmdline/RunModes.h"
#include "mainwindow/startup/MetaTypes.h"
#include "application/instance/SingleInstanceGuard.h"
#include "application/secrets/SecretStore.h"
#include "application/threading/DiskWork.h"
#include "application/shell/KeepGlDriverMapped.h"
#include "application/shell/LargeBlocksToTheSystem.h"
#include "application/shell/QtLeakSuppressions.h"
#include "application/theme/AppThemes.h"
#include "console/BackEndShutdown.h"
#include "framework/controller/FirmwareRecheck.h"
#include "framework/firmware/FirmwareLoader.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "gui/Client.h"
#include "gui/ConsoleThread.h"
#include "gui/RunState.h"
#include "opengl/format/OpenGLFormat.h"

#include <logger/Log.h>
#include <logger/Logger.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QElapsedTimer>
#include <QScreen>
#include <QSplashScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QSurfaceFormat>

#include <memory>

namespace {

constexpr int kConsoleWaitRounds = 5;
constexpr unsigned long kConsoleWaitRoundMs = 1000;

void nameTheProgram()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vellmora"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(HALVORN_ORGANISATION_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Halvorn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HALVORN_VERSION));
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QSplashScreen* showSplash()
{
    startup::ensureStartupImages();
    auto* splash = new QSplashScreen(QPixmap(QStringLiteral(":/images/SplashScreen.png")));
    const int screen = MainWindow::getSavedScreen();
    const auto screens = QGuiApplication::screens();
    if (screen >= 0 && screen < screens.size())
        splash->move(screens.at(screen)->geometry().center() - splash->rect().center());
    QFont font = splash->font();
    font.setPixelSize(14);
    splash->setFont(font);
    splash->showMessage(QCoreApplication::applicationVersion(), Qt::AlignBottom | Qt::AlignRight, Qt::white);
    splash->show();
    QCoreApplication::processEvents();
    return splash;
}

} // namespace

int main(int argc, char** argv)
{
    app::handLargeBlocksBackToTheSystem();

    // Help, the version and a bad option are answered on the terminal: a
    // widget application would need a display only to print them.
    if (app::commandLineEndsAtOnce(argumentsOf(argc, argv))) {
        QCoreApplication terminal(argc, argv);
        nameTheProgram();
        app::parseCommandLine();
        return 1;   // not reached: the parser ends the process
    }

    // The program's own records go to standard error from the start: the
    // sonar library withholds the logging library's default output, so a
    // program that set up no sink would fall silent once the library loads.
    logger::addDebuggerSink(logger::channelName(logger::Channel::System), logger::severity_level::debug);
    logger::addDebuggerSink(logger::channelName(logger::Channel::Data), logger::severity_level::debug);

    app::registerMetaTypes();
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    // Toolkit attributes are read when the application object is made.
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    // Qt writes and syncs its cache of linked GL programs on the GUI thread,
    // which a busy disk holds for hundreds of milliseconds; the GL driver
    // keeps compiled shaders in a cache of its own.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QApplication application(argc, argv);
    QElapsedTimer splashClock;
    splashClock.start();
    nameTheProgram();
    app::parseCommandLine();

    app::SingleInstanceGuard guard(QString::fromLatin1(app::halvornInstanceKey));
    if (!app::getEngineeringMode() && !app::isMinifiedMode() && !guard.tryToRun()) {
        startup::showAlreadyRunning();
        app::keepGlDriverMapped();   // the platform plugin has loaded the GL driver already
        return -1;
    }

    // A log of the run's own, which the next start's crash notice can name.
    const QString runLog = mainwindow::startRunLog();

    QSplashScreen* splash = showSplash();
    const std::unique_ptr<QSplashScreen> splashOwner(splash);
    SYS_LOG(debug) << "DPI: " << QApplication::desktop()->logicalDpiX() << "," << QApplication::desktop()->logicalDpiY();
    QFont font = QApplication::font();
    SYS_LOG(debug) << font.toString().toStdString();
    font.setPixelSize(11);
    QApplication::setFont(font);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QSurfaceFormat::setDefaultFormat(opengl::OpenGLFormat::getBestSurfaceFormat());
    SYS_LOG(debug) << "OpenGL version:" << opengl::OpenGLFormat::getOpenGLVersion().toStdString();
    if (!opengl::OpenGLFormat::isOpenGLVersionOK()) {
        splash->hide();
        startup::showOpenGLRequirementError(opengl::OpenGLFormat::getOpenGLVersion(),
                                            opengl::OpenGLFormat::getRequiredOpenGLVersion());
        app::keepGlDriverMapped();
        return -1;
    }

    gui::FirmwareLoader firmwareLoader(gui::FirmwareRegistry::instance());
    gui::recheckFirmwareWhenLoaded(firmwareLoader);
    firmwareLoader.start();

    app::AppThemes::setDefaultPalette(QApplication::style()->standardPalette());
    const app::AppThemes themes;
    app::AppThemes::apply(themes.currentPalette());

    // The back end's device families and the GUI's, before any device exists.
    program::installDeviceFamilies();

    auto* consoleThread = new gui::ConsoleThread;
    consoleThread->start(QThread::InheritPriority);
    auto* client = new gui::Client(gui::kGuiClientNode, consoleThread);

    int exitCode = 0;
    {
        MainWindow window(client);
        // After the window's look at the last run: its crash notice names that run's log.
        mainwindow::noteThisRun(runLog);
        // The sonar toolbars' record button asks the window's recording control.
        program::installWindowServices(window);
        QObject::connect(&window, &MainWindow::closeConsole, consoleThread, &QThread::quit);
        QObject::connect(&window, &QObject::destroyed, consoleThread, &QThread::quit);
        QObject::connect(consoleThread, SIGNAL(finished()), &window, SLOT(consoleFinished()));
        QApplication::setPalette(themes.currentPalette(), "MainWindow");

        // A stop signal closes the window as its close box does, the dialogs
        // open then (a question waiting for its answer) cancelled first.
        const startup::StopSignals stopSignals([&window] { startup::closeAfterCancellingDialogs(window); });

        // The splash's wait runs events: a question a command line's replay
        // asks, and a stop signal's close, can come inside it.
        bool closed = false;
        QObject::connect(&window, &MainWindow::closing, &window, [&closed] { closed = true; });
        startup::waitForSplashTime(splashClock);
        if (!closed)
            window.show();
        splash->finish(&window);

        if (!closed) {
            client->setRunMode(startup::chooseRunMode());
            window.startLoggingOnStartup();
        }
        // A close that came while the splash finished has already run the
        // close sequence; the event loop would then wait for nothing.
        if (!closed && window.isVisible()) {
            // Asked for by the window tests and the soak: a watch on the GUI
            // thread's loop for as long as it runs.
            std::unique_ptr<startup::GuiLoopWatchdog> watchdog;
            if (const auto limits = startup::GuiLoopWatchdog::limitsFromEnvironment())
                watchdog = std::make_unique<startup::GuiLoopWatchdog>(*limits);
            exitCode = application.exec();
        }
        // What the close handed to the disk worker (the project file, the
        // settings store) reaches the disk before the program goes on to end;
        // the secret store's answers may hand it more.
        appsecrets::finishSecretWork();
        app::diskwork::finish();

        client->stop();
        // The back end's worker ends here, not among the exit handlers.
        console::shutdownBackEnd();
        for (int n = kConsoleWaitRounds; n >= 1; --n) {
            if (consoleThread->isFinished())
                break;
            SYS_LOG(debug) << "Waiting for console thread: " << n << "s";
            consoleThread->wait(kConsoleWaitRoundMs);
        }
        SYS_LOG(debug) << "Application exit";
        app::keepGlDriverMapped();
        delete client;
        if (consoleThread->isFinished())
            delete consoleThread;   // a thread still running is left to the process's end
        program::removeWindowServices();   // the window goes with this block
    }
    // What the window handed to the disk worker as it went (the crash
    // marker's clean exit, the overlay's and the notification line's settings).
    appsecrets::finishSecretWork();
    app::diskwork::finish();
    return exitCode;
}
