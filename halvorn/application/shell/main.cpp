// Halvorn: start-up of the main program.

#include "application/cmdline/CommandLine.h"
#include "application/cmdline/RunModes.h"
#include "application/instance/MetaTypes.h"
#include "application/instance/SingleInstanceGuard.h"
#include "application/shell/MainShell.h"
#include "application/shell/QtLeakSuppressions.h"
#include "application/theme/AppThemes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QStyle>

namespace {

// A QSettings object built without arguments finds its store by these names, and the window title
// shows the application name, so this must run before either is used. Both paths through main call
// it.
void nameTheProgram()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Halvorn"));
    QCoreApplication::setApplicationName(QStringLiteral("Halvorn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HALVORN_VERSION));
}

QStringList argumentsOf(int argc, char** argv)
{
    // Decoded from argv because no application object exists yet to ask; the program's own path
    // stays as the first entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    // Help, the version and a bad option are answered on the terminal: a
    // widget application would need a display only to print them.
    if (app::commandLineEndsAtOnce(argumentsOf(argc, argv))) {
        QCoreApplication terminal(argc, argv);
        nameTheProgram();
        app::parseCommandLine();
        return 1;   // not reached: the parser ends the process
    }

    app::registerMetaTypes();
    QApplication application(argc, argv);
    nameTheProgram();

    // Comes before the instance check, which depends on the run modes.
    app::parseCommandLine();

    app::SingleInstanceGuard guard(QString::fromLatin1(app::halvornInstanceKey));
    // In engineering or minified mode the test stops early and tryToRun is not called, so such a
    // run starts beside another instance. The guard lives until main returns.
    if (!app::getEngineeringMode() && !app::isMinifiedMode() && !guard.tryToRun()) {
        QMessageBox box(QMessageBox::Critical, QObject::tr("Halvorn Already Running"),
                        QObject::tr("There is another instance of this application already running.\n"
                                    "Please close all instances before starting a new one."),
                        QMessageBox::Ok);
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
        box.exec();
        return -1;
    }

    // The style's own palette is recorded as the default before a theme is applied over it.
    app::AppThemes::setDefaultPalette(QApplication::style()->standardPalette());
    const app::AppThemes themes;
    app::AppThemes::apply(themes.currentPalette());

    // Declared after the application object and the guard, so it is destroyed before both.
    app::MainShell window;
    window.show();
    window.openStartupProject();
    return application.exec();
}
