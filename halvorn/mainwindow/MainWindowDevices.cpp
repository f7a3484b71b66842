// The device manager of the main window: opened from the devices action, a
// carousel tile or a device panel, shown over the view grid.
#include "mainwindow/MainWindow.h"

#include "mainwindow/MainWindowForm.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "mainwindow/widget/MainWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include <QAction>

gui::DeviceManagerWidget* MainWindow::deviceManager() const { return m_deviceManager.data(); }

void MainWindow::createDeviceManagerWidget()
{
    auto* manager = new gui::DeviceManagerWidget(m_deviceController.get());
    manager->hide();
    m_deviceManager = manager;
    connect(manager, &gui::DeviceManagerWidget::aboutToClose, this, &MainWindow::onCloseDeviceManagerWidget,
            Qt::UniqueConnection);
    connect(manager, &QObject::destroyed, this, &MainWindow::onDeviceManagerWidgetDestroyed, Qt::UniqueConnection);
    gui::DeviceList& list = m_deviceController->deviceList();
    connect(manager, &gui::DeviceManagerWidget::restoreDevice, &list, &gui::DeviceList::OnRestoreDevice);
    connect(manager, &gui::DeviceManagerWidget::disableDevice, &list, &gui::DeviceList::OnDisableDevice);
    connect(manager, &gui::DeviceManagerWidget::scanForDevices, m_deviceController.get(),
            &gui::DeviceController::OnScanForDevices, Qt::UniqueConnection);
    // The manager's view button opens and closes the device's view in the grid.
    connect(manager, &gui::DeviceManagerWidget::addNewDeviceView, m_views, &views::ViewController::onAddDevicePtrView);
    connect(manager, &gui::DeviceManagerWidget::removeDeviceView, m_views,
            &views::ViewController::onRemoveDevicePtrView);
    connect(m_views, &views::ViewController::controllerShowingViews, manager,
            &gui::DeviceManagerWidget::onShowingViews);
    manager->setViewQuery([this](const gui::DeviceBasePtr& device) {
        return m_views->findFrameForDevice(device) != nullptr;
    });
}

void MainWindow::on_actionDevices_triggered(bool checked)
{
    if (checked) {
        const views::ViewWidget* selected = m_views->selectedView();
        gui::DeviceBasePtr device;
        if (selected)
            device = std::dynamic_pointer_cast<gui::DeviceBase>(selected->getDevice());
        showDeviceManager(device, QString(), QString());
    } else if (m_deviceManager) {
        m_deviceManager->onCloseWidget();
    }
}

void MainWindow::showDeviceManager(const gui::DeviceBasePtr& device, const QString& tabName, const QString& focusName)
{
    if (!m_deviceManager)
        createDeviceManagerWidget();
    if (device)
        m_deviceManager->showDeviceProperties(device, tabName, focusName);
    else
        m_deviceManager->selectFirstDevice();
    showInOverlay(m_deviceManager);
    if (!m_form->actionDevices->isChecked())
        m_form->actionDevices->setChecked(true);
}

void MainWindow::onDeviceProperties(gui::DeviceBasePtr device)
{
    if (!m_deviceManager)
        createDeviceManagerWidget();
    if (m_deviceManager->currentDevice() == device && !m_deviceManager->isHidden()) {
        m_deviceManager->onCloseWidget();
        return;
    }
    m_deviceManager->onDeviceProperties(device);
    if (m_deviceManager->isHidden())
        showInOverlay(m_deviceManager);
    if (!m_form->actionDevices->isChecked())
        m_form->actionDevices->setChecked(true);
}

void MainWindow::onCloseDeviceManagerWidget()
{
    removeFromOverlay(m_deviceManager);
    m_form->actionDevices->setChecked(false);
}

void MainWindow::onDeviceManagerWidgetDestroyed() { m_deviceManager = nullptr; }

void MainWindow::showInOverlay(QWidget* widget) { m_mainWidget->onSetOverlay(widget, Qt::Alignment(), Qt::AlignTop); }

void MainWindow::removeFromOverlay(QWidget* widget) { m_mainWidget->onRemoveOverlay(widget); }
