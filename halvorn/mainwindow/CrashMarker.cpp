#include "mainwindow/CrashMarker.h"

#include "application/settings/StoreWrites.h"

#include <QCoreApplication>

namespace mainwindow {
namespace {
const QString kHasRun = QStringLiteral("application_has_run");
const QString kOpen = QStringLiteral("application_open");
} // namespace

// The marker's writes go to the disk worker (the program's exit waits for
// it); a read sees what was handed over before.
bool startCrashMarker(bool minified)
{
    if (!app::store::contains(kHasRun)) {
        app::store::writeLater({{kHasRun, true}});
        return false;
    }
    if (app::store::value(kOpen, true).toBool() && !minified)
        return true;
    app::store::writeLater({{kOpen, true}});
    return false;
}

void clearCrashMarker()
{
    app::store::writeLater({{kOpen, false}});
}

QString crashWarningText()
{
    return QCoreApplication::translate("MainWindow",
               "The application did not close properly. If you are experiencing a repeatable application crash"
               " when plugging in a sonar then please follow these steps as it may help to find the problem.\n\n"
               " - open a terminal window.\n"
               " - type 'journalctl -b -p warning' and press enter\n"
               " - This lists the warnings and errors the system recorded since it started, such as a failing"
               " USB adapter, serial port or graphics driver.\n\n"
               "Please contact Vellmora support if you have questions or this does not solve the problem.");
}

} // namespace mainwindow
