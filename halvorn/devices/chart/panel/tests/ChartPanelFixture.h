#pragma once
// What the chart panel's tests share: a device list and view grid with a
// chart in it, the panel on that chart, and answers to the panel's file
// dialogs typed into the dialog as a user would.

#include "devices/chart/panel/DeviceChartProps.h"

#include "application/project/ProjectSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceController.h"
#include "views/DeviceListViewSource.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/base/DeviceFactory.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "application/testsupport/AnswerFileDialog.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace charttest {

using apptest::answerFileDialog;

inline QString writePicture(const QTemporaryDir& dir, const QString& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

inline QString writeText(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
}

class ChartPanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::registerFrameworkFamilies();
        gui::registerChartPanel();
        controller = std::make_unique<gui::DeviceController>();
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<views::ViewController>();
        grid->connectDeviceController(source);
        grid->resize(900, 600);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        chart = std::dynamic_pointer_cast<gui::DeviceChart>(controller->deviceList().addDevice(gui::TypeChart, false));
        ASSERT_TRUE(chart);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->findFrameForDevice(chart) != nullptr; }, 10000));
    }
    void TearDown() override
    {
        closePanel();
        controller->deviceList().OnRemoveAllDevices();
        grid->disconnectDeviceController();
        grid.reset();
        // The chart views let go of their renderers by deleteLater, and no
        // event loop runs after the test's last wait: unrun, the web map
        // renderer (and its tile-file thread) would outlive the application.
        // They go before the device list that some of them read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        source.reset();
        controller.reset();
        gui::clearDeviceFamilies();
        gui::DeviceChartProps::setConfirm({});
        gui::DeviceChartProps::setSaveFileChooser({});
    }

    gui::DeviceChartProps* openPanel()
    {
        panel = std::make_unique<gui::DeviceChartProps>(chart);
        panel->resize(700, 640);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return panel.get();
    }
    void closePanel() { panel.reset(); }
    const gui::ChartPanelForm& ui() const { return panel->form(); }

    apptest::SettingsSandbox sandbox;
    app::ProjectSettings project;
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<views::ViewController> grid;
    std::shared_ptr<gui::DeviceChart> chart;
    std::unique_ptr<gui::DeviceChartProps> panel;
};

} // namespace charttest
