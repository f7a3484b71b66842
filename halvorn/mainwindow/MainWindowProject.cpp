// The main window as the project files' save object: the project settings,
// the device list with every device's settings and the grid's layout.
#include "mainwindow/MainWindow.h"

#include "application/project/ProjectTree.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceListSerializer.h"
#include "views/DeviceListViewSource.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "mainwindow/widget/MainWidget.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "tracking/view/ViewTrackingSettings.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include <logger/Log.h>

#include <boost/property_tree/ptree.hpp>

#include <QApplication>

#include <sstream>

bool MainWindow::saveSettings(boost::property_tree::ptree& tree)
{
    try {
        auto& project = tree.get_child("project");
        getProjectSettings()->save(project);
        gui::DeviceListSerializer(m_deviceController).saveDeviceList(project);
        m_mainWidget->saveLayout(project);
        return true;
    } catch (const std::exception& error) {
        SYS_LOG(warning) << "The project was not saved whole: " << error.what();
        return false;
    }
}

void MainWindow::saveBinary(std::ostream& out) { gui::DeviceListSerializer(m_deviceController).writeDeviceBinaryBlocks(out); }

void MainWindow::beforeSave() { gui::DeviceListSerializer(m_deviceController).prepareDevicesForSave(); }

void MainWindow::applyProjectNode(const boost::property_tree::ptree& project)
{
    try {
        getProjectSettings()->load(project);
        gui::DeviceListSerializer(m_deviceController).loadDeviceList(project);
        m_deviceController->updateAuxPortDevices();
        m_mainWidget->connectDeviceController(m_deviceController);
        m_mainWidget->loadLayout(project);
    } catch (...) {
        m_mainWidget->connectDeviceController(m_deviceController);
        throw;
    }
}

bool MainWindow::loadSettings(const boost::property_tree::ptree& tree)
{
    const auto* project = app::findProjectNode(tree);
    if (!project)
        return false;
    // What the window holds now, so that a project that fails half-way
    // leaves the earlier devices and settings rather than a part of both.
    boost::property_tree::ptree before;
    before.put_child("project", boost::property_tree::ptree());
    const bool kept = saveSettings(before);
    std::stringstream beforeBinary;
    if (kept)
        saveBinary(beforeBinary);

    emit projectLoadStart();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_mainWidget->onCloseOverlay();
    m_deviceController->OnEnableLiveData(true);
    m_deviceController->OnClearDevices();
    m_mainWidget->disconnectDeviceController();
    setApplyingReplayConfiguration(true);
    bool success = false;
    try {
        applyProjectNode(*project);
        emit setTargetTrackingSettings(tracking::toViewTrackingSettings(getProjectSettings()->record<tracking::settings::TargetTrackingSettings>()));
        success = true;
    } catch (const std::exception& error) {
        SYS_LOG(warning) << "The project was not loaded: " << error.what();
    }
    if (!success && kept) {
        m_deviceController->OnClearDevices();
        m_mainWidget->disconnectDeviceController();
        try {
            applyProjectNode(before.get_child("project"));
            loadBinary(beforeBinary);
        } catch (const std::exception& error) {
            SYS_LOG(warning) << "The devices held before the failed project did not all come back: " << error.what();
        }
    }
    setApplyingReplayConfiguration(false);
    m_deviceController->OnEnableLiveData(true);
    QApplication::restoreOverrideCursor();
    emit projectLoadEnd(success);
    return success;
}

void MainWindow::loadBinary(std::istream& in) { gui::DeviceListSerializer(m_deviceController).readDeviceBinaryBlocks(in); }

void MainWindow::clearAll()
{
    m_mainWidget->onCloseOverlay();
    m_deviceController->OnClearDevices();
    getProjectSettings()->setDefaults();
    emit setTargetTrackingSettings(tracking::toViewTrackingSettings(getProjectSettings()->record<tracking::settings::TargetTrackingSettings>()));
    setProjectName(QString());
}
