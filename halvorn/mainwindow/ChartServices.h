#pragma once
// What the window gives the charts while it lives: the chart device's
// properties panel, the markers window behind the settings page's
// "View/Edit", and the device manager, settings page, screenshot folder and
// marker files the chart's view and panel open. Withdrawn when the object goes.

#include "mainwindow/settings/MarkerFileFlows.h"

class MainWindow;

namespace mainwindow {

class ChartServices {
public:
    // The marker files' dialogs; empty ones are the system's (tests answer their own).
    struct MarkerFileDialogs {
        settingspage::MarkerFileDialog open;
        settingspage::MarkerFileDialog save;
    };
    explicit ChartServices(MainWindow& window, MarkerFileDialogs dialogs = {});
    ~ChartServices();
    ChartServices(const ChartServices&) = delete;
    ChartServices& operator=(const ChartServices&) = delete;
};

} // namespace mainwindow
