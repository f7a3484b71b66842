// The vehicle's panel choosing and reselecting its sources among the listed
// devices, and sending the user's choices to the vehicle.
#include "devices/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "devices/vehicle/panel/VehicleSourceLists.h"

#include <QComboBox>
#include <QDoubleSpinBox>

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

namespace {

class VehiclePanel : public ::testing::Test {
protected:
    VehiclePanel()
    {
        surroundings.listedDevices = [this] { return listed; };
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    }

    void list(int type, const QString& label)
    {
        auto device = std::make_shared<DeviceVehicle>(catalogue.findType(type));
        if (!label.isEmpty())
            device->setLabel(label);
        listed.push_back({device, 255});
    }

    QComboBox* combo(DeviceVehicleProps& panel, const char* name)
    {
        return panel.findChild<QComboBox*>(QString::fromLatin1(name));
    }

    DeviceCatalogue catalogue;
    VehicleSurroundings surroundings;
    std::vector<VehicleSurroundings::ListedDevice> listed;
    std::shared_ptr<DeviceVehicle> vehicle;
};

TEST_F(VehiclePanel, AFreshVehicleTakesTheFirstSuitableDevices)
{
    list(33, QStringLiteral("Compass - C1"));
    list(34, QStringLiteral("GPS - G1"));
    list(28, QStringLiteral("Altimeter MKII - 2"));
    DeviceVehicleProps panel(vehicle);
    // GPS entries come first in the heading list.
    EXPECT_EQ(combo(panel, "comboBox_HeadingSel")->currentText(), QStringLiteral("GPS - G1"));
    EXPECT_EQ(vehicle->settings().headingSource, "G1");
    EXPECT_EQ(vehicle->settings().pitchRollSource, "C1");
    EXPECT_EQ(vehicle->settings().gpsSource, "G1");
    EXPECT_EQ(vehicle->settings().altitudeSource, "2");
    EXPECT_TRUE(vehicle->altimeterMk2Selected());
    EXPECT_EQ(vehicle->settings().depthSource, "None");
    EXPECT_EQ(vehicle->settings().lumoraSource, "None");
    // Chosen once, a source is reselected by the next panel, "None" included.
    DeviceVehicleProps again(vehicle);
    EXPECT_EQ(combo(again, "comboBox_AltitudeSel")->currentText(), QStringLiteral("Altimeter MKII - 2"));
    EXPECT_EQ(combo(again, "comboBox_HeadingSel")->currentText(), QStringLiteral("GPS - G1"));
}

TEST_F(VehiclePanel, PickingAnEntryStoresItsSourceAndANewPanelFindsItAgain)
{
    // Two compasses known only by their IDs.
    list(33, QStringLiteral("Compass - 1"));
    list(33, QStringLiteral("Compass - 2"));
    DeviceVehicleProps panel(vehicle);
    QComboBox* heading = combo(panel, "comboBox_HeadingSel");
    ASSERT_EQ(heading->count(), 3);
    const QString second = heading->itemText(2);
    ASSERT_EQ(second, QStringLiteral("Compass - 2"));
    heading->setCurrentIndex(2);
    EXPECT_EQ(vehicle->settings().headingSource, "2");
    DeviceVehicleProps again(vehicle);
    EXPECT_EQ(combo(again, "comboBox_HeadingSel")->currentIndex(), 2);
}

TEST_F(VehiclePanel, ANavigationEntryStoresTheSystemAndShowsTheModemList)
{
    list(24, QStringLiteral("ZephalNav - 90"));
    vehicle->onSetGPSSource("None");
    DeviceVehicleProps panel(vehicle);
    QComboBox* gps = combo(panel, "comboBox_GPSSel");
    QComboBox* modem = combo(panel, "comboBox_UseModem");
    ASSERT_EQ(modem->count(), 17);
    EXPECT_EQ(modem->itemText(16), QStringLiteral("T16"));
    gps->setCurrentIndex(0);
    EXPECT_TRUE(modem->isHidden());
    gps->setCurrentIndex(1);
    EXPECT_EQ(vehicle->settings().gpsSource, "ZephalNav");
    EXPECT_FALSE(modem->isHidden());
    modem->setCurrentIndex(4);
    EXPECT_EQ(vehicle->settings().modemSource, 4u);
}

TEST_F(VehiclePanel, TheAltimeterOffsetIsKeptInMillimetres)
{
    DeviceVehicleProps panel(vehicle);
    auto* offset = panel.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_AltimeterVerticalOffset"));
    ASSERT_NE(offset, nullptr);
    offset->setValue(-1.234);
    EXPECT_EQ(vehicle->settings().guiConfig.altimeterVerticalOffsetMm, -1234);
    DeviceVehicleProps again(vehicle);
    EXPECT_DOUBLE_EQ(again.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_AltimeterVerticalOffset"))->value(),
                     -1.234);
}

TEST(VehicleSourceEntries, TheSourceOfAnEntry)
{
    EXPECT_EQ(vehiclepanel::sourceOfEntry(QStringLiteral("Compass - 2")), QStringLiteral("2"));
    EXPECT_EQ(vehiclepanel::sourceOfEntry(QStringLiteral("Compass")), QStringLiteral("Compass"));
    EXPECT_EQ(vehiclepanel::sourceOfEntry(QStringLiteral("Compass -")), QStringLiteral("Compass -"));
    EXPECT_EQ(vehiclepanel::sourceOfEntry(QStringLiteral("None")), QStringLiteral("None"));
}

} // namespace
