// The main window's application settings page: a fresh page each time the
// settings action is checked, wired to the device controller and the
// recording control, shown in the central area's overlay.
#include "mainwindow/MainWindow.h"

#include "mainwindow/LoggerControllerInterface.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/screencast/ScreencastController.h"
#include "mainwindow/settings/AppSettingsWidget.h"
#include "mainwindow/widget/MainOverlay.h"
#include "mainwindow/widget/MainWidget.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "tracking/view/ViewTrackingSettings.h"
#include "mainwindow/widget/OverlayDialog.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"

#include <QAction>

// Builds a settings page when the settings action is checked and wires it to the device
// controller, the screencast controller and the recording control. Requests travel from the page's
// signals to the controllers, and ports and device settings come back through the device
// controller's signals. The page is connected first, asked to send its requests next and put in
// the overlay last. It is deleted when it closes, after which a queued check closes the overlay if
// that holds no widget.
void MainWindow::on_actionSettings_triggered(bool checked)
{
    if (checked)
        createSettingsWidget();
}

settingspage::AppSettingsWidget* MainWindow::settingsPage() const { return m_settingsPage; }

// Sends false to the slot that the settings action's triggered signal also drives, so a page takes
// it as it takes the action being unchecked.
void MainWindow::emitShowSettings() { emit showSettings(false); }

// Needs the device controller, the screencast controller and the screencast action to exist, so
// buildScreencast must come first. The recording control may be absent and is then left
// unconnected.
settingspage::AppSettingsWidget* MainWindow::createSettingsWidget()
{
    using Page = settingspage::AppSettingsWidget;
    auto* page = new Page(getAppSettings(), getProjectSettings(), m_form->actionSettings, m_mainWidget);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->hide();
    m_settingsPage = page;
    gui::DeviceController* devices = m_deviceController.get();
    // The two lambdas keep a bare pointer, so the controller must outlive their use by the page.
    // Empty entries in the device list are skipped, so there can be fewer names than entries.
    page->setGpsNames([devices] {
        QStringList names;
        for (const gui::DeviceBasePtr& device : devices->deviceList().devices())
            if (device)
                names << device->displayName(true);
        return names;
    });
    page->setPortsInUse([devices] { return devices->secondPorts(); });
    page->setLiveData(devices->liveData());
    page->setTranslator(m_translator);
    page->loadEnvironmentTab();

    connect(m_form->actionSettings, &QAction::triggered, page, &Page::onShowSettings);
    connect(m_form->actionSettings, &QObject::destroyed, page, &Page::onActionDestroyed);
    connect(m_mainWidget, &mainwindow::MainWidget::resized, page, &Page::onCentralWidgetResized);
    connect(this, &MainWindow::showSettings, page, &Page::onShowSettings);
    connect(m_screencastController.get(), &screencast::ScreencastController::startScreencast, page,
            &Page::onStartScreencast);
    connect(m_screencastController.get(), &screencast::ScreencastController::stopScreencast, page,
            &Page::onStopScreencast);
    // The page does not start the screencast itself: its signal triggers the menu action, so that
    // both take the same path.
    connect(page, &Page::onScreencast, screencastAction(), &QAction::trigger);

    connect(page, &Page::addAnnotateDevice, devices, &gui::DeviceController::onAddAnnotateDevice);
    connect(page, &Page::removeAnnotateDevice, devices, &gui::DeviceController::onRemoveAnnotateDevice);
    connect(page, &Page::addGlobalDevice, devices, &gui::DeviceController::onAddGlobalDevice);
    connect(page, &Page::removeGlobalDevice, devices, &gui::DeviceController::onRemoveGlobalDevice);
    connect(page, &Page::requestCommPorts, devices, &gui::DeviceController::onRequestCommPorts);
    connect(page, &Page::requestAnnotateDeviceSettings, devices,
            &gui::DeviceController::onRequestAnnotateDeviceSettings);
    connect(page, &Page::setAnnotateDeviceConnectionPort, devices,
            &gui::DeviceController::onSetAnnotateDeviceConnectionPort);
    connect(page, &Page::setAnnotateDeviceBaudRate, devices, &gui::DeviceController::onSetAnnotateDeviceBaudRate);
    connect(page, &Page::setGlobalDeviceConnectionPort, devices,
            &gui::DeviceController::onSetGlobalDeviceConnectionPort);
    connect(page, &Page::setGlobalDeviceBaudRate, devices, &gui::DeviceController::onSetGlobalDeviceBaudRate);
    connect(page, &Page::setImageFilteringTypeChanged, devices,
            &gui::DeviceController::onSetImageFilteringTypeChanged);
    connect(page, &Page::setImageFilteringParametersChanged, devices,
            &gui::DeviceController::onSetImageFilteringParametersChanged);
    connect(devices, &gui::DeviceController::portsUpdated, page, &Page::onPortsUpdated);
    connect(devices, &gui::DeviceController::sendAnnotateDeviceSettings, page, &Page::onReceiveAnnotateDeviceSettings);
    connect(devices, &gui::DeviceController::sendGlobalDeviceSettings, page, &Page::onReceiveGlobalDeviceSettings);
    // Nothing is taken from the page's signal: the record is read afresh from the project settings
    // and converted before the window sends it on.
    connect(page, &Page::setTargetTrackingSettingsChanged, this, [this] {
        emit setTargetTrackingSettings(tracking::toViewTrackingSettings(getProjectSettings()->record<tracking::settings::TargetTrackingSettings>()));
    });
    if (m_loggerController)
        connect(page, &Page::setAdvancedRecordingOptionsChanged, m_loggerController.get(),
                &LoggerControllerInterface::onSetAdvancedRecordingOptionsChanged);
    // A page that closed itself leaves no empty overlay frame behind.
    connect(page, &QObject::destroyed, this, [this] {
        // Queued, because destroyed is emitted while the page is still being torn down; the check
        // has to wait until control is back in the event loop. If a new page has taken the frame
        // by then, its widget is found and the overlay stays open.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_mainWidget->mainOverlay()->overlayDialog()->widget())
                    m_mainWidget->onCloseOverlay();
            },
            Qt::QueuedConnection);
    });

    // Emitted after the connections above, so that the controller gets the requests and its
    // answers find the page listening.
    emit page->requestCommPorts();
    emit page->requestAnnotateDeviceSettings();
    showInOverlay(page);
    return page;
}
