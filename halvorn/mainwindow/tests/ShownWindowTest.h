#pragma once
// The window tests' fixture of one shown main window with the program's
// device families and project records, in a settings sandbox of its own; the
// project's default file is taken away before and after, so no test starts
// from another's project.

#include "mainwindow/MainWindow.h"

#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "framework/base/DeviceBase.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "framework/base/DeviceFactory.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "mainwindow/startup/ProjectRecordTypes.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace guitest {

class ShownWindowTest : public GuiWaitCheckedTest {
protected:
    void SetUp() override
    {
        gui::registerFrameworkFamilies();
        app::registerProjectRecordTypes();
        window = std::make_unique<MainWindow>(nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QFile::remove(window->projects().defaultFile());
    }

    void TearDown() override
    {
        window->deviceController()->deviceList().OnRemoveAllDevices();
        app::diskwork::finish();
        QFile::remove(window->projects().defaultFile());
        window.reset();
        gui::clearDeviceFamilies();
    }

    gui::DeviceList& list() const { return window->deviceController()->deviceList(); }

    // A device of the type added to the window's list as a user's choice from
    // the add-device table would be, under the given device ID.
    gui::DeviceBasePtr add(int type, unsigned id)
    {
        gui::DeviceBasePtr device = list().addDevice(type, false);
        EXPECT_NE(device, nullptr) << type;
        if (device)
            device->setDeviceID(id);
        return device;
    }

    apptest::SettingsSandbox sandbox;
    std::unique_ptr<MainWindow> window;
};

} // namespace guitest
