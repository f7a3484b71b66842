// The window's device carousel beside its view grid: the tile of the device
// whose view is selected carries the selection mark, a tile offers Remove View
// while the grid shows the device and Add View once it does not, and an
// auxiliary compass that is its imaging sonar's AHRS unit cannot be removed
// from its tile nor from the device manager.
#include "mainwindow/MainWindow.h"
#include "views/ViewFrame.h"

#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "framework/base/DeviceFactory.h"
#include "framework/manager/CarouselWidget.h"
#include "framework/manager/DeviceCarouselItem.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTreeItem.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "mainwindow/startup/ProjectRecordTypes.h"
#include "mainwindow/tests/ShownWindowTest.h"
#include "views/ViewController.h"
#include "views/ViewWidget.h"

#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Drives a shown window through synthetic clicks and menu actions, then reads the result back from
// the widgets. Both tests add devices first, look each tile up afresh through tileOf, and build
// its context menu at the moment of the check, because tiles and menus reflect the state they were
// made in. The second test goes on to the device manager, where the same removal rule must hold
// for a tool button.
class CarouselInTheWindow : public guitest::ShownWindowTest {
protected:
    // The tile the carousel shows now for the device (earlier tiles wait for deletion, hidden).
    gui::DeviceCarouselItem* tileOf(const gui::DeviceBasePtr& device) const
    {
        auto* carousel = window->findChild<gui::CarouselWidget*>();
        if (!carousel)
            return nullptr;
        // Visibility is asked relative to the carousel, so a tile still counts when the carousel
        // itself or a parent of it is hidden; only a tile hidden in its own right is passed over.
        for (gui::DeviceCarouselItem* tile : carousel->findChildren<gui::DeviceCarouselItem*>())
            if (tile->device() == device && tile->isVisibleTo(carousel))
                return tile;
        return nullptr;
    }

    static bool marked(gui::DeviceCarouselItem* tile)
    {
        // A tile without this label counts as unmarked. The first test still notices a missing
        // label, since it expects each of its two tiles to be marked once.
        const auto* mark = tile->findChild<QLabel*>(QStringLiteral("label_Selected"));
        return mark && mark->isVisibleTo(tile);
    }

    static QAction* entry(QMenu* menu, const QString& text)
    {
        // Matches the whole text exactly and looks only at the menu's own level, not into
        // submenus; null means the entry is not offered.
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

};

TEST_F(CarouselInTheWindow, TheSelectedViewsTileIsMarkedAndOffersRemoveViewThenAddView)
{
    const gui::DeviceBasePtr gps = add(34, 1);
    const gui::DeviceBasePtr sonar = add(41, 300);
    views::ViewController* grid = window->viewController();
    grid->onAddDevicePtrView(gps);
    grid->onAddDevicePtrView(sonar);
    views::ViewWidget* gpsView = grid->findDeviceView(gps);
    views::ViewWidget* sonarView = grid->findDeviceView(sonar);
    ASSERT_TRUE(gpsView && sonarView);

    // Two passes show that the mark moves: with gpsView clicked the expected marks are gps true
    // and sonar false, with sonarView clicked the reverse.
    for (views::ViewWidget* clicked : {gpsView, sonarView}) {
        QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, clicked->rect().center());
        ASSERT_EQ(grid->selectedView(), clicked);
        ASSERT_TRUE(tileOf(gps) && tileOf(sonar));
        EXPECT_EQ(marked(tileOf(gps)), clicked == gpsView);
        EXPECT_EQ(marked(tileOf(sonar)), clicked == sonarView);
    }

    // The sonar's view is the selected one by now, so Remove View on the gps tile depends on the
    // grid holding its view, not on selection.
    std::unique_ptr<QMenu> menu(tileOf(gps)->buildContextMenu());
    QAction* removeView = entry(menu.get(), "Remove View");
    ASSERT_NE(removeView, nullptr);
    EXPECT_EQ(entry(menu.get(), "Add View"), nullptr);
    removeView->trigger();
    // Waits up to five seconds, so the view may also go in a later turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->findDeviceView(gps) == nullptr; }, 5000));
    menu.reset(tileOf(gps)->buildContextMenu());
    EXPECT_NE(entry(menu.get(), "Add View"), nullptr);
    EXPECT_EQ(entry(menu.get(), "Remove View"), nullptr);
}

TEST_F(CarouselInTheWindow, AnAhrsCompassOnAnImagingSonarsPortIsNotRemovable)
{
    const gui::DeviceBasePtr sonar = add(14, 7);
    const gui::DeviceBasePtr device = add(39, 1);
    auto* compass = dynamic_cast<gui::DeviceAuxCompass*>(device.get());
    ASSERT_NE(compass, nullptr);
    compass->DeviceAux::setParent(sonar);
    compass->setPortIndex(0);

    // Builds a new menu per call to see the current state; a missing entry and a disabled one both
    // give false.
    const auto removeOffered = [&] {
        std::unique_ptr<QMenu> menu(tileOf(device)->buildContextMenu());
        QAction* remove = entry(menu.get(), "Remove");
        return remove && remove->isEnabled();
    };
    ASSERT_NE(tileOf(device), nullptr);
    // The baseline: parent and port alone do not block removal, so the later refusal comes from
    // the record.
    EXPECT_TRUE(removeOffered()) << "a plain compass on the port";

    VQF::CompassDataRecord record;
    record.statusFlags = gui::DeviceCompass::FromAhrs;
    compass->processGenericData(&record);
    ASSERT_TRUE(compass->ahrsActive());
    EXPECT_FALSE(removeOffered());
    sonar->getStatus().onSetEnabled(false);
    EXPECT_TRUE(removeOffered()) << "its sonar is disabled";
    // Enabled again because the device manager check below expects the compass to be blocked.
    sonar->getStatus().onSetEnabled(true);

    window->showDeviceManager(device, QString(), QString());
    gui::DeviceManagerWidget* manager = window->deviceManager();
    ASSERT_NE(manager, nullptr);
    auto* remove = manager->findChild<QToolButton*>(QStringLiteral("toolButton_Remove"));
    ASSERT_NE(remove, nullptr);
    auto* tree = manager->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Devices"));
    ASSERT_NE(tree, nullptr);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        // The button is read after each row becomes current: enabled for the sonar, disabled for
        // the compass.
        tree->setCurrentItem(tree->topLevelItem(i));
        auto* item = dynamic_cast<gui::DeviceTreeItem*>(tree->topLevelItem(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(remove->isEnabled(), item->device() != device) << item->text(0).toStdString();
    }
}

} // namespace
