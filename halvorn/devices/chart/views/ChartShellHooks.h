#pragma once
// What the chart's views and panel ask of the main window, which the program
// installs when it builds its window: the device manager opened on a
// device's panel, the settings page opened on a tab, the screenshot folder,
// the marker files.
// Without a window each does nothing. The view grid that shows a device is
// found among the program's windows. GUI thread only.

#include "framework/base/DeviceBase.h"

#include <QString>

#include <functional>

namespace views {

class ViewController;
class ViewFrame;

struct ChartShellHooks {
    // tab: the object name of the panel's tab to show.
    std::function<void(const gui::DeviceBasePtr& device, const QString& tab)> showDeviceManager;
    // The application settings page on its page `tab` with the control `control` focused.
    std::function<void(const QString& tab, const QString& control)> showSettingsTab;
    std::function<QString()> screenshotFolder;
    // The project's markers loaded from, and saved to, a marker file the user picks.
    std::function<void()> loadMarkers;
    std::function<void()> saveMarkers;
};

void setChartShellHooks(ChartShellHooks hooks);
const ChartShellHooks& chartShellHooks();

// The grid whose frame shows the device (the frame's own view or one of its
// devices), and that frame; both null when none does.
ViewController* findGridShowing(const ViewDevicePtr& device, ViewFrame** frame = nullptr);

} // namespace views
