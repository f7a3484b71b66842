/*
 * Maps a reported programming state to the visibility and text of a progress bar and its label;
 * missing either widget, it does nothing.
 */
#include "widgets/FirmwareProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace widgets {
namespace {

void showLabel(QLabel* label, const char* text)
{
    label->setText(QCoreApplication::translate("FirmwareProgress", text));
    label->show();
}

} // namespace

void showFirmwareProgress(QProgressBar* bar, QLabel* label, int state, int value)
{
    if (!bar || !label)
        return;
    // Runs before the switch so that the states that hide the bar have the last word. Programming,
    // rebooting and unknown states leave it visible with this value.
    bar->setValue(value);
    bar->show();
    switch (state) {
    case FirmwareIdle:
        bar->setValue(0);
        bar->hide();
        label->clear();
        label->hide();
        break;
    case FirmwareProgramming:
    case FirmwareProgrammingAgain: showLabel(label, "Programming..."); break;
    case FirmwareSucceeded:
        bar->setValue(0);
        bar->hide();
        showLabel(label, "Success");
        break;
    case FirmwareFailed:
        showLabel(label, "Failed!");
        bar->hide();
        break;
    case FirmwareRebooting: showLabel(label, "Rebooting..."); break;
    default: break;
    }
}

} // namespace widgets
