/*
 * Reads the certification value and composes the main window's title from it, the project name and
 * the run modes. The application name must be set before a title is built.
 */
#include "application/shell/WindowTitle.h"

#include "application/cmdline/RunModes.h"

#include <QCoreApplication>
#include <QSettings>

namespace app {

bool readCertification()
{
    // The machine-wide store of the organisation, read-only for the program.
    const QSettings machine(QSettings::SystemScope, QStringLiteral("Vellmora"), QStringLiteral("Halvorn"));
    // The comparison is case-sensitive, so "false" still counts as certified.
    return machine.value(QStringLiteral("Data/Certified")).toString() != QLatin1String("False");
}

QString mainWindowTitle(const QString& projectName, bool certified)
{
    // The separator comes only with a name: "Survey" gives "Survey - " before the application
    // name.
    QString title = projectName.isEmpty() ? QString() : projectName + QStringLiteral(" - ");
    title += QCoreApplication::applicationName();
    if (isMinifiedMode())
        title = QStringLiteral(" ( RZD-T )");
    if (getUntetheredMode())
        title = QStringLiteral(" ( RZD-U )");
    if (certified)
        clearDeveloperMode();
    else
        title += QStringLiteral(" *** Uncertified software for Vellmora internal use only ***");
    return title;
}

} // namespace app
