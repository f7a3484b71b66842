// Sonar views in the window's grid. A 360-degree sonar's group listed after
// its head: the head's sonar view takes the group's overlays over its picture
// (the toolbar and the range and gain controls floating there serve the group
// as well), where a view of another sonar does not. A sonar's icon dropped in
// the middle of another sonar's view: the view draws it as well, unless it
// shows a sonar of the dual-frequency display, which keeps its view to itself,
// or draws the sonar already; the view is asked again at the drop, since its
// answer may change while the icon is dragged over it.

#include "devices/lumora/views/DeviceSonarWidget.h"

#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceDragData.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "views/DeviceListViewSource.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/overlays/LumoraControls.h"
#include "views/overlays/OverlayViews.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace views {
namespace {

int overlaysListing(const ViewFrame* frame, const gui::DeviceBasePtr& device)
{
    int n = 0;
    for (ViewWidget* overlay : frame->getOverlays())
        n += overlay && overlay->devices().contains(device) ? 1 : 0;
    return n;
}

bool toolBarLists(const ViewFrame* frame, const gui::DeviceBasePtr& device)
{
    for (ViewWidget* overlay : frame->getOverlays())
        if (qobject_cast<gui::LumoraToolBar*>(overlay) && overlay->devices().contains(device))
            return true;
    return false;
}

bool controlsList(const ViewFrame* frame, const gui::DeviceBasePtr& device)
{
    for (ViewWidget* overlay : frame->getOverlays())
        if (qobject_cast<LumoraControls*>(overlay) && overlay->devices().contains(device))
            return true;
    return false;
}

int controlsCount(const ViewFrame* frame)
{
    int n = 0;
    for (ViewWidget* overlay : frame->getOverlays())
        n += qobject_cast<LumoraControls*>(overlay) ? 1 : 0;
    return n;
}

// Drags the icon over the frame to the point; answers whether the frame takes it there.
bool dragIconOver(ViewFrame* frame, const QMimeData& icon, const QPoint& point)
{
    QDragEnterEvent enter(point, Qt::CopyAction, &icon, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &icon, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    return move.isAccepted();
}

void dropIconAt(ViewFrame* frame, const QMimeData& icon, const QPoint& point)
{
    QDropEvent dropped(point, Qt::CopyAction, &icon, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &dropped);
}

// Drags the icon over the frame and drops it at the point.
void dropIcon(ViewFrame* frame, const QMimeData& icon, const QPoint& point)
{
    dragIconOver(frame, icon, point);
    dropIconAt(frame, icon, point);
}

class SonarViewsInGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::registerFrameworkFamilies();
        gui::registerLumoraToolBar();
        registerOverlayViews();
        controller = std::make_unique<gui::DeviceController>();
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<ViewController>();
        grid->connectDeviceController(source);
        grid->resize(1000, 600);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override
    {
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        controller.reset();
        gui::clearDeviceFamilies();
    }

    // Lists a device of the type and waits for its sonar view in the grid.
    DeviceSonarWidget* listWithView(int type, gui::DeviceBasePtr& device)
    {
        device = controller->deviceList().addDevice(type, false);
        if (!device)
            return nullptr;
        DeviceSonarWidget* view = nullptr;
        if (!QTest::qWaitFor([&] { return (view = qobject_cast<DeviceSonarWidget*>(grid->findDeviceView(device))); },
                             10000))
            return nullptr;
        return view;
    }

    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<ViewController> grid;
};

TEST_F(SonarViewsInGrid, TheGroupListedLaterBringsItsOverlaysToItsHeadsViewOnly)
{
    gui::DeviceBasePtr head, other;
    DeviceSonarWidget* headView = listWithView(gui::TypeLumoraSlave, head);
    ASSERT_NE(headView, nullptr) << "the head's sonar view did not open";
    DeviceSonarWidget* otherView = listWithView(11, other);
    ASSERT_NE(otherView, nullptr) << "the other sonar's view did not open";
    ViewFrame* headFrame = ViewWidget::getViewFrame(headView);
    ViewFrame* otherFrame = ViewWidget::getViewFrame(otherView);
    ASSERT_NE(headFrame, nullptr);
    ASSERT_NE(otherFrame, nullptr);
    ASSERT_NE(headFrame, otherFrame);

    const gui::DeviceBasePtr group = controller->deviceList().addDevice(gui::TypeLumoraGroup, false);
    ASSERT_TRUE(group);
    EXPECT_TRUE(headView->hostsOverlaysOf(group));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolBarLists(headFrame, group); }, 10000))
        << "the toolbar over the head's view does not serve the group";
    EXPECT_TRUE(controlsList(headFrame, group)) << "the range and gain controls over the head's view do not serve the group";
    EXPECT_TRUE(controlsList(headFrame, head));
    EXPECT_EQ(controlsCount(headFrame), 1) << "the group shares the head's controls";
    EXPECT_FALSE(otherView->hostsOverlaysOf(group)) << "the other sonar is none of the group's heads";
    EXPECT_EQ(overlaysListing(otherFrame, group), 0);
    EXPECT_FALSE(headView->hostsOverlaysOf(head)) << "a head is no group";
}

TEST_F(SonarViewsInGrid, ASonarDroppedOnAnotherSonarsViewIsDrawnThereUnlessThatSonarKeepsItsViewToItself)
{
    struct Case {
        int hostType;
        bool takes;
    };
    // 64 shows its two frequencies side by side; 14 has no such display.
    const Case cases[] = {{14, true}, {64, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostType);
        gui::DeviceBasePtr host, dropped;
        DeviceSonarWidget* hostView = listWithView(c.hostType, host);
        ASSERT_NE(hostView, nullptr);
        ASSERT_NE(listWithView(11, dropped), nullptr);
        ViewFrame* frame = ViewWidget::getViewFrame(hostView);
        ASSERT_NE(frame, nullptr);
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        EXPECT_EQ(hostView->acceptsDevice(dropped), c.takes);
        const std::unique_ptr<QMimeData> icon = gui::makeDeviceDragData(11, int(dropped->getDeviceID()));
        dropIcon(frame, *icon, hostView->mapTo(frame, hostView->rect().center()));
        EXPECT_EQ(hostView->devices().contains(dropped), c.takes);
        EXPECT_TRUE(hostView->devices().contains(host)) << "the view keeps its own sonar";
        controller->deviceList().removeDevice(dropped);
        controller->deviceList().removeDevice(host);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->findDeviceView(host) && !grid->findDeviceView(dropped); }, 10000))
            << "the views go with their sonars";
    }
}

TEST_F(SonarViewsInGrid, AViewThatStopsTakingASonarWhileItsIconIsDraggedOverItRefusesItAtTheDrop)
{
    // What reaches the view while the icon is over it: the dragged sonar
    // itself, or a sonar that keeps the view to itself (64).
    const bool cases[] = {true, false};
    for (const bool draggedSonarArrives : cases) {
        SCOPED_TRACE(draggedSonarArrives ? "the dragged sonar" : "a sonar keeping the view to itself");
        gui::DeviceBasePtr host, dropped, keeper;
        DeviceSonarWidget* hostView = listWithView(14, host);
        ASSERT_NE(hostView, nullptr);
        ASSERT_NE(listWithView(11, dropped), nullptr);
        ASSERT_NE(listWithView(64, keeper), nullptr);
        ViewFrame* frame = ViewWidget::getViewFrame(hostView);
        ASSERT_NE(frame, nullptr);
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        const std::unique_ptr<QMimeData> icon = gui::makeDeviceDragData(11, int(dropped->getDeviceID()));
        const QPoint centre = hostView->mapTo(frame, hostView->rect().center());
        ASSERT_TRUE(dragIconOver(frame, *icon, centre)) << "the view takes the sonar when the drag comes in";

        // The route the 3-D scene's panel draws a device in a view by.
        grid->onAddDevicePtrToView(draggedSonarArrives ? dropped : keeper, frame);
        ASSERT_FALSE(hostView->acceptsDevice(dropped));
        dropIconAt(frame, *icon, centre);
        EXPECT_EQ(hostView->devices().count(dropped), draggedSonarArrives ? 1 : 0)
            << "the view drew the sonar although it no longer took it";
        EXPECT_EQ(overlaysListing(frame, dropped), 0) << "the refused sonar brought its overlays";

        for (const gui::DeviceBasePtr& device : {dropped, keeper, host})
            controller->deviceList().removeDevice(device);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !grid->findDeviceView(host) && !grid->findDeviceView(dropped) && !grid->findDeviceView(keeper); },
            10000))
            << "the views go with their sonars";
    }
}

} // namespace
} // namespace views
