#include "mainwindow/CrashMarker.h"

#include <QCoreApplication>
#include <QSettings>

namespace mainwindow {
namespace {
const QString kHasRun = QStringLiteral("application_has_run");
const QString kOpen = QStringLiteral("application_open");
} // namespace

bool startCrashMarker(bool minified)
{
    QSettings store;
    if (!store.contains(kHasRun)) {
        store.setValue(kHasRun, true);
        store.sync();
        return false;
    }
    if (store.value(kOpen, true).toBool() && !minified)
        return true;
    store.setValue(kOpen, true);
    store.sync();
    return false;
}

void clearCrashMarker()
{
    QSettings store;
    store.setValue(kOpen, false);
    store.sync();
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
