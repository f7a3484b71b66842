// The add-device table: offered types, category filter, what Add and a double-click report.

#include "ManagerFixture.h"

#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableGroup.h"
#include "framework/manager/DeviceTableItem.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Lets a QVariant hold a DeviceType, which the signal spies below need to hand the argument back.
// The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(gui::DeviceType)

using namespace gui;
using namespace managertest;

namespace {

// Fixture with the table alone on a real controller. No slot is connected to the table's signals,
// so Add and a double-click are judged by what they emit and no device is created by them.
class AddDeviceTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QSignalSpy copies signal arguments by their run-time type, so the type must be
        // registered before a spy is made.
        qRegisterMetaType<gui::DeviceType>();
        table.setController(&controller);
        table.show();
    }
    DeviceTableItem* item(int typeId) const
    {
        for (DeviceTableItem* i : table.items())
            if (i->deviceType().id() == typeId)
                return i;
        return nullptr;
    }
    QPushButton* addButton() const { return table.findChild<QPushButton*>(QStringLiteral("pushButton_DeviceAdd")); }

    RegisteredPlainFamilies families;
    DeviceController controller;
    DeviceTable table;
};

TEST_F(AddDeviceTable, ASingleInstanceTypeLeavesTheTableWhileListedEvenDisabled)
{
    ASSERT_NE(item(kCalderwyn), nullptr);
    ASSERT_NE(item(kZephal), nullptr);
    const DeviceBasePtr calderwyn = controller.addDevice(kCalderwyn, false);
    controller.addDevice(kZephal, false);
    // Hiding and showing the table makes it build its items again from the current device list.
    table.hide();
    table.show();
    EXPECT_EQ(item(kCalderwyn), nullptr);
    EXPECT_NE(item(kZephal), nullptr);   // eight allowed

    // A disabled device is still in the list and so still counts against the limit of one. Only
    // its removal brings the type back.
    controller.deviceList().OnDisableDevice(calderwyn);
    table.hide();
    table.show();
    EXPECT_EQ(item(kCalderwyn), nullptr);

    controller.OnRemoveDevice(calderwyn);   // visible table rebuilds at once
    EXPECT_NE(item(kCalderwyn), nullptr);
}

TEST_F(AddDeviceTable, CategoryComboShowsOneBoxOrAll)
{
    auto* combo = table.findChild<QComboBox*>(QStringLiteral("deviceTypeCombo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(0), "All");
    const QList<DeviceTableGroup*> groups = table.findChildren<DeviceTableGroup*>();
    // With fewer than two groups the filter would have nothing to hide and the loop below would
    // prove little.
    ASSERT_GE(groups.size(), 2);
    const int mechanical = combo->findText(QStringLiteral("Mechanical Sonar"));
    // findText() gives -1 for a missing text, and 0 is the entry for all, so only an index above 0
    // is a category.
    ASSERT_GT(mechanical, 0);
    combo->setCurrentIndex(mechanical);
    // The comparison works both ways: the chosen group must be visible and each other group
    // hidden.
    for (DeviceTableGroup* g : groups)
        EXPECT_EQ(g->isVisible(), g->title() == "Mechanical Sonar") << g->title().toStdString();
    combo->setCurrentIndex(0);
    for (DeviceTableGroup* g : groups)
        EXPECT_TRUE(g->isVisible()) << g->title().toStdString();
}

TEST_F(AddDeviceTable, AddReportsEveryCheckedTypeAndOnlyTheLastShowsProperties)
{
    QSignalSpy added(&table, &DeviceTable::addDevice);
    QSignalSpy closed(&table, &DeviceTable::closeWidget);
    EXPECT_FALSE(addButton()->isEnabled());
    item(kZephal)->setChecked(true);
    EXPECT_TRUE(addButton()->isEnabled());
    item(kZephal)->setChecked(false);
    EXPECT_FALSE(addButton()->isEnabled());
    for (int type : {kCalderwyn, kZephal, kZephalNav})
        item(type)->setChecked(true);
    QTest::mouseClick(addButton(), Qt::LeftButton);

    ASSERT_EQ(added.count(), 3);
    std::vector<int> types;
    for (int i = 0; i < 3; ++i) {
        types.push_back(added.at(i).at(0).value<DeviceType>().id());
        // The second argument tells whether the new device's properties are to be shown. It is
        // true for the third signal only, so adding several types opens one properties page.
        EXPECT_EQ(added.at(i).at(1).toBool(), i == 2);
    }
    std::vector<int> expected = {kCalderwyn, kZephal, kZephalNav};
    // The order of the signals is not part of this check, so the types are sorted to match the
    // ascending expected list.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, expected);
    // The table asks to be closed once for the whole batch, not once for each type.
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(AddDeviceTable, DoubleClickAddsAtOnceAndLeavesTheItemUnchecked)
{
    QSignalSpy added(&table, &DeviceTable::addDevice);
    QSignalSpy closed(&table, &DeviceTable::closeWidget);
    DeviceTableItem* zephal = item(kZephal);
    // Checked beforehand, so the last line of the test shows that the double-click clears the mark
    // and does not just leave an unchecked item alone.
    zephal->setChecked(true);
    QTest::mouseDClick(zephal->button(), Qt::LeftButton);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).value<DeviceType>().id(), kZephal);
    // A single addition is also the last one, so its properties are shown.
    EXPECT_TRUE(added.at(0).at(1).toBool());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(zephal->isChecked());
}

TEST(DeviceTableItemColours, BaseColourTurnsTheHueAndLightens)
{
    // The hue goes back by 15 degrees and the colour is then lightened to 125 percent: 100 becomes
    // 85, while 10 passes below zero and wraps to 355. Grey has no hue to turn, so it is only
    // lightened, from 128 to 160 in each channel.
    struct Case {
        QColor background;
        QColor expected;
    } cases[] = {
        {QColor::fromHsl(100, 120, 100), QColor::fromHsl(85, 120, 100).lighter(125)},
        {QColor::fromHsl(10, 200, 80), QColor::fromHsl(355, 200, 80).lighter(125)},
        {QColor(128, 128, 128), QColor(128, 128, 128).lighter(125)},
    };
    for (const Case& c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, c.background);
        // name() reduces both colours to eight bits per channel, so differences in colour model or
        // fine rounding do not count.
        EXPECT_EQ(DeviceTableItem::baseColour(palette).name(), c.expected.name()) << c.background.name().toStdString();
    }
}

} // namespace
