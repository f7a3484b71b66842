// A 360-degree sonar's group listed after its head, in the window's grid: the
// head's sonar view takes the group's overlays over its picture (the toolbar
// floating there serves the group as well), where a view of another sonar
// does not.

#include "devices/lumora/views/DeviceSonarWidget.h"

#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/DeviceController.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "views/DeviceListViewSource.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace views {
namespace {

// Runs a live device list and grid, and checks that a group added after two sonars reaches the
// overlays of one sonar's frame and not the other's. The fixture joins controller, list source and
// grid; the test opens both sonar views through it, adds the group, then questions the views and
// their frames. The two helpers read a frame's overlays, one counting those that list a device,
// the other looking for a toolbar among them. Views and overlays may appear only as events are
// processed, so the checks for their presence poll with a time limit.
int overlaysListing(const ViewFrame* frame, const gui::DeviceBasePtr& device)
{
    int n = 0;
    for (ViewWidget* overlay : frame->getOverlays())
        n += overlay && overlay->devices().contains(device) ? 1 : 0;
    return n;
}

// Needs no null test of its own: qobject_cast gives null for a null overlay as well as for one of
// another class, and the && then stops before devices() is called.
bool toolBarLists(const ViewFrame* frame, const gui::DeviceBasePtr& device)
{
    for (ViewWidget* overlay : frame->getOverlays())
        if (qobject_cast<gui::LumoraToolBar*>(overlay) && overlay->devices().contains(device))
            return true;
    return false;
}

class SonarGroupInGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::registerFrameworkFamilies();
        gui::registerLumoraToolBar();
        controller = std::make_unique<gui::DeviceController>();
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<ViewController>();
        grid->connectDeviceController(source);
        grid->resize(1000, 600);
        grid->show();
        // A failure here returns from SetUp; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override
    {
        // Goes in the reverse order of SetUp: the source was made from *controller, so the
        // controller must outlive it, and the families are cleared last.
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
        // Each poll stores its lookup in view, so after the wait view holds the sonar view, or
        // null if 10 seconds passed without one.
        QTest::qWaitFor([&] { return (view = qobject_cast<DeviceSonarWidget*>(grid->findDeviceView(device))); },
                        10000);
        return view;
    }

    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<ViewController> grid;
};

TEST_F(SonarGroupInGrid, TheGroupListedLaterBringsItsOverlaysToItsHeadsViewOnly)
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
    // With one shared frame, the toolbar expected for the head and the zero overlays expected for
    // the other sonar would contradict each other.
    ASSERT_NE(headFrame, otherFrame);

    const gui::DeviceBasePtr group = controller->deviceList().addDevice(gui::TypeLumoraGroup, false);
    ASSERT_TRUE(group);
    EXPECT_TRUE(headView->hostsOverlaysOf(group));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolBarLists(headFrame, group); }, 10000))
        << "the toolbar over the head's view does not serve the group";
    EXPECT_FALSE(otherView->hostsOverlaysOf(group)) << "the other sonar is none of the group's heads";
    // Read after the wait on the head's frame, so the group's overlays have had time to appear;
    // asked straight after addDevice, a count of 0 would prove little.
    EXPECT_EQ(overlaysListing(otherFrame, group), 0);
    EXPECT_FALSE(headView->hostsOverlaysOf(head)) << "a head is no group";
}

} // namespace
} // namespace views
