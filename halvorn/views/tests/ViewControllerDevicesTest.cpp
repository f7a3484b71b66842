// The view grid following a device list: devices listed, restored, disabled
// and removed through a fake source that stands for the program's device
// controller, with fake views for every type (charts and 3-D scenes among
// them) and the imaging sonar's toolbar as the one overlay class.
#include "views/ViewController.h"
#include "views/ViewDeviceSource.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include "framework/base/DeviceFactory.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace views {
namespace {

// Each test drives a real ViewController from a fake device source and then reads the grid, the
// overlays and the selection. Devices reach the grid in two ways: add() lists and announces them,
// while writing to the list directly leaves the grid unaware until a layout is loaded or a view is
// requested. The default views come from the device family registered in SetUp, the toolbar and
// status bar from widget names registered there. Removed frames and emptied overlays may wait for
// a deferred delete, so tests that need them gone run those deletes first. Two parametrised suites
// cover which chart or scene shows a sonar's overlays.
constexpr int sonarType = 15;
constexpr int groupType = 47;
constexpr int slaveHeadType = 50;
constexpr int cameraType = 36;   // a view of its own, never an overlay
constexpr int compassType = 33;
constexpr int chartType = 48;
constexpr int sceneType = 57;
constexpr int positioningType = 24;   // its status bar needs live data
const char* const viewName = "fake_view";

// The tests compare devices by pointer, so a second Device with the same type and id is still
// another device. A controllable value of false makes a chart or scene passive in the layout
// loading cases.
struct Device : ViewDevice {
    Device(int t, unsigned i, bool controllable = true) : type(t), id(i), controllable(controllable) {}
    int deviceType() const override { return type; }
    unsigned deviceId() const override { return id; }
    bool canControl() const override { return controllable; }
    int type;
    unsigned id;
    bool controllable;
};

ViewDevicePtr device(int type, unsigned id, bool controllable = true)
{
    return std::make_shared<Device>(type, id, controllable);
}

// The default view of every type: shows whatever it is given; adopts the
// other half of a 360-degree pair; hosts a group's overlays when told to.
class FakeView : public ViewWidget {
    Q_OBJECT
public:
    FakeView() { setMinimumSize(40, 40); }
    bool acceptsDevice(const ViewDevicePtr& device) override { return device != nullptr; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    // One listed partner is enough, whatever else the view shows, and a view without devices
    // adopts nothing. The argument is dereferenced, so it must not be null once the view lists
    // something.
    bool adoptsDevice(const ViewDevicePtr& device) const override
    {
        for (const ViewDevicePtr& listed : m_devices)
            if (gui::isLumora360Pair(listed->deviceType(), device->deviceType()))
                return true;
        return false;
    }
    bool hostsOverlaysOf(const ViewDevicePtr&) const override { return hostsGroups; }
    // The type written here is the name the factory in SetUp turns back into a FakeView. With
    // another name that factory would return null and a saved layout could not be rebuilt.
    void saveSettings(boost::property_tree::ptree& node) override
    {
        node.put("type", viewName);
        saveDevices(node);
    }
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override
    {
        loadDevices(node, devices);
    }
    // Off by default, so a group's overlays stay away from a view until a test sets this on the
    // view, before the group is added.
    bool hostsGroups = false;
};

// Accepting every device lets one toolbar list several sonars, which the sharing tests count on.
// It reports itself as no device view, and its saved type is the name under which SetUp registers
// it.
class ToolBarOverlay : public ViewWidget {
    Q_OBJECT
public:
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree& node) override { node.put("type", "lumora_toolbar"); }
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    bool hidesFrameHeader() const override { return true; }
    bool isDeviceView() const override { return false; }
};

// A class apart from the toolbar, so that a cast tells which overlay was opened. Q_OBJECT is
// needed for the qobject_cast in the live data test.
class StatusBarOverlay : public ViewWidget {
    Q_OBJECT
public:
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    bool isDeviceView() const override { return false; }
};

class FakeSource : public ViewDeviceSource {
public:
    // Returns the first match in listing order, or null for a device that is not listed. A device
    // pushed into the list without a signal is found here too.
    ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        for (const ViewDevicePtr& d : listed)
            if (d->deviceType() == type && d->deviceId() == id)
                return d;
        return {};
    }
    // A device without an entry in the map yields null, which stands for a device that hangs on no
    // hub.
    ViewDevicePtr findParentDevice(const ViewDevicePtr& device) const override
    {
        const auto found = parents.find(device);
        return found == parents.end() ? ViewDevicePtr() : found->second;
    }
    std::vector<ViewDevicePtr> listedDevices() const override { return listed; }
    bool liveData() const override { return live; }

    // Lists the device and tells the grid, as the program's list does.
    void add(const ViewDevicePtr& device)
    {
        // The device is listed before the signal goes out, so whoever reacts to the signal already
        // finds it through findDevice() and listedDevices().
        listed.push_back(device);
        emit deviceAdded(device);
    }

    std::vector<ViewDevicePtr> listed;
    // Keyed by the child device, with its parent as the value.
    std::map<ViewDevicePtr, ViewDevicePtr> parents;
    bool live = true;
};

class GridFollowsDevices : public ::testing::Test {
protected:
    // The family, the overlay widgets and the view factory are set up before the source is
    // connected, so all of them are in place when the first device arrives.
    void SetUp() override
    {
        gui::DeviceFamily family;
        family.makeDefaultView = [](QWidget*) { return new FakeView; };
        gui::registerDeviceFamily({sonarType, groupType, slaveHeadType, cameraType, compassType, 28, 34, 58,
                                   chartType, sceneType, positioningType},
                                  family);
        gui::registerViewWidget("lumora_toolbar", [](QWidget*) { return new ToolBarOverlay; });
        gui::registerViewWidget("zephalnav_statusbar", [](QWidget*) { return new StatusBarOverlay; });
        // Used for views named in a saved layout. A type other than viewName gives null. The saved
        // status bar test takes this factory out again.
        controller.setViewFactory([](const std::string& type, QWidget*) -> ViewWidget* {
            return type == viewName ? new FakeView : nullptr;
        });
        controller.connectDeviceController(source);
        controller.resize(800, 500);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }
    // Unbinding clears the grid, and it comes first so that this happens while the device families
    // are still registered. The registry outlives the fixture, so it is emptied for the next test.
    void TearDown() override
    {
        controller.disconnectDeviceController();
        gui::clearDeviceFamilies();
    }

    // Runs the deferred deletions: an overlay view, then the frame it closes.
    static void runDeferredDeletes()
    {
        // Deferred deletes stay queued until an event loop or this call handles them. The call is
        // repeated because one deletion can queue another.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Matches the single device that getDevice() reports, not the whole device list. A chart that
    // also draws a sonar is therefore not taken for the sonar's own frame. Gives null when there
    // is no match, so callers that dereference the result need the frame to exist.
    ViewFrame* gridFrameOf(const ViewDevicePtr& d) const
    {
        for (ViewFrame* frame : controller.frames())
            if (frame->viewWidget() && frame->viewWidget()->getDevice() == d)
                return frame;
        return nullptr;
    }

    // The frame's overlay views that list the device.
    static std::vector<ViewWidget*> overlaysListing(const ViewFrame* frame, const ViewDevicePtr& d)
    {
        // Holds one entry per overlay, so a size of 1 shows both that the overlay is there and
        // that it is not doubled. Overlays without a frame or a view are skipped.
        std::vector<ViewWidget*> views;
        for (const ViewFrame::Overlay& o : frame->overlays())
            if (o.frame && o.frame->viewWidget() && o.frame->viewWidget()->devices().contains(d))
                views.push_back(o.frame->viewWidget());
        return views;
    }

    // A chart or scene in its own frame, drawing the sonar and showing its overlays.
    ViewFrame* hostDrawing(const ViewDevicePtr& host, const ViewDevicePtr& drawn)
    {
        // Announcing the host opens its frame. The drawn device is not listed here, so it gets no
        // view of its own until the test adds it.
        source->add(host);
        ViewFrame* frame = gridFrameOf(host);
        if (!frame)
            return nullptr;
        // The drawn device joins the host's view first, then its overlays are asked for on that
        // host.
        controller.onAddDevicePtrToView(drawn, frame);
        controller.showDeviceOverlaysOnHost(drawn, host, true);
        return frame;
    }

    // Declared before the controller, so it is destroyed after it and the controller does not
    // outlive the fixture's source.
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    ViewController controller;
};

TEST_F(GridFollowsDevices, WithoutASavedLayoutTheSonarsShareOneFrameAndTheRestOpenAsListed)
{
    // Listed before the project is opened, so the grid has not seen them.
    const ViewDevicePtr sonar = device(sonarType, 1), camera = device(cameraType, 1), slave = device(slaveHeadType, 2),
                        compass = device(compassType, 1);
    source->listed = {sonar, camera, slave, compass};
    // The whole sequence is compared later, so order and repeated values count. Notifications of a
    // kind other than 0 are left out.
    std::vector<std::pair<QString, int>> posted;
    QObject::connect(&controller, &ViewController::notification,
                     [&](int kind, QString text, int value) { if (kind == 0) posted.emplace_back(text, value); });

    // An empty tree means no saved layout, so the grid is built from the listed devices.
    controller.loadLayout(boost::property_tree::ptree());

    // Four devices give two frames: the sonar and the slave head share the first, the camera has
    // the second, and the compass is an overlay.
    ASSERT_EQ(controller.grid().itemCount(), 2);
    ViewFrame* shared = controller.frameAt(0, 0);
    ASSERT_TRUE(shared && shared->viewWidget());
    EXPECT_EQ(shared->viewWidget()->devices(), (QList<ViewDevicePtr>{sonar, slave}));
    EXPECT_EQ(overlaysListing(shared, sonar).size(), 1u) << "the toolbar, shared by both sonars";
    // Compares the view pointers themselves, which shows that both sonars are listed by the same
    // toolbar and not by two equal ones.
    EXPECT_EQ(overlaysListing(shared, slave), overlaysListing(shared, sonar));
    EXPECT_EQ(controller.frameAt(0, 1), gridFrameOf(camera));
    EXPECT_EQ(overlaysListing(shared, compass).size(), 1u) << "the compass over the first frame";
    EXPECT_EQ(controller.selectedView(), shared->viewWidget());

    // Four devices: 20, 40, 60 and 80 percent after each, then closed.
    const std::vector<std::pair<QString, int>> expected = {
        {"Loading project...", 0}, {"Loading project...", 0}, {"Loading project...", 20},
        {"Loading project...", 40}, {"Loading project...", 60}, {"Loading project...", 80}, {"", -1}};
    // The steps fit 100 / (4 + 1) = 20 for each device, so the last one posts 80 and not 100. The
    // empty text with -1 ends the progress display.
    EXPECT_EQ(posted, expected);
}

TEST_F(GridFollowsDevices, ASavedPositioningStatusBarComesBackOnlyWithLiveData)
{
    // The program's view factory makes the saved views.
    controller.setViewFactory(nullptr);
    boost::property_tree::ptree saved;
    auto& gui = saved.add_child("gui", {});
    auto& cell = gui.add_child("cell", {});
    cell.put("row", 0);
    cell.put("column", 0);
    cell.put("row_span", 1);
    cell.put("column_span", 1);
    cell.put("widget.type", "zephalnav_statusbar");
    gui.put("grid.rows", "300");
    gui.put("grid.columns", "400");
    // Both rounds use the same controller. The replay round therefore also shows that loading
    // drops the status bar left by the live round, as the count goes from 1 to 0.
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "live data" : "replay");
        source->live = live;
        controller.loadLayout(saved);
        ASSERT_EQ(controller.grid().itemCount(), live ? 1 : 0);
        if (live) {
            EXPECT_NE(dynamic_cast<StatusBarOverlay*>(controller.frameAt(0, 0)->viewWidget()), nullptr);
        }
    }
}

TEST_F(GridFollowsDevices, SmallSensorsOpenAsOverlaysOnTheFirstShownFrame)
{
    const ViewDevicePtr hiddenCamera = device(cameraType, 1);
    const ViewDevicePtr camera = device(cameraType, 2);
    source->add(hiddenCamera);
    source->add(camera);
    ASSERT_EQ(controller.grid().itemCount(), 2);
    // The hidden frame was opened first, so an overlay placed on the first frame regardless of
    // visibility would land here and fail the last check.
    gridFrameOf(hiddenCamera)->hide();
    ViewWidget* selected = controller.selectedView();
    ASSERT_NE(selected, nullptr);

    unsigned id = 1;
    for (int type : {28, compassType, 34, 58}) {
        const ViewDevicePtr sensor = device(type, id++);
        source->add(sensor);
        EXPECT_EQ(controller.grid().itemCount(), 2) << type;
        // The newest overlay is last in the list. Type 28 comes first, making the size 1 and the
        // expected edge SideLeft; with the compass the size is 2 and the edge SideBottom, as for
        // the two after it.
        const std::vector<ViewFrame::Overlay> overlays = gridFrameOf(camera)->overlays();
        ASSERT_FALSE(overlays.empty()) << type;
        const ViewFrame::Overlay& added = overlays.back();
        EXPECT_EQ(added.frame->viewWidget()->getDevice(), sensor) << type;
        EXPECT_TRUE(added.frame->isOverlay()) << type;
        EXPECT_EQ(added.anchor.horizontal, SideLeft) << type;
        EXPECT_EQ(added.anchor.vertical, SideTop) << type;
        // The first overlay of the corner is its main widget (reported with
        // edge 0); later ones stack below it.
        EXPECT_EQ(added.anchor.edge, overlays.size() == 1 ? SideLeft : SideBottom) << type;
        EXPECT_EQ(controller.selectedView(), selected) << "an overlay does not take the selection";
    }
    EXPECT_TRUE(gridFrameOf(hiddenCamera)->overlays().empty());
}

TEST_F(GridFollowsDevices, OnAnEmptyGridASmallSensorTakesTheFirstColumnAndLaterViewsGoToTheRight)
{
    const ViewDevicePtr compass = device(compassType, 1);
    source->add(compass);
    // There is no frame to carry an overlay yet, so the compass gets an ordinary grid frame at row
    // 0, column 0.
    ASSERT_EQ(controller.grid().itemCount(), 1);
    EXPECT_EQ(controller.frameAt(0, 0), gridFrameOf(compass));
    EXPECT_FALSE(gridFrameOf(compass)->isOverlay());

    const ViewDevicePtr camera = device(cameraType, 1);
    const ViewDevicePtr sonar = device(sonarType, 1);
    source->add(camera);
    source->add(sonar);
    // Later frames are added at the right in order of arrival: the camera in column 1, the sonar
    // in column 2.
    EXPECT_EQ(controller.frameAt(0, 1), gridFrameOf(camera));
    EXPECT_EQ(controller.frameAt(0, 2), gridFrameOf(sonar));
    // The sonar brings its toolbar into its own frame.
    EXPECT_EQ(overlaysListing(gridFrameOf(sonar), sonar).size(), 1u);
}

TEST_F(GridFollowsDevices, ADeviceOnAHubOpensOnTheFrameOfItsParent)
{
    const ViewDevicePtr first = device(cameraType, 1);
    const ViewDevicePtr parent = device(cameraType, 2);
    const ViewDevicePtr unshown = device(cameraType, 3);   // listed, no frame
    source->add(first);
    source->add(parent);
    // Pushed straight into the list, without a signal, so the device is known but has no frame.
    source->listed.push_back(unshown);
    // A parent that has a frame becomes the host. In the other two cases the first frame takes the
    // overlay.
    const struct {
        const char* what;
        ViewDevicePtr parent;
        ViewDevicePtr expectedHost;
    } cases[] = {
        {"a parent with a frame", parent, parent},
        {"a parent without a frame", unshown, first},
        {"no parent", nullptr, first},
    };
    unsigned id = 1;
    for (const auto& c : cases) {
        // A new compass each round keeps the overlays of earlier rounds out of the count, as they
        // list other devices.
        const ViewDevicePtr compass = device(compassType, id++);
        if (c.parent)
            source->parents[compass] = c.parent;
        // The parent is entered in the map before this call, because the signal it sends makes the
        // grid choose the host.
        source->add(compass);
        const std::vector<ViewWidget*> hosted = overlaysListing(gridFrameOf(c.expectedHost), compass);
        EXPECT_EQ(hosted.size(), 1u) << c.what;
        EXPECT_EQ(controller.grid().itemCount(), 2) << c.what;
    }
}

TEST_F(GridFollowsDevices, TheSlaveHeadJoinsTheGroupsViewAndOtherSonarsGetTheirOwn)
{
    const ViewDevicePtr group = device(groupType, 1);
    const ViewDevicePtr head = device(slaveHeadType, 1);
    source->add(group);
    ASSERT_EQ(controller.grid().itemCount(), 1);
    ViewFrame* frame = gridFrameOf(group);
    source->add(head);
    EXPECT_EQ(controller.grid().itemCount(), 1);
    // The group stays first in the list, so gridFrameOf(group) goes on finding this frame.
    EXPECT_EQ(frame->viewWidget()->devices(), (QList<ViewDevicePtr>{group, head}));
    // The toolbar the group brought is shared with the head, not doubled.
    const std::vector<ViewWidget*> toolbars = overlaysListing(frame, head);
    ASSERT_EQ(toolbars.size(), 1u);
    EXPECT_EQ(toolbars[0]->devices(), (QList<ViewDevicePtr>{group, head}));
    EXPECT_EQ(frame->overlays().size(), 1u);

    const ViewDevicePtr sonar = device(sonarType, 1);
    // A sonar announced to a running grid gets a frame of its own, unlike a load without a saved
    // layout, where the sonars share one.
    source->add(sonar);
    EXPECT_EQ(controller.grid().itemCount(), 2);
    EXPECT_NE(gridFrameOf(sonar), nullptr);
}

TEST_F(GridFollowsDevices, AGroupBringsItsOverlaysToTheViewsThatHostThem)
{
    const ViewDevicePtr hosting = device(sonarType, 1);
    const ViewDevicePtr other = device(sonarType, 2);
    source->add(hosting);
    source->add(other);
    // The cast holds because the registered family makes a FakeView for each of its types. The
    // flag must be set before the group is announced, as that is when its overlays are handed out.
    static_cast<FakeView*>(gridFrameOf(hosting)->viewWidget())->hostsGroups = true;
    const ViewDevicePtr group = device(groupType, 1);
    source->add(group);
    // The hosted overlay comes in addition to the group's own view, so both are checked.
    EXPECT_EQ(overlaysListing(gridFrameOf(hosting), group).size(), 1u);
    EXPECT_TRUE(overlaysListing(gridFrameOf(other), group).empty());
    EXPECT_NE(gridFrameOf(group), nullptr) << "and a view of its own";
}

TEST_F(GridFollowsDevices, DisablingRemovesOnlyTheViewsOfThatDeviceAloneAndRestoringBringsItBack)
{
    const ViewDevicePtr alone = device(cameraType, 1);
    const ViewDevicePtr other = device(cameraType, 2);
    source->add(alone);
    source->listed.push_back(other);
    // QPointer becomes null when the frame is destroyed, so the later check proves a real deletion
    // and not just removal from the grid.
    QPointer<ViewFrame> own = gridFrameOf(alone);
    // A view that shows the disabled device first and another one besides.
    auto* sharedView = new FakeView;
    sharedView->addDevice(alone);
    sharedView->addDevice(other);
    ViewFrame* shared = controller.createFrame(sharedView);
    controller.insertFrameAtEdge(shared, SideRight);

    emit source->deviceDisabled(alone);
    // The grid gives up the frame at once; the frame object itself goes with the deferred deletes
    // that follow.
    EXPECT_EQ(controller.grid().itemCount(), 1);
    runDeferredDeletes();
    EXPECT_FALSE(own);
    ASSERT_EQ(controller.frames(), std::vector<ViewFrame*>{shared});
    // The shared view outlives the disabling and keeps the device in its list, since it also shows
    // another one.
    EXPECT_TRUE(shared->viewWidget()->devices().contains(alone));

    emit source->deviceRestored(alone);
    EXPECT_EQ(controller.grid().itemCount(), 2);
    // The shared frame has moved up to column 0, so the reopened view is found to its right in
    // column 1.
    ViewFrame* reopened = controller.frameAt(0, 1);
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened, shared);
    EXPECT_EQ(reopened->viewWidget()->devices(), QList<ViewDevicePtr>{alone});
}

TEST_F(GridFollowsDevices, RemovingTheSelectedViewSelectsTheFirstRemainingOne)
{
    const ViewDevicePtr a = device(cameraType, 1);
    const ViewDevicePtr b = device(cameraType, 2);
    const ViewDevicePtr c = device(cameraType, 3);
    for (const ViewDevicePtr& d : {a, b, c})
        source->add(d);
    ViewWidget* viewA = gridFrameOf(a)->viewWidget();
    // Selects b explicitly, so that the removal below hits the selected view whichever one the
    // additions left selected.
    controller.selectView(gridFrameOf(b)->viewWidget());

    controller.onRemoveDevicePtrView(b);
    EXPECT_EQ(controller.grid().itemCount(), 2);
    EXPECT_EQ(controller.selectedView(), viewA);

    controller.onRemoveDevicePtrView(c);   // not selected: the selection stays
    EXPECT_EQ(controller.selectedView(), viewA);
    controller.onRemoveDevicePtrView(a);
    // Checked before and after the deferred deletes: the selection must be empty at once, and
    // destroying the views must not bring one back.
    EXPECT_EQ(controller.selectedView(), nullptr);
    runDeferredDeletes();
    EXPECT_EQ(controller.selectedView(), nullptr);
    EXPECT_EQ(controller.grid().itemCount(), 0);
}

// The enumerators are printed as numbers when a check fails: 1 is the first chart, 2 the second
// and 3 the scene.
enum class Host { None, Chart1, Chart2, Scene };

struct HostingCase {
    const char* what;
    // Read only when chart1Shown is false. It then lists the first chart without opening a frame
    // for it.
    bool chart1Listed;
    bool chart1Shown;
    bool chart2Shown;
    bool sceneShown;
    // The one host expected to show the overlays again; every other host in the case must show
    // none.
    Host showsAfterRemoval;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. It makes failure messages name the case.
void PrintTo(const HostingCase& c, std::ostream* out) { *out << c.what; }

// The base fixture already derives from Test, so the parameter interface is mixed in alone.
// TestWithParam would add a second Test base.
class OverlayHosting : public GridFollowsDevices, public ::testing::WithParamInterface<HostingCase> {};

TEST_P(OverlayHosting, AnOwnViewWithdrawsTheSonarsOverlaysAndItsRemovalShowsThemOnOneHost)
{
    const HostingCase& c = GetParam();
    const ViewDevicePtr sonar = device(sonarType, 1);
    const ViewDevicePtr chart1 = device(chartType, 1);
    const ViewDevicePtr chart2 = device(chartType, 2);
    const ViewDevicePtr scene = device(sceneType, 1);
    std::map<Host, ViewFrame*> hosts;
    if (c.chart1Shown)
        hosts[Host::Chart1] = hostDrawing(chart1, sonar);
    else if (c.chart1Listed)
        source->listed.push_back(chart1);
    if (c.chart2Shown)
        hosts[Host::Chart2] = hostDrawing(chart2, sonar);
    if (c.sceneShown)
        hosts[Host::Scene] = hostDrawing(scene, sonar);
    // Each host has to show the overlay now, or finding it gone after the sonar opens would prove
    // nothing.
    for (const auto& [host, frame] : hosts) {
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(overlaysListing(frame, sonar).size(), 1u) << c.what;
    }

    // Listing the sonar opens its own view, and that view takes over the overlays from every host
    // in the case.
    source->add(sonar);
    ASSERT_NE(gridFrameOf(sonar), nullptr);
    runDeferredDeletes();
    for (const auto& [host, frame] : hosts) {
        EXPECT_TRUE(overlaysListing(frame, sonar).empty()) << c.what;
        EXPECT_TRUE(frame->overlays().empty()) << c.what << ": the emptied toolbar goes";
    }

    // Closes the view only. The sonar stays in the source's list, so its overlays can return to a
    // host.
    controller.onRemoveDevicePtrView(sonar);
    runDeferredDeletes();
    EXPECT_EQ(gridFrameOf(sonar), nullptr);
    // With chart 1 listed but not shown, the hosts are chart 2 and the scene: chart 2 must have 0
    // overlays for the sonar and the scene 1.
    for (const auto& [host, frame] : hosts)
        EXPECT_EQ(overlaysListing(frame, sonar).size(), host == c.showsAfterRemoval ? 1u : 0u)
            << c.what << ", host " << static_cast<int>(host);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayHosting,
    ::testing::Values(HostingCase{"chart 1 shown", true, true, false, false, Host::Chart1},
                      HostingCase{"chart 1 before a scene", true, true, false, true, Host::Chart1},
                      HostingCase{"chart 2 when chart 1 is not listed", false, false, true, true, Host::Chart2},
                      HostingCase{"chart 1 listed without a view: chart 2 is not tried", true, false, true, true,
                                  Host::Scene},
                      HostingCase{"only a scene", false, false, false, true, Host::Scene}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(GridFollowsDevices, AViewRequestedBesideAFrameAlsoWithdrawsTheOverlaysFromTheChart)
{
    const ViewDevicePtr sonar = device(sonarType, 1);
    const ViewDevicePtr chart = device(chartType, 1);
    ViewFrame* chartFrame = hostDrawing(chart, sonar);
    ASSERT_NE(chartFrame, nullptr);
    // Listed without a signal, so no view opens by itself. The request below then finds the sonar
    // by type and id.
    source->listed.push_back(sonar);
    controller.onAddDeviceView(sonarType, 1, chartFrame, SideRight);
    ASSERT_NE(gridFrameOf(sonar), nullptr);
    EXPECT_EQ(controller.frameAt(0, 1), gridFrameOf(sonar));
    // No deferred deletes have run here, so the sonar must leave the chart's overlays as soon as
    // its own view opens.
    EXPECT_TRUE(overlaysListing(chartFrame, sonar).empty());
}

struct LoadCase {
    const char* what;
    // Passive means that canControl() returns false, so the test negates this flag when it makes
    // the chart.
    bool chartPassive;
    // Also decides whether the scene gets a view in the layout that is saved.
    bool sceneListed;
    bool sonarHasOwnView;
    bool chartShows;
    bool sceneShows;
    // True unless a case says otherwise; the last case sets it to false to test a scene with no
    // chart beside it.
    bool chartListed = true;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.what; }

class LayoutLoadHosting : public GridFollowsDevices, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LayoutLoadHosting, OnlyPassiveChartsAndScenesShowTheOverlaysOfSonarsWithoutAView)
{
    const LoadCase& c = GetParam();
    const ViewDevicePtr sonar = device(sonarType, 1);
    const ViewDevicePtr chart = device(chartType, 1, !c.chartPassive);
    const ViewDevicePtr scene = device(sceneType, 1, false);
    // Assigned without a signal, so the views in the saved layout are exactly those built below.
    source->listed = {sonar};
    if (c.chartListed) {
        source->listed.push_back(chart);
        auto* chartView = new FakeView;
        // The chart goes in before the sonar, so that it is the device by which gridFrameOf()
        // finds this frame.
        chartView->addDevice(chart);
        chartView->addDevice(sonar);
        controller.insertFrameAtEdge(controller.createFrame(chartView), SideRight);
    }
    if (c.sceneListed)
        source->listed.push_back(scene);
    if (c.sceneListed) {
        auto* sceneView = new FakeView;
        sceneView->addDevice(scene);
        sceneView->addDevice(sonar);
        controller.insertFrameAtEdge(controller.createFrame(sceneView), SideRight);
    }
    if (c.sonarHasOwnView) {
        auto* sonarView = new FakeView;
        sonarView->addDevice(sonar);
        controller.insertFrameAtEdge(controller.createFrame(sonarView), SideRight);
    }
    // No overlays are asked for before saving, so those found after the load were opened by
    // loading. The same controller loads its own saved layout, with views remade by the factory
    // from SetUp.
    boost::property_tree::ptree saved;
    controller.saveLayout(saved);

    controller.loadLayout(saved);
    if (c.chartListed) {
        ASSERT_NE(gridFrameOf(chart), nullptr);
        // The sonar must still be drawn after the round trip. Without it, a chart with no overlays
        // would say nothing about the passive rule.
        ASSERT_EQ(gridFrameOf(chart)->viewWidget()->devices(), (QList<ViewDevicePtr>{chart, sonar}));
        EXPECT_EQ(overlaysListing(gridFrameOf(chart), sonar).size(), c.chartShows ? 1u : 0u) << c.what;
    }
    if (c.sceneListed) {
        ASSERT_NE(gridFrameOf(scene), nullptr);
        // When the sonar has its own view, the chart and the scene are both passive and still show
        // 0 overlays. Beside a controllable chart, the passive scene shows 1.
        EXPECT_EQ(overlaysListing(gridFrameOf(scene), sonar).size(), c.sceneShows ? 1u : 0u) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutLoadHosting,
                         ::testing::Values(LoadCase{"passive chart", true, false, false, true, false},
                                           LoadCase{"controllable chart", false, false, false, false, false},
                                           LoadCase{"the sonar has its own view", true, true, true, false, false},
                                           LoadCase{"passive scene beside a controllable chart", false, true,
                                                    false, false, true},
                                           LoadCase{"passive scene without a chart", false, true, false, false, true,
                                                    false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(GridFollowsDevices, TheStatusBarComesOnlyWithLiveData)
{
    for (const bool live : {true, false}) {
        source->live = live;
        // Each round uses a new id, 1 for live data and 2 for replay, so the second lookup cannot
        // return the first round's frame with its status bar.
        const ViewDevicePtr positioning = device(positioningType, live ? 1 : 2);
        source->add(positioning);
        ViewFrame* frame = gridFrameOf(positioning);
        ASSERT_NE(frame, nullptr) << live;
        const std::vector<ViewWidget*> overlays = overlaysListing(frame, positioning);
        EXPECT_EQ(overlays.size(), live ? 1u : 0u) << live;
        for (ViewWidget* overlay : overlays)
            EXPECT_NE(qobject_cast<StatusBarOverlay*>(overlay), nullptr);
    }
}

TEST_F(GridFollowsDevices, TheBindingHearsEachChangeOnceAndUnbindingClearsTheGrid)
{
    controller.connectDeviceController(source);   // the same again: no second set of connections
    const ViewDevicePtr camera = device(cameraType, 1);
    const ViewDevicePtr sonar = device(sonarType, 1);
    source->add(camera);
    source->add(sonar);
    // Two additions must give two frames; handling each signal twice could open more.
    EXPECT_EQ(controller.grid().itemCount(), 2);

    // A removed device leaves the views and overlays that list it.
    ViewFrame* sonarFrame = gridFrameOf(sonar);
    // The sonar is now listed in two views, its own and the camera's, and the removal must reach
    // both.
    controller.onAddDevicePtrToView(sonar, gridFrameOf(camera));
    emit source->deviceRemoved(sonar);
    EXPECT_FALSE(gridFrameOf(camera)->viewWidget()->devices().contains(sonar));
    // Uses the saved frame pointer, because gridFrameOf() can no longer find the frame once its
    // view has lost the sonar.
    EXPECT_FALSE(sonarFrame->viewWidget()->devices().contains(sonar));
    EXPECT_TRUE(overlaysListing(sonarFrame, sonar).empty());

    emit source->removingAllDevices();
    EXPECT_EQ(controller.grid().itemCount(), 0);
    // No frame may be left among the controller's children, and no deferred deletes are run first,
    // so the frames must be destroyed at once.
    EXPECT_TRUE(controller.findChildren<ViewFrame*>().empty());

    // Clearing all devices leaves the binding in place, so a newly announced camera still opens a
    // view.
    source->add(camera);
    EXPECT_EQ(controller.grid().itemCount(), 1);
    // TearDown unbinds once more after this, so the call must also work when no source is
    // connected.
    controller.disconnectDeviceController();
    EXPECT_EQ(controller.grid().itemCount(), 0);
    EXPECT_EQ(controller.deviceSource(), nullptr);
    source->add(device(cameraType, 2));
    EXPECT_EQ(controller.grid().itemCount(), 0) << "unbound: no reaction";
}

} // namespace
} // namespace views

#include "ViewControllerDevicesTest.moc"
