// The vehicle's toolbar: each part of a vehicle-data record shown only when
// its presence bit is set, thruster faults, the corrected altitude in both
// unit systems, the two sizes of a plain vehicle's strip and its place among
// the overlays of a vehicle's frame, fixed round it also when a layout is
// restored.
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/views/DeviceVehicleToolbar.h"
#include "devices/vehicle/views/DeviceVehicleWidget.h"

#include "application/units/AppUnits.h"
#include "framework/base/DeviceCatalogue.h"
#include "views/OverlayCatalogue.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include <boost/property_tree/ptree.hpp>

#include <QLineEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace vehicle;

namespace {

// Builds the device straight from its catalogue entry, with value-initialised surroundings, so the
// tests drive it through its own signals and its configuration.
std::shared_ptr<gui::DeviceVehicle> makeVehicle(int type)
{
    return std::make_shared<gui::DeviceVehicle>(gui::DeviceCatalogue().findType(type), gui::VehicleSurroundings{});
}

// Looks the child up by its Qt object name and gives null when there is none. Callers dereference
// the result at once, so the names here must match those set in the toolbar.
QLineEdit* field(const DeviceVehicleToolbar& bar, const char* name)
{
    return bar.findChild<QLineEdit*>(QString::fromLatin1(name));
}

} // namespace

TEST(VehicleToolbar, EachPartOfARecordIsShownOnlyWhenItsBitIsSet)
{
    auto v = makeVehicle(gui::DeviceVehicle::kTypeVlbv);
    DeviceVehicleToolbar bar;
    EXPECT_TRUE(bar.acceptsDevice(v));
    bar.addDevice(v);
    // Pitch, lights and thrusters are filled in as well, but the heading bit alone is set. The
    // empty fields below therefore show that the presence bits decide, not whether a value is
    // there.
    VQF::VLBVControlsRecord r;
    r.heading = 12.34;
    r.pitch = 5.0;
    r.lightLevels[2] = 40;
    r.thrusters[1] = 37.6;
    r.presence = VQF::VLBVControlsRecord::HeadingPresent;
    emit v->processSeabotixVlbvRecord(r);
    EXPECT_EQ(field(bar, "lineEdit_heading")->text(), QString::fromUtf8("12.3°"));
    EXPECT_TRUE(field(bar, "lineEdit_pitch")->text().isEmpty());
    EXPECT_TRUE(field(bar, "lineEdit_t2")->text().isEmpty());
    // Widget names count from one and record arrays from zero: lightLevels[2] belongs to
    // progressBar_light3 and thrusters[1] to lineEdit_t2.
    EXPECT_EQ(bar.findChild<QProgressBar*>("progressBar_light3")->value(), 0);

    // The assignment replaces the old mask, so the heading bit is now off. The light and thruster
    // values are still those stored above.
    r.presence = VQF::VLBVControlsRecord::ThrustersPresent | VQF::VLBVControlsRecord::LightsPresent |
                 VQF::VLBVControlsRecord::TemperaturesPresent | VQF::VLBVControlsRecord::CameraTiltPresent;
    r.internalTemperature = 21.24;
    r.cameraTilt = -30;
    emit v->processSeabotixVlbvRecord(r);
    QLineEdit* t2 = field(bar, "lineEdit_t2");
    // Thrust is rounded to a whole number, 37.6 to 38, while headings and temperatures keep one
    // decimal.
    EXPECT_EQ(t2->text(), "38");
    EXPECT_TRUE(t2->styleSheet().contains("rgba(20, 252, 7, 255)")) << "green";
    EXPECT_TRUE(t2->toolTip().isEmpty());
    EXPECT_EQ(bar.findChild<QProgressBar*>("progressBar_light3")->value(), 40);
    EXPECT_EQ(field(bar, "lineEdit_intTemp")->text(), QString::fromUtf8("21.2°C"));
    EXPECT_EQ(field(bar, "lineEdit_camera")->text(), QString::fromUtf8("-30°"));

    // thrusters[1] still holds 37.6, so the text "Fault" shows that a fault code takes the place
    // of a value that is present.
    r.thrusterFaults[1] = 4;
    r.presence = VQF::VLBVControlsRecord::ThrustersPresent;
    emit v->processSeabotixVlbvRecord(r);
    EXPECT_EQ(t2->text(), "Fault");
    EXPECT_TRUE(t2->styleSheet().contains("rgba(255, 12, 12, 255)")) << "red";
    EXPECT_EQ(t2->toolTip(), "Hint \n\nOverCurrent \nOverTemp \nUnderVolt \nWaterIngress \nGFI \n");
    // Only the fault code is reset. The number comes back from the thrust value that has been in
    // the record all along.
    r.thrusterFaults[1] = 0;
    emit v->processSeabotixVlbvRecord(r);
    EXPECT_EQ(t2->text(), "38") << "the fault clears with the next record";
}

TEST(VehicleToolbar, TheAltitudeIsCorrectedForAttitudeAndMounting)
{
    auto v = makeVehicle(gui::DeviceVehicle::kTypeVlbv);
    v->guiConfig().altimeterVerticalOffsetMm = 500;
    DeviceVehicleToolbar bar;
    bar.addDevice(v);
    // The attitude comes in this record and the altitude by a separate signal, so the record has
    // to be sent first. With pitch 60 and roll 0 a range of 10 m becomes 10 * cos 60 = 5.0 m, and
    // the 500 mm mounting offset brings it to 5.50 m.
    VQF::VLBVControlsRecord r;
    r.pitch = 60.0;
    r.roll = 0.0;
    r.presence = VQF::VLBVControlsRecord::AttitudePresent;
    emit v->processSeabotixVlbvRecord(r);
    gui::AppUnits* units = gui::AppUnits::instance();
    // AppUnits is one object shared by the whole process. The system found here is put back at the
    // end, or later tests would format in feet.
    const units::UnitSystem before = units->system();
    units->onSetUnitSystem(units::metric);
    emit v->processSRCAltitude(10.0f);
    EXPECT_EQ(field(bar, "lineEdit_altitude")->text(), "5.50m");
    units->onSetUnitSystem(units::imperial);
    // The altitude is sent again so that the field is written under the new unit system.
    emit v->processSRCAltitude(10.0f);
    // The expected number goes through the same conversion as the program's, so this line checks
    // the two decimals and the suffix, not the conversion factor.
    EXPECT_EQ(field(bar, "lineEdit_altitude")->text(),
              QString::number(gui::AppUnits::toDisplay(units::length, 5.5), 'f', 2) + "ft");
    units->onSetUnitSystem(before);
}

TEST(VehicleToolbar, APlainVehicleShowsOneRowInEitherSize)
{
    auto v = makeVehicle(gui::DeviceVehicle::kTypeVehicle);
    DeviceVehicleToolbar bar;
    bar.addDevice(v);
    // The toolbar is not shown in this test, so isVisible would be false for its children whatever
    // their state. isHidden tells whether a widget was itself hidden.
    EXPECT_TRUE(bar.findChild<QWidget*>("groupBox_thrusters")->isHidden());
    EXPECT_TRUE(bar.findChild<QWidget*>("groupBox_lights")->isHidden());
    EXPECT_TRUE(field(bar, "lineEdit_camera")->isHidden());
    EXPECT_EQ(bar.size(), QSize(460, 34)) << "Large by default";
    EXPECT_EQ(field(bar, "lineEdit_heading")->font().pointSize(), 12);
    // A copy of the present configuration, so the signal changes the controls size and carries the
    // other settings over as they were.
    devset::VehicleGuiConfig config = v->guiConfig();
    config.controlsSize = 0;
    emit v->configureVehicleGui(config);
    EXPECT_EQ(bar.size(), QSize(310, 28));
    EXPECT_EQ(field(bar, "lineEdit_heading")->font().pointSize(), 8);

    // The counterpart for the other type: the thruster group stays, so hiding it depends on the
    // device's type.
    DeviceVehicleToolbar vlbv;
    vlbv.addDevice(makeVehicle(gui::DeviceVehicle::kTypeVlbv));
    EXPECT_FALSE(vlbv.findChild<QWidget*>("groupBox_thrusters")->isHidden());
    boost::property_tree::ptree saved;
    vlbv.saveSettings(saved);
    EXPECT_EQ(saved.get<std::string>("type"), "DeviceSeabotixVlbv_Toolbar");
}

TEST(VehicleToolbar, AVehiclesFrameGetsItAsAnOverlay)
{
    // Comes before createDeviceOverlays because it enters the vehicle's widgets in the catalogues
    // that the loop below asks.
    registerDeviceVehicleWidget();
    for (int type : {gui::DeviceVehicle::kTypeVlbv, gui::DeviceVehicle::kTypeVehicle}) {
        std::vector<views::DeviceOverlaySpec> specs;
        views::createDeviceOverlays(type, specs, true);
        bool found = false;
        for (const views::DeviceOverlaySpec& spec : specs) {
            // The specs hold plain pointers to widgets that no frame has taken over, so the loop
            // deletes them itself, after the cast has looked at the live object.
            found = found || dynamic_cast<DeviceVehicleToolbar*>(spec.widget) != nullptr;
            delete spec.widget;
        }
        EXPECT_TRUE(found) << type;
    }
}

namespace {

// The cell a restored toolbar floats over.
class CellView : public views::ViewWidget {
public:
    using ViewWidget::ViewWidget;
    // Takes whatever device it is given, so the cell's own view cannot be the reason a layout
    // fails to load.
    bool acceptsDevice(const views::ViewDevicePtr&) override { return true; }
    void addDevice(const views::ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override
    {
        loadDevices(node, devices);
    }
};

// A device list of one. Type and id must both match or the lookup gives null; device has to be set
// before the first lookup, since it is dereferenced without a check.
struct OneVehicle : views::ViewDeviceList {
    views::ViewDevicePtr device;
    views::ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        return type == device->deviceType() && id == device->deviceId() ? device : nullptr;
    }
};

} // namespace

TEST(VehicleToolbar, ARestoredToolbarsFrameIsFixedRoundItAtTheVehiclesControlsSize)
{
    struct Case {
        int controlsSize;
        QSize toolbar;
    };
    // The pairs match those of the plain vehicle above: 1 is the large strip, 0 the small one.
    const Case cases[] = {{1, QSize(460, 34)}, {0, QSize(310, 28)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlsSize);
        auto v = makeVehicle(gui::DeviceVehicle::kTypeVehicle);
        // Written into the configuration before the layout is loaded and without a signal, so the
        // toolbar must read the size from the device it is given.
        v->guiConfig().controlsSize = c.controlsSize;
        OneVehicle devices;
        devices.device = v;

        boost::property_tree::ptree device;
        device.put("type", v->deviceType());
        device.put("id", v->deviceId());
        boost::property_tree::ptree layout;
        // add_child returns a reference into the tree, so the puts on cell and overlay below write
        // into the layout itself.
        boost::property_tree::ptree& cell = layout.add_child("gui.cell", {});
        cell.put("row_span", 1);
        cell.put("column_span", 1);
        cell.put("width", 800);
        cell.put("height", 500);
        cell.put("widget.type", "cell_view");
        cell.add_child("widget.device", device);
        boost::property_tree::ptree& overlay = cell.add_child("overlay", {});
        // The size the frame had when saved, before the controls size changed.
        overlay.put("width", 400);
        overlay.put("height", 300);
        overlay.put("widget.type", DeviceVehicleToolbar::kViewName);
        overlay.add_child("widget.device", device);
        layout.put("gui.grid.rows", "500");
        layout.put("gui.grid.columns", "800");

        views::ViewController controller;
        // Names other than the toolbar's and the cell's give null, so the layout can produce just
        // these two kinds of view.
        controller.setViewFactory([](const std::string& type, QWidget* parent) -> views::ViewWidget* {
            if (type == DeviceVehicleToolbar::kViewName)
                return new DeviceVehicleToolbar(parent);
            return type == "cell_view" ? new CellView(parent) : nullptr;
        });
        controller.setDeviceList(&devices);
        controller.resize(800, 500);
        controller.loadLayout(layout);

        views::ViewFrame* cellFrame = controller.frameAt(0, 0);
        ASSERT_NE(cellFrame, nullptr);
        views::ViewFrame* frame = cellFrame->findOverlayFrame("vehicle::DeviceVehicleToolbar");
        ASSERT_NE(frame, nullptr);
        auto* bar = qobject_cast<DeviceVehicleToolbar*>(frame->viewWidget());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->devices(), (QList<views::ViewDevicePtr>{v}));
        EXPECT_EQ(bar->size(), c.toolbar);
        // The frame adds 10 by 8 pixels to the strip: 470 by 42 for the large one, 320 by 36 for
        // the small. The saved 400 by 300 matches neither, so a frame that kept it would fail, and
        // equal minimum and maximum sizes are what keep it from being resized.
        const QSize fixed = c.toolbar + QSize(10, 8);
        EXPECT_EQ(frame->size(), fixed);
        EXPECT_EQ(frame->minimumSize(), fixed);
        EXPECT_EQ(frame->maximumSize(), fixed);
    }
}
