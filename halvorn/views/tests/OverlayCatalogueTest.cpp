// The overlay catalogue and the view grid's overlay operations, with fake
// overlay views registered under the catalogue's names.
#include "views/OverlayCatalogue.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include "FakeViews.h"

#include "framework/base/DeviceFactory.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <map>

namespace views {
namespace {

// Gives entries as name(horizontal,vertical,edge) separated by spaces, with hidden added straight
// after the bracket. An empty list gives an empty text, which is how a type without overlays is
// recognised.
std::string describe(const std::vector<OverlayEntry>& entries)
{
    std::string out;
    for (const OverlayEntry& e : entries) {
        out += (out.empty() ? "" : " ") + e.viewName + "(" + std::to_string(e.horizontal) + ","
               + std::to_string(e.vertical) + "," + std::to_string(e.edge) + ")";
        if (e.createdHidden)
            out += "hidden";
    }
    return out;
}

// The numbers in brackets are Side values: 0 left, 2 right, 3 top, 5 bottom. Order counts as well
// as content, since the whole text is compared.
TEST(OverlayCatalogue, OverlaysPerDeviceTypeInOrderWithTheirAnchors)
{
    const std::string scanning = "mechanical_sonar_signal_indicator(2,3,2) mechanical_sonar_toolbar(0,3,5) "
                                 "mechanical_sonar_az_widget(0,3,5) lumora_controls(0,5,3)";
    const std::string imaging = "lumora_toolbar(0,3,2) lumora_az_widget(0,3,5) lumora_controls(0,5,3)";
    const std::string altimeter = "altimeter_toolbar(0,3,5)";
    const std::string vehicle = "DeviceSeabotixVlbv_Toolbar(0,3,5) depth_gauge(2,3,0)";
    std::map<int, std::string> expected = {
        {7, scanning + " mechsonar_georef_markers(0,3,5)"}, {8, scanning}, {10, scanning}, {26, scanning},
        {24, "zephalnav_toolbar(0,5,2) zephalnavunit_toolbar(0,3,5) zephalnav_statusbar(2,5,3)"},
        {25, "sub_bottom_profiler_signal_indicator(2,3,2) sub_bottom_profiler_toolbar(0,3,5) lumora_controls(0,5,3)"},
        {28, altimeter}, {40, altimeter},
        {61, altimeter + " altimeterMK2_controls(0,5,3) altimeter_signal_indicator(2,3,2)"},
        {32, "DeviceBathy_toolbar(0,3,5)"}, {43, "DeviceKestrelAHRS_toolbar(0,3,5)"},
        {47, "lumora_toolbar(0,3,2) lumora_controls(0,5,3)"}, {48, "zephalnav_targetinfo(2,3,5)"},
        {49, vehicle}, {52, vehicle}, {62, "lumora_3d_controls(0,5,3)"},
    };
    // These types are not in the initial map, so the assignments add entries and overwrite none.
    for (int type : {11, 12, 13, 14, 16, 17, 18, 41, 50, 60, 64})
        expected[type] = imaging;
    for (int type : {15, 56, 65})
        expected[type] = imaging + " depth_gauge(2,3,0)hidden";
    // Type 38 is an imaging sonar elsewhere but brings no overlays.
    for (int type = -1; type <= 70; ++type) {
        // A type missing from the map must have no overlays at all. Giving a type from -1 to 70
        // its first overlay therefore needs an entry in the map above.
        const auto found = expected.find(type);
        EXPECT_EQ(describe(deviceOverlayEntries(type, {})), found == expected.end() ? "" : found->second)
            << "type " << type;
    }

    // Replaying a log: no status bar. Minified or untethered: the gauge at the bottom left.
    EXPECT_EQ(describe(deviceOverlayEntries(24, {false, false})),
              "zephalnav_toolbar(0,5,2) zephalnavunit_toolbar(0,3,5)");
    // The gauge moves from (2,3,0) to (0,5,3) and stays hidden at first.
    for (int type : {15, 56, 65})
        EXPECT_EQ(describe(deviceOverlayEntries(type, {true, true})), imaging + " depth_gauge(0,5,3)hidden");
    // The same conditions leave a vehicle's gauge where it was.
    EXPECT_EQ(describe(deviceOverlayEntries(52, {true, true})), vehicle);
}

// Overlay views of distinct classes, each keeping the devices it is given.
class FakeOverlay : public ViewWidget {
    Q_OBJECT
public:
    bool acceptsDevice(const ViewDevicePtr&) override { return accepts; }
    // The devices go into the base class's list, which overlaysOf reads back to show who shares an
    // overlay.
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    bool hidesFrameHeader() const override { return true; }
    // Sets overlays apart from HostView, which keeps the base class's answer, although both hold
    // devices in the same way.
    bool isDeviceView() const override { return false; }
    bool accepts = true;
};
// Overlays are shared per class, so each fake needs a class and a Q_OBJECT of its own. Without the
// macro className() would report the base class and the fakes could not be told apart.
class FakeToolBar : public FakeOverlay {
    Q_OBJECT
};
class FakeZoom : public FakeOverlay {
    Q_OBJECT
};
class FakeControls : public FakeOverlay {
    Q_OBJECT
};
class FakeGauge : public FakeOverlay {
    Q_OBJECT
};

// A device view: a sonar view, a chart or a 3-D scene.
class HostView : public ViewWidget {
    Q_OBJECT
public:
    // Takes any device, so that one view can hold its own device and the sonars drawn on it.
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
};

using fakes::Device;

// The view is built without arguments and given its parent afterwards, so a fake needs no
// constructor taking a parent. Each call of the registered function makes a new widget.
template <class T>
void registerFake(const char* name)
{
    gui::registerViewWidget(name, [](QWidget* parent) {
        auto* view = new T;
        view->setParent(parent);
        return view;
    });
}

class OverlayOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These four names are all that type 15 asks for. Types whose names are not registered
        // here get fewer overlays or none.
        registerFake<FakeToolBar>("lumora_toolbar");
        registerFake<FakeZoom>("lumora_az_widget");
        registerFake<FakeControls>("lumora_controls");
        registerFake<FakeGauge>("depth_gauge");
        // A name that makes something other than a view is skipped.
        gui::registerViewWidget("zephalnav_targetinfo", [](QWidget* parent) { return new QLabel(parent); });
        controller.resize(600, 400);
        chart = place(std::make_shared<Device>(48, 1));
        controller.show();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a window
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }
    // Device families are registered globally. Clearing them keeps a default view registered by
    // one test from reaching the next.
    void TearDown() override { gui::clearDeviceFamilies(); }

    // Puts a view holding the device into the grid at its right edge, so later frames stand to the
    // right of the chart.
    ViewFrame* place(const ViewDevicePtr& device)
    {
        auto* view = new HostView;
        view->addDevice(device);
        ViewFrame* frame = controller.createFrame(view);
        controller.insertFrameAtEdge(frame, SideRight);
        return frame;
    }

    // The overlays of a frame as "class:device ids" in their order.
    static std::string overlaysOf(ViewFrame* frame)
    {
        std::string out;
        for (const ViewFrame::Overlay& o : frame->overlays()) {
            ViewWidget* view = o.frame->viewWidget();
            // A frame whose view has already gone can still be in the list, waiting for its own
            // deletion.
            if (!view)
                continue;
            // Dropping seven characters removes the views:: prefix, so views::FakeGauge becomes
            // FakeGauge.
            out += (out.empty() ? "" : " ") + std::string(view->metaObject()->className()).substr(7) + ":";
            // Ids are joined without a separator: devices 1 and 2 give 12. Only single-digit ids
            // keep the text unambiguous.
            for (const ViewDevicePtr& d : view->devices())
                out += std::to_string(d->deviceId());
        }
        return out;
    }

    // An emptied overlay view goes first, its frame on the next round.
    static void runDeferredDeletes()
    {
        // No event loop runs in the test body, so deleteLater requests stay queued until they are
        // delivered here.
        for (int round = 0; round < 2; ++round)
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ViewController controller;
    ViewFrame* chart = nullptr;
    // Types 11 and 14 both bring the toolbar, zoom and controls but no gauge. Their different ids
    // show which of the two an overlay holds.
    ViewDevicePtr sonar1 = std::make_shared<Device>(11, 1);
    ViewDevicePtr sonar2 = std::make_shared<Device>(14, 2);
};

TEST_F(OverlayOperations, TheCatalogueMakesWhatIsRegisteredAndSkipsTheRest)
{
    std::vector<DeviceOverlaySpec> specs;
    EXPECT_TRUE(createDeviceOverlays(15, specs, OverlayConditions{}));
    ASSERT_EQ(specs.size(), 4u);
    const char* classes[] = {"views::FakeToolBar", "views::FakeZoom", "views::FakeControls", "views::FakeGauge"};
    for (std::size_t i = 0; i < specs.size(); ++i) {
        EXPECT_STREQ(specs[i].widget->metaObject()->className(), classes[i]);
        // The widgets come without a parent, so the caller owns them and has to delete them, as
        // done below.
        EXPECT_EQ(specs[i].widget->parent(), nullptr);
    }
    EXPECT_EQ(specs[3].horizontal, 2);
    EXPECT_EQ(specs[3].edge, 0);
    // Only the gauge of a sonar is made hidden.
    EXPECT_TRUE(specs[3].widget->isHidden() && specs[3].widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
    // isHidden() is also true for a widget that was never shown. Only this attribute tells an
    // explicit hide from that initial state.
    EXPECT_FALSE(specs[0].widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
    for (const auto& s : specs)
        delete s.widget;

    // The sub-bottom profiler's indicator and toolbar are nobody's yet: only the controls.
    specs.clear();
    EXPECT_TRUE(createDeviceOverlays(25, specs, OverlayConditions{}));
    ASSERT_EQ(specs.size(), 1u);
    delete specs[0].widget;
    // Nothing made at all: false, the list untouched.
    specs.clear();
    // Three ways to end up with nothing: type 32 names an unregistered view, type 48 names one
    // that makes a label, and type 33 has no entry.
    EXPECT_FALSE(createDeviceOverlays(32, specs, OverlayConditions{}));
    EXPECT_FALSE(createDeviceOverlays(48, specs, OverlayConditions{}));
    EXPECT_FALSE(createDeviceOverlays(33, specs, OverlayConditions{}));
    EXPECT_TRUE(specs.empty());
}

TEST_F(OverlayOperations, DevicesShareOneOverlayPerClassAndAnEmptiedOverlayGoes)
{
    // Two sonars drawn by the chart, without views of their own.
    controller.addDeviceOverlays(chart, sonar1);
    controller.addDeviceOverlays(chart, sonar2);
    // The chart's own device and the two sonars: adding overlays also hands the device to the host
    // view.
    EXPECT_EQ(chart->viewWidget()->devices().size(), 3);
    EXPECT_EQ(overlaysOf(chart), "FakeToolBar:12 FakeZoom:12 FakeControls:12");
    const std::vector<ViewFrame::Overlay> overlays = chart->overlays();
    ASSERT_EQ(overlays.size(), 3u);
    // A corner's first widget reports no edge; the one stacked on it names its edge.
    const OverlayAnchor anchors[] = {{0, 3, 0}, {0, 3, 5}, {0, 5, 0}};
    // The catalogue asks for (0,3,2) for the toolbar, but as the first in its corner it reports
    // edge 0. The zoom stacked on it keeps edge 5.
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        EXPECT_EQ(overlays[i].anchor, anchors[i]);
        EXPECT_TRUE(overlays[i].frame->isOverlay());
    }

    controller.removeDeviceOverlays(chart, sonar1);
    runDeferredDeletes();
    // The second sonar still uses the overlays, so they only lose the first device and remain in
    // place.
    EXPECT_EQ(overlaysOf(chart), "FakeToolBar:2 FakeZoom:2 FakeControls:2");
    controller.removeDeviceOverlays(chart, sonar2);
    runDeferredDeletes();
    EXPECT_TRUE(chart->overlays().empty());
    EXPECT_TRUE(chart->findChildren<ViewFrame*>().isEmpty());
    // The catalogue's widgets made only to learn classes do not stay behind.
    EXPECT_TRUE(controller.findChildren<FakeOverlay*>().isEmpty());
    // A widget without a parent is not found among the controller's children, so the top-level
    // windows are searched as well.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<FakeOverlay*>(w), nullptr);
}

TEST_F(OverlayOperations, ChartsAndScenesHostOverlaysOnlyOfDevicesWithoutAViewOfTheirOwn)
{
    // From here on sonar1 has a view of its own. The chart and the scene may still draw it, but
    // get no overlays for it.
    ViewFrame* sonarFrame = place(sonar1);
    ViewFrame* scene = place(std::make_shared<Device>(57, 1));
    EXPECT_EQ(controller.findDeviceView(sonar1), sonarFrame->viewWidget());
    EXPECT_EQ(controller.findFrameForDevice(sonar1), sonarFrame);

    controller.addDeviceOverlays(chart, sonar1);
    controller.addDeviceOverlays(scene, sonar1);
    EXPECT_TRUE(chart->viewWidget()->devices().contains(sonar1));
    EXPECT_TRUE(scene->viewWidget()->devices().contains(sonar1));
    EXPECT_EQ(overlaysOf(chart), "");
    EXPECT_EQ(overlaysOf(scene), "");
    // A sonar without a view: overlays on the scene; a vehicle never there.
    controller.addDeviceOverlays(scene, sonar2);
    // The gauge of type 52 is registered, so an accepted vehicle would show up below as
    // FakeGauge:3.
    controller.addDeviceOverlays(scene, std::make_shared<Device>(52, 3));
    EXPECT_EQ(overlaysOf(scene), "FakeToolBar:2 FakeZoom:2 FakeControls:2");
    // Not a chart or a scene: the sonar view takes the second sonar's overlays.
    controller.addDeviceOverlays(sonarFrame, sonar2);
    // The overlays sonar2 already has on the scene do not stop it from getting another set here.
    EXPECT_EQ(overlaysOf(sonarFrame), "FakeToolBar:2 FakeZoom:2 FakeControls:2");

    controller.removeDeviceFromFrame(chart, sonar1);
    EXPECT_FALSE(chart->viewWidget()->devices().contains(sonar1));
}

TEST_F(OverlayOperations, OverlaysMoveOntoTheChartThatDrawsTheDevice)
{
    // The host is named by its device, and the controller has to find the frame showing that
    // device.
    const ViewDevicePtr chartDevice = chart->viewWidget()->getDevice();
    // The chart does not draw the sonar yet: nothing.
    controller.showDeviceOverlaysOnHost(sonar1, chartDevice, true);
    EXPECT_EQ(overlaysOf(chart), "");

    // Adding the sonars directly to the view makes the chart draw them without bringing overlays
    // along, so the calls below have to create them.
    chart->viewWidget()->addDevice(sonar1);
    chart->viewWidget()->addDevice(sonar2);
    controller.showDeviceOverlaysOnHost(sonar1, chartDevice, true);
    EXPECT_EQ(overlaysOf(chart), "FakeToolBar:1 FakeZoom:1 FakeControls:1");
    controller.showDeviceOverlaysOnHost(sonar2, chartDevice, true);
    EXPECT_EQ(overlaysOf(chart), "FakeToolBar:12 FakeZoom:12 FakeControls:12");
    // Each call takes one sonar out of the shared overlays. They are empty only after the second,
    // and gone once the deferred deletes have run.
    controller.showDeviceOverlaysOnHost(sonar1, chartDevice, false);
    controller.showDeviceOverlaysOnHost(sonar2, chartDevice, false);
    runDeferredDeletes();
    EXPECT_EQ(overlaysOf(chart), "");
    // A host with no frame in the grid: nothing.
    controller.showDeviceOverlaysOnHost(sonar1, std::make_shared<Device>(48, 2), true);
    EXPECT_EQ(overlaysOf(chart), "");
}

TEST_F(OverlayOperations, ADeviceFrameHoldsItsDefaultViewAndNestsItsOverlays)
{
    gui::DeviceFamily family;
    // The function returns a view without a device; createDeviceFrame adds the device, as the
    // check on getDevice() shows.
    family.makeDefaultView = [](QWidget* parent) { return new HostView; };
    gui::registerDeviceFamily({15}, family);
    const ViewDevicePtr sonar = std::make_shared<Device>(15, 7);
    ViewFrame* frame = controller.createDeviceFrame(sonar);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->viewWidget()->getDevice(), sonar);
    // The frame has not been inserted into the grid, yet its overlays can already be nested in it.
    controller.addOverlaysToFrame(frame, sonar);
    EXPECT_EQ(overlaysOf(frame), "FakeToolBar:7 FakeZoom:7 FakeControls:7 FakeGauge:7");
    // The gauge's frame starts hidden like the gauge.
    EXPECT_TRUE(frame->overlays()[3].frame->isHidden());
    EXPECT_FALSE(frame->overlays()[0].frame->isHidden());
    // The frame was never inserted into the grid, so the test deletes it itself.
    delete frame;

    // No family is registered for type 33, so there is no default view to put into a frame and the
    // result is null.
    EXPECT_EQ(controller.createDeviceFrame(std::make_shared<Device>(33, 1)), nullptr);
}

} // namespace
} // namespace views

#include "OverlayCatalogueTest.moc"
