// The device manager shown in the main overlay, as the main window shows it:
// in a large window the panel takes the room its page needs (the device's
// panel wholly inside the visible area, every tab in sight); in a small one it
// shrinks, scrolls, and the page's tab bar shows its scroll arrows. Going
// from device to device by clicks in its tree, whatever their pages' widths,
// leaves its Add and Remove buttons where they were.
#include "mainwindow/widget/MainOverlay.h"
#include "mainwindow/widget/OverlayDialog.h"

#include "WidgetArtefacts.h"

#include "application/testsupport/SettingsSandbox.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceManagerWidget.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mainwindow {
namespace {

constexpr int kWithPanel = 7;
constexpr int kPageWidth = 560;

// A family whose panel is as wide as an imaging sonar's and has as many tabs.
class WideFamily {
public:
    WideFamily()
    {
        gui::DeviceFamily family;
        family.makeDevice = [](const gui::DeviceType& r) { return std::make_shared<gui::DeviceBase>(r); };
        family.makePanel = [](const gui::DeviceBasePtr&, QWidget* parent) -> QWidget* {
            auto* panel = new QWidget(parent);
            panel->setObjectName(QStringLiteral("panel_Wide"));
            auto* tabs = new QTabWidget(panel);
            for (const char* name : {"General", "Sonar", "Serial Ports", "Display", "Position", "Target Tracking",
                                     "Engineering", "Diagnostics"}) {
                auto* page = new QWidget();
                auto* row = new QLabel(QStringLiteral("settings of %1").arg(QLatin1String(name)), page);
                row->setMinimumWidth(kPageWidth - 40);
                new QVBoxLayout(page);
                page->layout()->addWidget(row);
                tabs->addTab(page, QLatin1String(name));
            }
            new QVBoxLayout(panel);
            panel->layout()->addWidget(tabs);
            return panel;
        };
        gui::registerDeviceFamily({kWithPanel}, family);
    }
    ~WideFamily() { gui::clearDeviceFamilies(); }
};

class ManagerInOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        overlay.resize(1600, 1000);
        overlay.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
        manager = new gui::DeviceManagerWidget(&controller);
        manager->hide();
        device = controller.addDevice(kWithPanel, false);
        manager->showDeviceProperties(device, QString(), QString());
        overlay.setOverlay(manager);
        settle();
        tabs = manager->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
    }
    void TearDown() override { overlay.closeOverlay(); }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            overlay.findChild<QWidget*>("widget_Overlays")->layout()->activate();
        }
    }
    // The part of `w` the scroll area's viewport shows, in the viewport.
    QRect visibleRect(QWidget* w) const
    {
        QWidget* viewport = manager->findChild<QScrollArea*>("scrollArea_Main")->viewport();
        const QRect inViewport(w->mapTo(viewport, QPoint(0, 0)), w->size());
        return inViewport.intersected(viewport->rect());
    }
    bool tabsInSight() const
    {
        QTabBar* bar = tabs->tabBar();
        const QRect shown = visibleRect(bar).translated(-bar->mapTo(manager->findChild<QScrollArea*>(
                                                                          "scrollArea_Main")->viewport(),
                                                                      QPoint(0, 0)));
        for (int i = 0; i < bar->count(); ++i)
            if (!shown.contains(bar->tabRect(i)))
                return false;
        return true;
    }
    bool scrollArrowsShown() const
    {
        for (QToolButton* arrow : tabs->tabBar()->findChildren<QToolButton*>())
            if (arrow->isVisible())
                return true;
        return false;
    }

    apptest::SettingsSandbox settings;
    WideFamily family;
    gui::DeviceController controller;
    MainOverlay overlay;
    gui::DeviceManagerWidget* manager = nullptr;
    gui::DeviceBasePtr device;
    QTabWidget* tabs = nullptr;
};

TEST_F(ManagerInOverlay, InALargeWindowThePanelGrowsToShowTheWholePageAndEveryTab)
{
    EXPECT_GE(manager->width(), 670);
    EXPECT_GE(manager->height(), 608);
    QWidget* page = manager->findChild<QWidget*>("panel_Wide");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(visibleRect(page).size(), page->size()) << "the device's panel is not cut";
    EXPECT_GE(page->width(), kPageWidth - 40);
    EXPECT_TRUE(tabsInSight());
    EXPECT_FALSE(scrollArrowsShown()) << "no arrows where every tab fits";
    auto* tree = manager->findChild<QTreeWidget*>("treeWidget_Devices");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    const QString name = tree->topLevelItem(0)->text(0);
    EXPECT_GE(tree->visualItemRect(tree->topLevelItem(0)).width(), tree->fontMetrics().horizontalAdvance(name))
        << "the device's name is not cut";
}

TEST_F(ManagerInOverlay, InASmallWindowThePanelShrinksAndEveryTabStaysReachable)
{
    const QSize large = manager->size();
    overlay.resize(640, 420);
    settle();
    EXPECT_LT(manager->width(), large.width());
    EXPECT_LT(manager->height(), large.height());
    EXPECT_LE(manager->geometry().right(), overlay.width()) << "the panel stays inside the window";
    // Every tab is either in sight or reachable through the bar's arrows.
    EXPECT_TRUE(tabsInSight() || scrollArrowsShown());
    auto* scroll = manager->findChild<QScrollArea*>("scrollArea_Main");
    QTabBar* bar = tabs->tabBar();
    const bool barCut = visibleRect(bar).width() < bar->width();
    EXPECT_TRUE(!barCut || scroll->horizontalScrollBar()->isVisible()) << "a cut page scrolls sideways";
    overlay.resize(1600, 1000);
    settle();
    EXPECT_EQ(manager->size(), large) << "it grows again with the window";
}

// Families whose panels are narrower than the imaging sonar's, each a page of one width.
constexpr int kNarrowType = 34;
constexpr int kMiddleType = 58;
constexpr int kNarrowWidth = 300;
constexpr int kMiddleWidth = 430;

class PagesOfWidths {
public:
    PagesOfWidths()
    {
        for (const auto& [type, width] : {std::pair<int, int>{kNarrowType, kNarrowWidth}, {kMiddleType, kMiddleWidth}}) {
            gui::DeviceFamily family;
            family.makeDevice = [](const gui::DeviceType& r) { return std::make_shared<gui::DeviceBase>(r); };
            family.makePanel = [width = width](const gui::DeviceBasePtr&, QWidget* parent) -> QWidget* {
                auto* panel = new QWidget(parent);
                panel->setObjectName(QStringLiteral("panel_%1").arg(width));
                auto* row = new QLabel(QStringLiteral("a page %1 pixels wide").arg(width), panel);
                row->setMinimumWidth(width);
                new QVBoxLayout(panel);
                panel->layout()->addWidget(row);
                return panel;
            };
            gui::registerDeviceFamily({type}, family);
        }
    }
};

TEST_F(ManagerInOverlay, GoingFromDeviceToDeviceLeavesAddAndRemoveWhereTheyWere)
{
    PagesOfWidths pages;
    // The wide one is listed first, the narrow ones after it, as a project lists them.
    controller.addDevice(kNarrowType, false);
    controller.addDevice(kMiddleType, false);
    settle();
    auto* tree = manager->findChild<QTreeWidget*>("treeWidget_Devices");
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QToolButton* add = manager->findChild<QToolButton*>("toolButton_AddDevice");
    QToolButton* remove = manager->findChild<QToolButton*>("toolButton_Remove");
    ASSERT_TRUE(add && remove);
    struct Seen {
        QPoint add, remove;
        int width;
    };
    std::vector<Seen> seen;
    // Narrow, wide, middle, narrow again, then the wide one once more.
    for (const int row : {1, 0, 2, 1, 0}) {
        QTreeWidgetItem* entry = tree->topLevelItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager->currentDevice() == gui::DeviceManagerWidget::deviceOfItem(entry); }));
        settle();
        test::saveScreenshot(&overlay, QStringLiteral("manager-row-%1-of-%2").arg(seen.size()).arg(row));
        seen.push_back({add->mapToGlobal(add->rect().center()), remove->mapToGlobal(remove->rect().center()),
                        manager->width()});
        // Every page wholly in sight in a window this large.
        QWidget* page = manager->findChild<QWidget*>("widget_Properties");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(visibleRect(page).width(), page->width()) << "row " << row;
    }
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].add, seen[0].add) << "Add moved at step " << i << " (width " << seen[0].width << " to "
                                            << seen[i].width << ")";
        EXPECT_EQ(seen[i].remove, seen[0].remove) << "Remove moved at step " << i;
    }
    // Where Remove was seen first, a click still finds Remove.
    EXPECT_EQ(QApplication::widgetAt(seen[0].remove), remove);
}

} // namespace
} // namespace mainwindow
