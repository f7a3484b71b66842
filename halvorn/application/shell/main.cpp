// Halvorn: start-up of the main program.

#include "application/cmdline/CommandLine.h"
#include "application/cmdline/RunModes.h"
#include "application/instance/MetaTypes.h"
#include "application/instance/SingleInstanceGuard.h"
#include "application/shell/MainShell.h"
#include "application/shell/QtLeakSuppressions.h"
#include "application/theme/AppThemes.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>

int main(int argc, char** argv)
{
    app::registerMetaTypes();
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvorn"));
    QCoreApplication::setApplicationName(QStringLiteral("Halvorn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HALVORN_VERSION));

    app::parseCommandLine();

    app::SingleInstanceGuard guard(QString::fromLatin1(app::halvornInstanceKey));
    if (!app::getEngineeringMode() && !app::isMinifiedMode() && !guard.tryToRun()) {
        QMessageBox box(QMessageBox::Critical, QObject::tr("Halvorn Already Running"),
                        QObject::tr("There is another instance of this application already running.\n"
                                    "Please close all instances before starting a new one."),
                        QMessageBox::Ok);
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
        box.exec();
        return -1;
    }

    app::AppThemes::setDefaultPalette(QApplication::style()->standardPalette());
    const app::AppThemes themes;
    app::AppThemes::apply(themes.currentPalette());

    app::MainShell window;
    window.show();
    window.openStartupProject();
    return application.exec();
}
