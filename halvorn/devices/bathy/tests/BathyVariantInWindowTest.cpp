// The bathymetric sensor's variant (type 31) in the whole window, over the
// real back end and bathysim on a pseudo-terminal: added from the device
// manager's table in developer mode, it is a bathymetric sensor with its own
// type, its node, its panel in the manager and its view in the grid; the
// serial port chosen in its panel opens the line to the sensor, which the
// device then hears.

#include "WindowSession.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/panel/DeviceBathyProps.h"
#include "devices/bathy/views/DeviceBathyWidget.h"

#include "framework/base/tests/SerialSensorBackEnd.h"
#include "framework/controller/tests/ShellWiring.h"

#include "framework/base/DeviceStatus.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableItem.h"

#include "application/cmdline/RunModes.h"
#include "gui/RunState.h"

#include "BathySim.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace endtoend {
namespace {

using devicestest::processUntil;

constexpr std::int32_t kLinePort = 14;

class BathyVariantInWindow : public WindowSession {
protected:
    void SetUp() override
    {
        WindowSession::SetUp();
        // The variant is offered in developer mode.
        enterDeveloperMode();
    }
    void TearDown() override
    {
        sensor.reset();
        WindowSession::TearDown();
        leaveDeveloperMode();
    }
    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget && widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    bathy::DeviceBathyWidget* bathyView(const gui::DeviceBasePtr& device) const
    {
        for (auto* view : window->findChildren<bathy::DeviceBathyWidget*>())
            if (view->isVisible() && view->devices().contains(device))
                return view;
        return nullptr;
    }
    // Picks `text` in a combo box with the keyboard, as a user does.
    static bool pick(QComboBox* box, const QString& text)
    {
        const int at = box->findText(text);
        if (at < 0)
            return false;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < at; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        return box->currentText() == text;
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::unique_ptr<bathysim::BathySim> sensor;
};

TEST_F(BathyVariantInWindow, AddedFromTheTableItIsABathymetricSensorThatHearsItsLine)
{
    ASSERT_TRUE(app::getDeveloperMode());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
    ASSERT_TRUE(processUntil([&] { return !window->deviceController()->comPorts().isEmpty(); }));

    // The device manager's add table: the variant's entry checked and added.
    click(toolButtonOf(window.get(), "actionDevices"));
    gui::DeviceManagerWidget* manager = nullptr;
    ASSERT_TRUE(processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }));
    click(manager->findChild<QToolButton*>(QStringLiteral("toolButton_AddDevice")));
    gui::DeviceTableItem* entry = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (gui::DeviceTableItem* item : manager->findChild<gui::DeviceTable*>()->items())
            if (item->deviceType().id() == gui::DeviceBathy::kVariantTypeId && item->isVisible())
                entry = item;
        return entry != nullptr;
    })) << "the add table offers the variant";
    click(entry->findChild<QToolButton*>(QStringLiteral("toolButton")));
    ASSERT_TRUE(entry->isChecked());
    screenshot("bathy-variant-01-add-table");
    click(manager->findChild<QPushButton*>(QStringLiteral("pushButton_DeviceAdd")));

    std::shared_ptr<gui::DeviceBathy> bathy;
    ASSERT_TRUE(processUntil([&] {
        for (const gui::DeviceBasePtr& d : window->deviceController()->deviceList().devices())
            if (auto b = std::dynamic_pointer_cast<gui::DeviceBathy>(d))
                bathy = b;
        return bathy != nullptr;
    }));
    EXPECT_EQ(bathy->typeId(), gui::DeviceBathy::kVariantTypeId) << "it carries its own type";
    EXPECT_EQ(bathy->getDeviceID(), 40u) << "numbered as the bathymetric sensors are";
    EXPECT_TRUE(window->deviceController()->getClientNode(bathy)) << "its node";
    ASSERT_TRUE(processUntil([&] { return bathyView(bathy) != nullptr; })) << "its view in the grid";
    bathy::DeviceBathyProps* panel = nullptr;
    ASSERT_TRUE(processUntil([&] { return (panel = manager->findChild<bathy::DeviceBathyProps*>()) && panel->isVisible(); }))
        << "its panel in the manager";
    screenshot("bathy-variant-02-added");

    // Its serial port chosen in the panel: the back end opens the line and the sensor answers.
    sensor = std::make_unique<bathysim::BathySim>(line.masterFd(), 40, bathysim::Generation::V7);
    auto* connection = panel->findChild<QComboBox*>(QStringLiteral("comboBox_ConnPort"));
    auto* serialPort = panel->findChild<QComboBox*>(QStringLiteral("comboBox_SerPort"));
    ASSERT_TRUE(connection && serialPort);
    ASSERT_TRUE(pick(connection, QStringLiteral("Serial"))) << connection->currentText().toStdString();
    ASSERT_TRUE(processUntil([&] { return serialPort->findText(QString::fromStdString(portName)) >= 0; }));
    ASSERT_TRUE(pick(serialPort, QString::fromStdString(portName)));
    EXPECT_EQ(bathy->settings().port, portName);
    ASSERT_TRUE(processUntil([&] { return bathy->getStatus().isAlive(); })) << "the device hears its sensor";
    sensor->sendDataReply({1020.0, 12.0, 40.0, 30.0});
    ASSERT_TRUE(processUntil([&] { return bathy->v7UserBlockReceived(); }));
    screenshot("bathy-variant-03-online");
}

} // namespace
} // namespace endtoend
