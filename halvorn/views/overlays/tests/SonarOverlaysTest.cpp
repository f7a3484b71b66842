/*
 * Exercises the two overlays without frames: the device types they accept, the traffic between
 * controls and devices, the range limits and units shown, and saving and loading.
 * FakePropertyDevice is the other end of that traffic: properties holds what the device answers
 * when read, received logs what the overlay sent, and report announces a change made by the
 * device. Many checks therefore look at received to show that a value was sent once, or that
 * merely reading or displaying it sent nothing.
 */
#include "views/overlays/Lumora3DControls.h"
#include "views/overlays/LumoraControls.h"

#include "OverlayTestSupport.h"

#include "application/units/AppUnits.h"
#include "widgets/ControlKeys.h"
#include "widgets/PaletteWidget.h"
#include "widgets/SonarControls.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace views {
namespace {

using namespace views::testing;
using Received = std::vector<std::pair<int, QVariant>>;

// These helpers search by object name and return null when no child has that name and type, so
// renaming a widget in an overlay breaks the tests that use them.
QPushButton* button(QWidget* overlay, const char* name) { return overlay->findChild<QPushButton*>(name); }
QDoubleSpinBox* rangeField(QWidget* overlay) { return overlay->findChild<QDoubleSpinBox*>("doubleSpinBox_Range"); }
QSlider* rangeSlider(QWidget* overlay) { return overlay->findChild<QSlider*>("rangeSlider"); }

TEST(SonarOverlays, AcceptTheirDeviceTypes)
{
    LumoraControls controls;
    Lumora3DControls controls3d;
    // 47, the 360-degree group, shares its heads' controls.
    const int lumoraTypes[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 25, 26, 41, 47, 50, 56, 60, 64, 65};
    // The loop goes one past the highest accepted type, 65, and also covers the gaps: 62 belongs
    // to the 3-D controls alone, while 61, 63 and 66 belong to neither overlay.
    for (int type = 0; type <= 66; ++type) {
        const bool lumora = std::find(std::begin(lumoraTypes), std::end(lumoraTypes), type) != std::end(lumoraTypes);
        EXPECT_EQ(controls.acceptsDevice(sonar(type)), lumora) << type;
        EXPECT_EQ(controls3d.acceptsDevice(sonar(type)), type == 62) << type;
    }
    EXPECT_FALSE(controls.acceptsDevice(nullptr));
    EXPECT_FALSE(controls.isDeviceView());
    EXPECT_FALSE(controls.isStandaloneView());
    EXPECT_TRUE(controls.canMove());
    EXPECT_FALSE(controls3d.isDeviceView());

    // addDevice checks the type itself, so a device of the wrong kind is ignored even when the
    // caller did not ask acceptsDevice first.
    controls.addDevice(sonar(62));
    controls3d.addDevice(sonar(11));
    EXPECT_TRUE(controls.devices().isEmpty());
    EXPECT_TRUE(controls3d.devices().isEmpty());
}

TEST(SonarOverlays, ControlChangesReachTheDeviceAndDeviceChangesShow)
{
    LumoraControls controls;
    controls.show();
    auto device = sonar(11);
    // The values have to be in place before addDevice, because the overlay reads them while
    // binding.
    device->properties[widgets::keyGain] = 40.0;
    device->properties[widgets::keyRange] = 30.0;
    controls.addDevice(device);
    controls.addDevice(device);   // bound once
    ASSERT_EQ(controls.devices().size(), 1);
    EXPECT_EQ(controls.sonarControls()->getGain(), 40);   // read from the device on binding
    EXPECT_DOUBLE_EQ(controls.sonarControls()->getRange(), 30.0);
    // Taking over the device's values must not send them back to it.
    EXPECT_TRUE(device->received.empty());

    QTest::mouseClick(button(&controls, "pushButton_GainIncrease"), Qt::LeftButton);
    QTest::mouseClick(button(&controls, "pushButton_RangeDecrease"), Qt::LeftButton);
    controls.paletteWidget()->onSetPalette("Sonar");
    // One gain step takes 40 to 41 and one range step takes 30 to 29.5. Each change appears once
    // although the device was added twice; a second binding would have doubled the entries.
    EXPECT_EQ(device->received, (Received{{widgets::keyGain, 41.0}, {widgets::keyRange, 29.5}, {widgets::keyPalette, "Sonar"}}));

    // The opposite direction: a change the device announces shows up in the matching control.
    device->report(widgets::keyRange, 75.0);
    device->report(widgets::keyGain, 12.0);
    device->report(widgets::keyPalette, QString("Fire 1"));
    EXPECT_DOUBLE_EQ(controls.sonarControls()->getRange(), 75.0);
    EXPECT_EQ(controls.sonarControls()->getGain(), 12);
    EXPECT_EQ(controls.paletteWidget()->currentPalette(), "Fire 1");
}

TEST(SonarOverlays, DevicesAnnouncedToTheViewAreBoundOnce)
{
    LumoraControls controls;
    auto device = sonar(64);
    // An announced device is bound just as by addDevice, so the explicit call that follows must
    // find it already there.
    controls.onDeviceAdded(device);
    controls.addDevice(device);
    ASSERT_EQ(controls.devices().size(), 1);
    controls.paletteWidget()->onSetPalette("Green");
    EXPECT_EQ(device->received, (Received{{widgets::keyPalette, "Green"}}));
    controls.onDeviceRemoved(device);
    EXPECT_TRUE(controls.devices().isEmpty());
    controls.paletteWidget()->onSetPalette("Sonar");
    // Still only "Green": the palette set after the removal no longer reaches the device.
    EXPECT_EQ(device->received.size(), 1u);
}

TEST(SonarOverlays, RemovedOrUnknownDevicesAreLeftAloneOrDisconnected)
{
    LumoraControls controls;
    controls.show();
    auto kept = sonar(11, 1);
    auto gone = sonar(14, 2);
    controls.addDevice(kept);
    controls.addDevice(gone);
    // A different device of an accepted type that was never added. Removing it must leave both
    // bound devices in place.
    controls.removeDevice(sonar(11, 3));   // never listed
    ASSERT_EQ(controls.devices().size(), 2);
    controls.removeDevice(gone);
    ASSERT_EQ(controls.devices().size(), 1);

    QTest::mouseClick(button(&controls, "pushButton_GainIncrease"), Qt::LeftButton);
    EXPECT_EQ(kept->received.size(), 1u);
    EXPECT_TRUE(gone->received.empty());
    gone->report(widgets::keyRange, 99.0);
    // 20.0 is the range the controls start with. The 99.0 reported by the removed device must not
    // replace it.
    EXPECT_DOUBLE_EQ(controls.sonarControls()->getRange(), 20.0);
}

TEST(SonarOverlays, RangeLimitsFollowTheDevicesAndTheirFrequencyMode)
{
    LumoraControls controls;
    auto a = sonar(11, 1);
    a->properties[widgets::keyMaximumRange] = 120.0;
    a->properties[widgets::keyMinimumRange] = 1.0;
    auto b = sonar(15, 2);
    b->properties[widgets::keyMaximumRange] = 150.0;
    b->properties[widgets::keyMinimumRange] = 2.0;
    controls.addDevice(a);
    controls.addDevice(b);
    // The slider counts in thousandths, so 150.0 becomes 150000 and 1.0 becomes 1000. With several
    // devices the limits span them all: the larger of the maxima 120 and 150, and the smaller of
    // the minima 1 and 2.
    EXPECT_EQ(rangeSlider(&controls)->maximum(), 150000);
    EXPECT_EQ(rangeSlider(&controls)->minimum(), 1000);

    controls.removeDevice(b);
    // Removing a device works the limits out again from those that remain, here 120.0 from the
    // first one.
    EXPECT_EQ(rangeSlider(&controls)->maximum(), 120000);

    // A new frequency mode changes the maximum range without reporting it.
    a->properties[widgets::keyMaximumRange] = 60.0;
    // Only the mode is reported, so the overlay has to read the maximum again by itself to arrive
    // at 60000.
    a->report(widgets::keyFrequencyMode, 1);
    EXPECT_EQ(rangeSlider(&controls)->maximum(), 60000);
    // The spin box holds the range itself, not thousandths, so its limit is 60.0 where the slider
    // has 60000.
    EXPECT_DOUBLE_EQ(rangeField(&controls)->maximum(), 60.0);
    a->report(widgets::keyMaximumRange, 80.0);
    EXPECT_EQ(rangeSlider(&controls)->maximum(), 80000);
}

TEST(SonarOverlays, UnitSystemChangesOnlyTheDisplayOfTheRange)
{
    // The unit system belongs to a shared instance. The destructor sets it back to metric however
    // the test ends, so later tests do not see imperial units.
    struct RestoreUnits {
        ~RestoreUnits() { gui::AppUnits::instance()->onSetUnitSystem(units::metric); }
    } restore;
    gui::AppUnits::instance()->onSetUnitSystem(units::metric);
    LumoraControls controls;
    auto device = sonar(11);
    device->properties[widgets::keyMaximumRange] = 100.0;
    device->properties[widgets::keyRange] = 10.0;
    controls.addDevice(device);
    QDoubleSpinBox* field = rangeField(&controls);
    const QString metricSuffix = field->suffix();

    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_DOUBLE_EQ(field->maximum(), 100.0);
    EXPECT_DOUBLE_EQ(field->value(), 10.0);
    EXPECT_NE(field->suffix(), metricSuffix);
    // Ten metres are 10 / 0.3048, about 32.81 feet. Only the text is converted; value() and
    // maximum() stay in metres, so code reading the field needs no conversion.
    EXPECT_TRUE(field->text().startsWith("32.8")) << field->text().toStdString();
    EXPECT_TRUE(device->received.empty());
}

TEST(SonarOverlays, ThreeDControlsCarryOnlyThePalette)
{
    Lumora3DControls controls;
    auto device = sonar(62);
    controls.addDevice(device);
    // There is no gain or range control in this overlay, so the range reported further down has
    // nothing to change and the palette stays as it was.
    EXPECT_EQ(controls.findChild<widgets::SonarControls*>(), nullptr);
    controls.paletteWidget()->onSetPalette("Bronze");
    EXPECT_EQ(device->received, (Received{{widgets::keyPalette, "Bronze"}}));
    device->report(widgets::keyPalette, QString("Survey"));
    device->report(widgets::keyRange, 3.0);
    EXPECT_EQ(controls.paletteWidget()->currentPalette(), "Survey");
}

// The overlay node as the layout keeps it.
const char* const savedLumoraControls = R"(<?xml version="1.0" encoding="utf-8"?>
<type>lumora_controls</type>
<gain>55</gain>
<range>42.5</range>
<palette>Sonar 2</palette>
<device>
  <type>11</type>
  <id>1</id>
</device>
<device>
  <type>41</type>
  <id>7</id>
</device>
)";

// Unlike the text above it has no gain or range. The layout must match what xmlOf writes,
// including the two-space indentation.
const char* const saved3dControls = R"(<?xml version="1.0" encoding="utf-8"?>
<type>lumora_3d_controls</type>
<palette>Grey Scale</palette>
<device>
  <type>62</type>
  <id>2</id>
</device>
)";

TEST(SonarOverlays, SaveTheirStateAsTheLayoutKeepsIt)
{
    LumoraControls controls;
    controls.addDevice(sonar(11, 1));
    controls.addDevice(sonar(41, 7));
    controls.sonarControls()->onSetGain(55);
    controls.sonarControls()->onSetRange(42.5);
    controls.paletteWidget()->onSetPalette("Sonar 2");
    boost::property_tree::ptree node;
    controls.saveSettings(node);
    // Comparing text pins the order of the nodes as well as their values: type, gain, range,
    // palette, then the devices in the order they were added.
    EXPECT_EQ(xmlOf(node), savedLumoraControls);

    Lumora3DControls controls3d;
    controls3d.addDevice(sonar(62, 2));
    controls3d.paletteWidget()->onSetPalette("Grey Scale");
    boost::property_tree::ptree node3d;
    controls3d.saveSettings(node3d);
    EXPECT_EQ(xmlOf(node3d), saved3dControls);
}

TEST(SonarOverlays, LoadBindsTheSavedDevicesAndRestoresTheirState)
{
    FakeDeviceList list;
    auto first = sonar(11, 1);
    auto second = sonar(41, 7);
    auto other = sonar(14, 3);   // listed, not saved
    // The list order differs from the saved order on purpose. The bound devices follow the saved
    // nodes, and type 14 stays out although the overlay would accept it.
    list.devices = {other, first, second};

    LumoraControls controls;
    // The spy has to be connected before loading, or the signal sent during loadSettings would be
    // lost.
    QSignalSpy sent(&controls, &LumoraControls::propertyChanged);
    controls.loadSettings(treeOf(savedLumoraControls), list);
    EXPECT_EQ(controls.devices(), (QList<ViewDevicePtr>{first, second}));
    EXPECT_EQ(controls.sonarControls()->getGain(), 55);   // the devices report no gain or range
    EXPECT_DOUBLE_EQ(controls.sonarControls()->getRange(), 42.5);
    EXPECT_EQ(controls.paletteWidget()->currentPalette(), "Sonar 2");
    // Only the palette goes to the devices.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).at(0).toInt(), int(widgets::keyPalette));
    EXPECT_EQ(first->received, (Received{{widgets::keyPalette, "Sonar 2"}}));

    // A bound device's own gain and range win over the saved ones.
    auto reporting = sonar(11, 1);
    // The saved node says 55 and 42.5, but the controls must end up with the 80 and 12.0 this
    // device holds. The second saved device, type 41, is not in this list, so looking it up gives
    // an empty pointer.
    reporting->properties[widgets::keyGain] = 80.0;
    reporting->properties[widgets::keyRange] = 12.0;
    FakeDeviceList reportingList;
    reportingList.devices = {reporting};
    LumoraControls restored;
    restored.loadSettings(treeOf(savedLumoraControls), reportingList);
    EXPECT_EQ(restored.sonarControls()->getGain(), 80);
    EXPECT_DOUBLE_EQ(restored.sonarControls()->getRange(), 12.0);
}

TEST(SonarOverlays, LoadWithoutDevicesOrValuesTakesTheListAndKeepsDefaults)
{
    FakeDeviceList list;
    auto gps = sonar(34, 1);
    auto a = sonar(15, 1);
    auto b = sonar(60, 1);
    list.devices = {gps, a, b};
    // The node names no device, has no range, and its gain is not a number. None of this may fail
    // the load: the gain stays at 70 and the range at 20.0, the values the controls start with.
    const auto node = treeOf(R"(<type>lumora_controls</type><gain>loud</gain><palette></palette>)");

    LumoraControls controls;
    QSignalSpy sent(&controls, &LumoraControls::propertyChanged);
    controls.loadSettings(node, list);
    // With no saved device the overlay takes the listed ones it accepts, in list order; type 34 is
    // passed over.
    EXPECT_EQ(controls.devices(), (QList<ViewDevicePtr>{a, b}));
    EXPECT_EQ(controls.sonarControls()->getGain(), 70);
    EXPECT_DOUBLE_EQ(controls.sonarControls()->getRange(), 20.0);
    EXPECT_EQ(controls.paletteWidget()->currentPalette(), widgets::PaletteWidget::defaultPalette());
    EXPECT_TRUE(sent.isEmpty());

    // The current palette again sends nothing either.
    Lumora3DControls controls3d;
    QSignalSpy sent3d(&controls3d, &Lumora3DControls::propertyChanged);
    controls3d.loadSettings(treeOf("<type>lumora_3d_controls</type><palette>Spectrum</palette>"), list);
    // None of the listed devices is type 62, so the same fallback binds nothing here.
    EXPECT_TRUE(controls3d.devices().isEmpty());
    EXPECT_TRUE(sent3d.isEmpty());
}

} // namespace
} // namespace views
