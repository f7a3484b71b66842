/*
 * Takes the overlays through a project layout: they are registered under type names, created by
 * the factory function, restored by a ViewController from XML and saved again. Registrations comes
 * first in each test, because createByName finds only registered types. Both layout tests start
 * from sonarLayout, one using it as it stands and the other after removing the overlay's device,
 * so the two ways of finding devices are covered.
 */
#include "views/overlays/Lumora3DControls.h"
#include "views/overlays/LumoraControls.h"
#include "views/overlays/OverlayViews.h"

#include "OverlayTestSupport.h"

#include "application/project/ProjectTree.h"
#include "framework/base/DeviceFactory.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "widgets/PaletteWidget.h"
#include "widgets/SonarControls.h"

#include <gtest/gtest.h>

#include <memory>

namespace views {
namespace {

using namespace views::testing;

// A plain device view for the cell the overlays float over.
class PlainView : public ViewWidget {
public:
    using ViewWidget::ViewWidget;
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree& node) override
    {
        // The name must equal the one Registrations uses for this class, or a saved cell could not
        // be created again.
        node.put("type", "plain_view");
        saveDevices(node);
    }
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override
    {
        loadDevices(node, devices);
    }
};

// The registry is shared by the whole process, so the destructor clears it and the next test
// starts without these types. Declared first in a test, it outlives the controller that creates
// views from it.
struct Registrations {
    Registrations()
    {
        registerOverlayViews();
        gui::registerViewWidget("plain_view", [](QWidget* parent) { return new PlainView(parent); });
    }
    ~Registrations() { gui::clearDeviceFamilies(); }
};

// Returns null both for an unknown type and for a widget that is not a ViewWidget. In the second
// case the widget is deleted, since the caller would have no pointer to it.
ViewWidget* createByName(const std::string& type, QWidget* parent)
{
    QWidget* widget = gui::createViewWidget(QString::fromStdString(type), parent);
    auto* view = qobject_cast<ViewWidget*>(widget);
    if (!view)
        delete widget;
    return view;
}

TEST(OverlayLayout, TheOverlaysAreCreatedByTheirTypeNames)
{
    Registrations registered;
    // Without a parent nothing else deletes these views, so the test owns them.
    std::unique_ptr<ViewWidget> controls(createByName("lumora_controls", nullptr));
    std::unique_ptr<ViewWidget> controls3d(createByName("lumora_3d_controls", nullptr));
    EXPECT_NE(qobject_cast<LumoraControls*>(controls.get()), nullptr);
    EXPECT_NE(qobject_cast<Lumora3DControls*>(controls3d.get()), nullptr);
    // Type names are matched with their case, so this spelling finds nothing.
    EXPECT_EQ(createByName("Lumora_Controls", nullptr), nullptr);
}

// One cell with a plain view and an overlay, both bound to device type 11, id 1. The text starts
// right after the opening parenthesis because an XML declaration has to be the very first thing in
// a document.
const char* const sonarLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<project>
    <gui>
        <cell>
            <row>0</row>
            <column>0</column>
            <row_span>1</row_span>
            <column_span>1</column_span>
            <width>900</width>
            <height>500</height>
            <widget>
                <type>plain_view</type>
                <device>
                    <type>11</type>
                    <id>1</id>
                </device>
            </widget>
            <overlay>
                <horizontal>2</horizontal>
                <vertical>3</vertical>
                <edge>2</edge>
                <width>310</width>
                <height>85</height>
                <widget>
                    <type>lumora_controls</type>
                    <gain>64</gain>
                    <range>37.5</range>
                    <palette>Fire 2</palette>
                    <device>
                        <type>11</type>
                        <id>1</id>
                    </device>
                </widget>
            </overlay>
        </cell>
        <grid>
            <rows>500</rows>
            <columns>900</columns>
        </grid>
    </gui>
</project>
)";

// The controller writes into the project node of a new tree, so nothing from the loaded layout can
// slip into the result unless the controller saved it.
std::string savedText(const ViewController& controller)
{
    ptree tree = app::newProjectTree();
    controller.saveLayout(app::getProjectNode(tree));
    return app::projectXmlText(tree);
}

TEST(OverlayLayout, TheLayoutLoaderRestoresTheOverlayAndSavesItAgain)
{
    Registrations registered;
    // The controller is given a plain pointer to this list. Declared before the controller, the
    // list is destroyed after it.
    FakeDeviceList list;
    auto device = sonar(11, 1);
    list.devices = {device};
    ViewController controller;
    // The factory and the device list have to be set before loadLayout, which creates the views by
    // type name and looks up their saved devices.
    controller.setViewFactory(createByName);
    controller.setDeviceList(&list);
    controller.resize(900, 500);
    controller.show();

    ptree project = treeOf(sonarLayout);
    controller.loadLayout(app::getProjectNode(project));
    ViewFrame* frame = controller.frameAt(0, 0);
    ASSERT_NE(frame, nullptr);
    // The search uses the class name with its namespace, not the type name lumora_controls from
    // the layout.
    ViewFrame* overlayFrame = frame->findOverlayFrame("views::LumoraControls");
    ASSERT_NE(overlayFrame, nullptr);
    auto* controls = qobject_cast<LumoraControls*>(overlayFrame->viewWidget());
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->devices(), (QList<ViewDevicePtr>{device}));
    EXPECT_EQ(controls->sonarControls()->getGain(), 64);
    EXPECT_DOUBLE_EQ(controls->sonarControls()->getRange(), 37.5);
    EXPECT_EQ(controls->paletteWidget()->currentPalette(), "Fire 2");
    // The palette is the one value the device receives. Gain 64 and range 37.5 are restored in the
    // controls without being sent.
    EXPECT_EQ(device->received, (std::vector<std::pair<int, QVariant>>{{28, "Fire 2"}}));

    // The frame follows the overlay, whatever size the layout saved for it.
    EXPECT_EQ(overlayFrame->size(), controls->maximumSize() + frameBorderSize(overlayFrame));

    // Saved again, the overlay's node is the one it was loaded from.
    const ptree resaved = treeOf(savedText(controller));
    // get_child throws when the path does not exist, so an overlay that was not saved fails the
    // test here.
    const ptree& widget = resaved.get_child("project.gui.cell.overlay.widget");
    // Both sides are parsed with whitespace trimmed and written by the same function, so
    // indentation does not matter but the values and the order of the nodes do.
    EXPECT_EQ(xmlOf(widget), xmlOf(treeOf(sonarLayout).get_child("project.gui.cell.overlay.widget")));
}

// An overlay whose saved layout names no device binds every device the
// program's source lists that it accepts, as the grid restores it.
TEST(OverlayLayout, ARestoredOverlayWithoutSavedDevicesTakesTheListedOnesItAccepts)
{
    Registrations registered;
    auto source = std::make_shared<FakeDeviceList>();
    auto device = sonar(11, 1);
    // Type 34 is not among the types LumoraControls accepts, so only the type 11 device may end up
    // bound.
    source->devices = {device, sonar(34, 2)};
    ViewController controller;
    controller.setViewFactory(createByName);
    controller.connectDeviceController(source);
    controller.resize(900, 500);
    controller.show();

    ptree project = treeOf(sonarLayout);
    // Removes the device from the overlay's node alone; the plain view in the same cell keeps its
    // own.
    project.get_child("project.gui.cell.overlay.widget").erase("device");
    controller.loadLayout(app::getProjectNode(project));
    ViewFrame* frame = controller.frameAt(0, 0);
    ASSERT_NE(frame, nullptr);
    ViewFrame* overlayFrame = frame->findOverlayFrame("views::LumoraControls");
    ASSERT_NE(overlayFrame, nullptr);
    auto* controls = qobject_cast<LumoraControls*>(overlayFrame->viewWidget());
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->devices(), (QList<ViewDevicePtr>{device}));
    controller.disconnectDeviceController();
}

} // namespace
} // namespace views
