#pragma once
// What the window gives the charts while it lives: the chart device's
// properties panel, the markers window behind the settings page's
// "View/Edit", and the device manager, settings page and screenshot folder
// the chart's view and panel open. Withdrawn when the object goes.

class MainWindow;

namespace mainwindow {

class ChartServices {
public:
    explicit ChartServices(MainWindow& window);
    ~ChartServices();
    ChartServices(const ChartServices&) = delete;
    ChartServices& operator=(const ChartServices&) = delete;
};

} // namespace mainwindow
