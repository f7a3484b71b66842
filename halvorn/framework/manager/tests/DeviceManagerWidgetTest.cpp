// The device manager panel over a real device list and controller.

#include "ManagerFixture.h"

#include "framework/base/DeviceStatus.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableItem.h"
#include "framework/manager/DeviceTreeItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace gui;
using namespace managertest;

namespace {

// Fixture that joins the panel to a real controller and device list, so a click in a test runs
// through the panel's signals into the list and comes back as changed trees.
class DeviceManagerPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stands in for the question the panel puts before a removal. Each question is kept as
        // title|text, and answer is read at the time of the call, so a test can change it between
        // two clicks.
        panel.setConfirm([this](const QString& title, const QString& text) {
            questions.append(title + "|" + text);
            return answer;
        });
        // The panel announces a disable or a restore by signal, and these two connections let the
        // device list carry them out. The tests that move a device between the two trees depend on
        // them.
        QObject::connect(&panel, &DeviceManagerWidget::disableDevice, &controller.deviceList(),
                         &DeviceList::OnDisableDevice);
        QObject::connect(&panel, &DeviceManagerWidget::restoreDevice, &controller.deviceList(),
                         &DeviceList::OnRestoreDevice);
        panel.show();
        // The isVisible() checks need a window that is really on screen. A fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    // Searches the whole widget tree under the panel by object name. ASSERT_NE cannot be used in a
    // function that returns a value, so a missing child is reported by name and the null pointer
    // is still returned.
    template <typename T> T* child(const char* name) const
    {
        T* found = panel.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTreeWidget* devices() const { return child<QTreeWidget>("treeWidget_Devices"); }
    QTreeWidget* restore() const { return child<QTreeWidget>("treeWidget_Restore"); }
    // Index 0 is the page with the device properties, index 1 the page for adding devices.
    int page() const { return child<QStackedWidget>("stackedWidget")->currentIndex(); }
    bool enabled(const char* name) const { return child<QToolButton>(name)->isEnabled(); }
    QStringList texts(QTreeWidget* tree) const
    {
        QStringList t;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            t << tree->topLevelItem(i)->text(0);
        return t;
    }
    // Null means that the type is not offered at present, which some tests check for. The item is
    // looked up anew on each call, because the set of offered items changes with the device list.
    DeviceTableItem* tableItem(int typeId) const
    {
        for (DeviceTableItem* i : child<DeviceTable>("deviceTable")->items())
            if (i->deviceType().id() == typeId)
                return i;
        return nullptr;
    }

    // The order of these members matters: the families are registered before the controller and
    // the panel are built, and are cleared only after both are destroyed, since members end in
    // reverse order.
    RegisteredPlainFamilies families;
    DeviceController controller;
    DeviceManagerWidget panel{&controller};
    QStringList questions;
    bool answer = true;
};

TEST_F(DeviceManagerPanel, WithoutDevicesTheAddPageShowsAndAddIsDisabled)
{
    panel.selectFirstDevice();
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(enabled("toolButton_AddDevice"));
    EXPECT_FALSE(enabled("toolButton_RemoveAll"));
    EXPECT_FALSE(child<QWidget>("widget_Restore")->isVisible());
    // isHidden() asks for the widget's own hidden state, so this holds whichever page is showing.
    // isVisibleTo(&panel) below asks whether the button would show if the panel did.
    EXPECT_TRUE(child<QToolButton>("toolButton_ScanDevices")->isHidden());
    EXPECT_FALSE(child<QPushButton>("pushButton_Cancel")->isVisibleTo(&panel));
}

TEST_F(DeviceManagerPanel, AddingFromTheTableShowsOnlyTheLastDevicesProperties)
{
    panel.onShowAddDevices();
    ASSERT_EQ(page(), 1);
    tableItem(kZephal)->setChecked(true);
    tableItem(kCalderwyn)->setChecked(true);
    QTest::mouseClick(child<QPushButton>("pushButton_DeviceAdd"), Qt::LeftButton);

    EXPECT_EQ(controller.deviceList().devices().size(), 2u);
    EXPECT_EQ(devices()->topLevelItemCount(), 2);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(enabled("toolButton_AddDevice"));
    // Added in the table's order; only the last one added has its properties shown.
    const DeviceBasePtr first = controller.deviceList().devices().front();
    const DeviceBasePtr last = controller.deviceList().devices().back();
    EXPECT_EQ(panel.currentDevice(), last);
    EXPECT_NE(panel.currentDevice(), first);
    EXPECT_EQ(DeviceManagerWidget::deviceOfItem(devices()->currentItem()), last);
    // Only the Calderwyn family builds a properties panel, named after the device id. The test
    // does not fix the table's order: if Calderwyn came last its panel must exist, and if it came
    // first no panel may have been made for it.
    const DeviceBasePtr calderwyn = first->typeId() == kCalderwyn ? first : last;
    const bool panelShown =
        panel.findChild<QWidget*>(QStringLiteral("panel_%1").arg(calderwyn->getDeviceID())) != nullptr;
    EXPECT_EQ(panelShown, calderwyn == last);
    EXPECT_TRUE(enabled("toolButton_Remove"));

    // The single-instance type is no longer offered.
    panel.onShowAddDevices();
    // One Calderwyn is allowed and one is listed, so its item is gone. Zephal allows eight, so one
    // listed device leaves it on offer.
    EXPECT_EQ(tableItem(kCalderwyn), nullptr);
    EXPECT_NE(tableItem(kZephal), nullptr);
    EXPECT_TRUE(child<QPushButton>("pushButton_Cancel")->isVisibleTo(&panel));
}

TEST_F(DeviceManagerPanel, ADeviceWithoutPanelShowsNoPropertiesAndTabsCanBeOpened)
{
    const DeviceBasePtr zephal = controller.addDevice(kZephal, false);
    const DeviceBasePtr calderwyn = controller.addDevice(kCalderwyn, false);
    // The Zephal family registers no makePanel, so the page has only its label to show.
    panel.onDeviceProperties(zephal);
    auto* label = panel.findChild<QLabel*>(QStringLiteral("label_NoProperties"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "No Properties Available");

    // The last argument names the line edit inside the tab, which the fixture calls by the tab's
    // name with _edit added.
    panel.showDeviceProperties(calderwyn, QStringLiteral("tab_Advanced"), QStringLiteral("tab_Advanced_edit"));
    // The fixture gives its tab widget no object name, so it is found by type, and only below the
    // properties area.
    auto* tabs = child<QWidget>("widget_Properties")->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tab_Advanced");
    // Showing a device's properties also moves the current entry of the tree to that device.
    EXPECT_EQ(DeviceManagerWidget::deviceOfItem(devices()->currentItem()), calderwyn);
}

TEST_F(DeviceManagerPanel, RemovingTheLastDeviceAsksAndSwitchesToTheAddPage)
{
    const DeviceBasePtr zephal = controller.addDevice(kZephal, false);
    panel.selectFirstDevice();
    ASSERT_EQ(panel.currentDevice(), zephal);

    // A refused question leaves the list as it was, but the question has still been recorded.
    answer = false;
    QTest::mouseClick(child<QToolButton>("toolButton_Remove"), Qt::LeftButton);
    EXPECT_EQ(controller.deviceList().devices().size(), 1u);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "Remove Selected Device|Are you sure you want to remove " + zephal->displayName(false) + "?");

    answer = true;
    QTest::mouseClick(child<QToolButton>("toolButton_Remove"), Qt::LeftButton);
    // A device that can be controlled leaves the list altogether. A replayed one, as in the next
    // test, stays listed and is only disabled.
    EXPECT_TRUE(controller.deviceList().devices().empty());
    EXPECT_EQ(devices()->topLevelItemCount(), 0);
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(enabled("toolButton_AddDevice"));
    EXPECT_FALSE(enabled("toolButton_Remove"));
}

TEST_F(DeviceManagerPanel, AReplayedDeviceIsMovedToRemovedDevicesAndRestored)
{
    const DeviceBasePtr live = controller.addDevice(kZephal, false);
    // The second argument makes this a replayed device, which cannot be controlled. That is what
    // turns its removal into a disable.
    const DeviceBasePtr replayed = controller.addDevice(kZephalNav, true);
    ASSERT_FALSE(replayed->canControl());
    // Entries stand in the order the devices were added, so index 1 is the replayed device.
    devices()->setCurrentItem(devices()->topLevelItem(1));
    QTest::mouseClick(child<QToolButton>("toolButton_Remove"), Qt::LeftButton);

    EXPECT_EQ(controller.deviceList().devices().size(), 2u);   // still listed, only disabled
    EXPECT_EQ(texts(devices()), QStringList{live->displayName(false)});
    EXPECT_EQ(texts(restore()), QStringList{replayed->displayName(false)});
    EXPECT_TRUE(child<QWidget>("widget_Restore")->isVisible());

    restore()->setCurrentItem(restore()->topLevelItem(0));
    EXPECT_TRUE(enabled("toolButton_Restore"));
    // With no current entry in the device tree, the last check of this test can pass only if the
    // restore itself selects the device.
    devices()->setCurrentItem(nullptr);
    QTest::mouseClick(child<QToolButton>("toolButton_Restore"), Qt::LeftButton);
    EXPECT_TRUE(replayed->getStatus().isEnabled());
    // The restored device comes back behind the live one, in its former place.
    EXPECT_EQ(texts(devices()), (QStringList{live->displayName(false), replayed->displayName(false)}));
    EXPECT_EQ(restore()->topLevelItemCount(), 0);
    EXPECT_FALSE(child<QWidget>("widget_Restore")->isVisible());
    EXPECT_EQ(DeviceManagerWidget::deviceOfItem(devices()->currentItem()), replayed);
}

TEST_F(DeviceManagerPanel, HiddenDevicesAndDisabledAuxiliaryCompassesStayOutOfBothTrees)
{
    controller.addDevice(kSlaveHead, false);
    const DeviceBasePtr compass = controller.addDevice(kAuxCompass, false);
    // Two devices were added but only the compass has an entry; the slave head is left out of the
    // device tree.
    EXPECT_EQ(texts(devices()), QStringList{compass->displayName(false)});
    // Disabling the compass takes its entry away without giving it one among the removed devices.
    // Only the rebuild below lists it there, so the two ways of updating the trees differ for this
    // type.
    controller.deviceList().OnDisableDevice(compass);
    EXPECT_EQ(devices()->topLevelItemCount(), 0);
    EXPECT_EQ(restore()->topLevelItemCount(), 0);
    panel.rebuildDeviceTrees();
    EXPECT_EQ(devices()->topLevelItemCount(), 0);
    EXPECT_EQ(restore()->topLevelItemCount(), 1);   // a rebuild lists every disabled device
}

TEST_F(DeviceManagerPanel, EntriesFollowTheDevicesLabelAndId)
{
    const DeviceBasePtr zephal = controller.addDevice(kZephal, false);
    // The same entry is read after every change, so the panel must update it in place. Replacing
    // the item would leave this pointer dangling.
    QTreeWidgetItem* entry = devices()->topLevelItem(0);
    zephal->setLabel(QStringLiteral("Port side"));
    EXPECT_EQ(entry->text(0), "Port side");
    EXPECT_EQ(entry->toolTip(0), "Port side");
    zephal->setDeviceID(zephal->getDeviceID() + 3);
    EXPECT_EQ(entry->text(0), zephal->displayName(false));
}

TEST_F(DeviceManagerPanel, RemoveAllAsksThenClearsTheControllableDevices)
{
    controller.addDevice(kZephal, false);
    controller.addDevice(kCalderwyn, false);
    controller.addDevice(kZephalNav, true);
    panel.selectFirstDevice();
    QTest::mouseClick(child<QToolButton>("toolButton_RemoveAll"), Qt::LeftButton);
    ASSERT_EQ(questions, QStringList{"Remove All Devices|Are you sure you want to remove all devices?"});
    // Of three devices the two controllable ones leave the list. The replayed one stays listed but
    // disabled, so the device tree is empty and the restore tree has one entry. A single question
    // covers them all.
    EXPECT_EQ(controller.deviceList().devices().size(), 1u);
    EXPECT_EQ(devices()->topLevelItemCount(), 0);
    EXPECT_EQ(restore()->topLevelItemCount(), 1);
}

TEST_F(DeviceManagerPanel, ScreenshotOfThePanelIsKept)
{
    controller.addDevice(kZephal, false);
    controller.addDevice(kCalderwyn, false);
    // Disabled as soon as it is added, so that the picture shows the restore tree filled as well.
    controller.deviceList().OnDisableDevice(controller.addDevice(kZephalNav, true));
    panel.selectFirstDevice();
    QCoreApplication::processEvents();   // the properties page shows its new widget on the next turn
    auto* label = panel.findChild<QLabel*>(QStringLiteral("label_NoProperties"));
    ASSERT_NE(label, nullptr);
    // The first device is a Zephal, which has no properties panel, so the label must be the
    // visible part of the page.
    EXPECT_TRUE(label->isVisible());
    const QImage shot = panel.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // A grab is measured in device pixels and the widget in logical ones: a panel of 800 by 600 at
    // a ratio of 2 gives an image of 1600 by 1200.
    EXPECT_EQ(shot.size(), panel.size() * panel.devicePixelRatioF());
    const QString path = artefactPath(QStringLiteral("device-manager-panel.png"));
    ASSERT_TRUE(shot.save(path));
    // Reading the file back shows that it holds a picture that can be decoded, not merely that
    // save() returned true.
    EXPECT_FALSE(QImage(path).isNull());
}

} // namespace
