// Halvorn: start-up of the main program.

#include "application/cmdline/CommandLine.h"
#include "application/shell/MainShell.h"
#include "application/shell/QtLeakSuppressions.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvorn"));
    QCoreApplication::setApplicationName(QStringLiteral("Halvorn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HALVORN_VERSION));

    app::parseCommandLine();

    app::MainShell window;
    window.show();
    window.openStartupProject();
    return application.exec();
}
