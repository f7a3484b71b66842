#pragma once
// The programming feedback of a settings panel's Apply row: a progress bar
// and a status label driven by the device's firmware progress reports.
// GUI thread only; keeps nothing between calls.

class QLabel;
class QProgressBar;

namespace widgets {

// States a device reports while its firmware is programmed.
enum FirmwareProgressState : int {
    FirmwareIdle = 0,
    FirmwareProgramming = 1,
    FirmwareSucceeded = 2,
    FirmwareFailed = 3,
    FirmwareRebooting = 4,
    FirmwareProgrammingAgain = 5,
};

// Shows `value` on the bar, then applies `state`: idle clears and hides both,
// success and failure hide the bar, any unknown state leaves the label alone.
void showFirmwareProgress(QProgressBar* bar, QLabel* label, int state, int value);

} // namespace widgets
