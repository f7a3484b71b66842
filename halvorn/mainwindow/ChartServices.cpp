#include "mainwindow/ChartServices.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/settings/AppSettingsWidget.h"

#include "devices/chart/panel/DeviceChartProps.h"
#include "devices/chart/views/ChartShellHooks.h"
#include "devices/chart/views/markers/MarkersPanels.h"

#include <QAction>

namespace mainwindow {

ChartServices::ChartServices(MainWindow& window, MarkerFileDialogs dialogs)
{
    if (!dialogs.open)
        dialogs.open = settingspage::systemOpenFileDialog();
    if (!dialogs.save)
        dialogs.save = settingspage::systemSaveFileDialog();
    gui::registerChartPanel();
    settingspage::AppSettingsWidget::setMarkersWindow([] { views::showEditMarkersPanel(); });
    views::ChartShellHooks hooks;
    hooks.showDeviceManager = [&window](const gui::DeviceBasePtr& device, const QString& tab) {
        window.showDeviceManager(device, tab, QString());
    };
    hooks.showSettingsTab = [&window](const QString& tab, const QString& control) {
        if (!window.settingsPage())
            window.form().actionSettings->trigger();
        if (settingspage::AppSettingsWidget* page = window.settingsPage())
            page->showTab(tab, control);
    };
    hooks.screenshotFolder = [&window] {
        return QString::fromStdString(window.getAppSettings()->dataFolders.screenshots.folder);
    };
    hooks.loadMarkers = [&window, open = dialogs.open] {
        settingspage::loadMarkersFromChosenFile(*window.getProjectSettings(), open);
    };
    hooks.saveMarkers = [&window, save = dialogs.save] {
        settingspage::saveMarkersToChosenFile(*window.getProjectSettings(), save);
    };
    views::setChartShellHooks(std::move(hooks));
}

ChartServices::~ChartServices()
{
    views::closeEditMarkersPanel();
    views::setChartShellHooks({});
    settingspage::AppSettingsWidget::setMarkersWindow({});
}

} // namespace mainwindow
