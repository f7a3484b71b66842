// The geo-reference markers' overlay and picking, and the acoustic-zoom
// view's visibility and layout entry, over real models.
#include "devices/mechanical/views/GeoRefMarkersOverlay.h"
#include "devices/mechanical/views/MechanicalSonarAcousticZoomWidget.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/render/MechanicalSonarGeoRefMarkers.h"

#include "application/units/AppUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

namespace views {
namespace {

using Sonar = gui::DeviceMechanicalSonar;

// An enabled sonar of catalogue type 7, the type the overlay and the zoom view accept in these
// tests. It is made as a shared_ptr because the views and markers take it as one.
std::shared_ptr<Sonar> calderwyn()
{
    auto sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(7));
    sonar->getStatus().onSetEnabled(true);
    return sonar;
}

// A device list that the test fills by hand. It answers null when type and id do not both match,
// which is how a layout naming an absent device is played through below.
struct ListOf : ViewDeviceList {
    std::vector<ViewDevicePtr> devices;
    ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        for (const ViewDevicePtr& d : devices)
            if (d->deviceType() == type && d->deviceId() == id)
                return d;
        return nullptr;
    }
};

} // namespace

// The range of 300 dm is 30 m and gives a marker size of 1.3, the picking distance that the
// presses below stay just inside or just outside of.
TEST(GeoRefMarkers, MarkersArePickedWithinTheirSizeInIndexOrder)
{
    auto sonar = calderwyn();
    sonar->onSetRangeDecimetres(300);
    opengl::MechanicalSonarGeoRefMarkers markers(sonar);
    EXPECT_NEAR(markers.markerSize(), 1.3, 1e-6);
    sonar->setGeoRefMarkerOffset(0, 5.0, 5.0);
    // Both markers lie on the same spot, so the order of their indices alone decides which one is
    // picked.
    sonar->setGeoRefMarkerOffset(1, 5.0, 5.0);
    EXPECT_FALSE(markers.mousePressed(QVector3D(5.0f, 6.2f, 0))) << "disabled markers take nothing";
    markers.setEnabled(true);
    // The press is 1.2 from the centre at (5, 5), inside the 1.3.
    EXPECT_TRUE(markers.mousePressed(QVector3D(5.0f, 6.2f, 0)));
    EXPECT_EQ(markers.picked(), 0) << "A before B where they overlap";
    EXPECT_TRUE(markers.mouseMoved(QVector3D(1.0f, 2.0f, 0)));
    EXPECT_EQ(sonar->geoRefMarkers()[0].offsetX, 1.0);
    EXPECT_TRUE(markers.mouseReleased());
    // Marker 0 now lies at (1, 2), so this press is 1.4 away, and marker 1 at (5, 5) is farther
    // still.
    EXPECT_FALSE(markers.mousePressed(QVector3D(1.0f, 3.4f, 0))) << "1.4 m away: nothing picked";
    EXPECT_EQ(markers.picked(), -1);
    // With nothing picked a move is not taken.
    EXPECT_FALSE(markers.mouseMoved(QVector3D(9.0f, 9.0f, 0)));
}

// Offsets are x to the east and y to the north, with bearings clockwise from north: (0, 10) is
// 10.00 at 0 degrees and (-10, 0) is 10.00 at 270.
TEST(GeoRefMarkersOverlay, DistancesAndBearingsOfTheMarkersAndTheirDelta)
{
    auto sonar = calderwyn();
    sonar->onSetPositionReference(devset::DeviceMechanicalSonarSettings::eMarkers);
    GeoRefMarkersOverlay overlay;
    overlay.onDeviceAdded(sonar);
    sonar->setGeoRefMarkerOffset(0, 0.0, 10.0);
    sonar->setGeoRefMarkerOffset(1, -10.0, 0.0);
    EXPECT_EQ(overlay.field("lineEdit_DistA")->text(), "10.00");
    EXPECT_EQ(overlay.field("lineEdit_AngleA")->text(), "0.00");
    EXPECT_EQ(overlay.field("lineEdit_DistB")->text(), "10.00");
    EXPECT_EQ(overlay.field("lineEdit_AngleB")->text(), "270.00");
    // The delta runs from A to B: (-10, -10) has the length √200 = 14.14 and points south-west, at
    // 225 degrees.
    EXPECT_EQ(overlay.field("lineEdit_DistDelta")->text(), "14.14");
    EXPECT_EQ(overlay.field("lineEdit_AngleDelta")->text(), "225.00");
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    // Switching B off also blanks the delta, which needs both markers, while A keeps its figures.
    QTest::mouseClick(overlay.findChild<QToolButton*>("toolButton_markerB"), Qt::LeftButton);
    EXPECT_FALSE(sonar->geoRefMarkers()[1].active);
    for (const char* name : {"lineEdit_DistB", "lineEdit_AngleB", "lineEdit_DistDelta", "lineEdit_AngleDelta"})
        EXPECT_EQ(overlay.field(name)->text(), "n/a") << name;
    EXPECT_EQ(overlay.field("lineEdit_DistA")->text(), "10.00");
    // Imperial units: the label and the distances in feet, the angles unchanged.
    overlay.onSetUnitSystem(units::imperial);
    EXPECT_EQ(overlay.findChild<QLabel*>("label_Distance")->text(), "Distance(ft)");
    overlay.onSetUnitSystem(units::metric);
    EXPECT_EQ(overlay.findChild<QLabel*>("label_Distance")->text(), "Distance(m)");
    // Not under the markers reference: hidden when bound.
    auto other = calderwyn();
    GeoRefMarkersOverlay hidden;
    // Shown before binding, so that being hidden afterwards is the overlay's own doing.
    hidden.show();
    hidden.onDeviceAdded(other);
    EXPECT_TRUE(hidden.isHidden());
    EXPECT_FALSE(hidden.acceptsDevice(std::make_shared<Sonar>(gui::DeviceCatalogue().findType(8))));
}

// Guards the starting state of the buttons. If B's button came up checked for a hidden marker, the
// first click would uncheck it and leave the marker hidden, and a second one would be needed.
TEST(GeoRefMarkersOverlay, AMarkerTheProjectLeftHiddenIsShownByOneClick)
{
    auto saved = calderwyn();
    saved->setGeoRefMarkerActive(1, false);
    boost::property_tree::ptree project;
    saved->saveSettings(project);
    auto sonar = calderwyn();
    // The settings are loaded before the overlay is bound, so the button has to pick up the
    // marker's state at binding rather than from a later change.
    sonar->loadSettings(project);
    sonar->onSetPositionReference(devset::DeviceMechanicalSonarSettings::eMarkers);
    GeoRefMarkersOverlay overlay;
    overlay.onDeviceAdded(sonar);
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    auto* a = overlay.findChild<QToolButton*>("toolButton_markerA");
    auto* b = overlay.findChild<QToolButton*>("toolButton_markerB");
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked()) << "the button shows the marker as the project left it";
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(sonar->geoRefMarkers()[1].active);
    EXPECT_NE(overlay.field("lineEdit_DistB")->text(), "n/a");
}

TEST(AcousticZoomView, ShowsItselfWhileTheZoomIsOnAndKeepsItsDeviceInTheLayout)
{
    auto sonar = calderwyn();
    MechanicalSonarAcousticZoomWidget view;
    // Shown first, because a widget that was never shown counts as hidden anyway and the check
    // below would prove nothing.
    view.show();
    view.onDeviceAdded(sonar);
    EXPECT_TRUE(view.isHidden()) << "zoom off";
    // The candidate is of the accepted type, so the refusal comes from the device already bound.
    EXPECT_FALSE(view.acceptsDevice(calderwyn())) << "one device only";
    sonar->onZoomOn(true);
    EXPECT_FALSE(view.isHidden());
    sonar->onZoomOn(false);
    EXPECT_TRUE(view.isHidden());
    boost::property_tree::ptree node;
    view.saveSettings(node);
    EXPECT_EQ(node.get<std::string>("type"), "mechanical_sonar_az_widget");
    EXPECT_EQ(node.get_child("device").get<int>("type"), 7);
    // The list starts out empty and the same node is loaded twice: the first load finds no device
    // and leaves the view hidden and unbound, the second, with the sonar in the list, must still
    // bind it.
    ListOf list;
    MechanicalSonarAcousticZoomWidget restored;
    restored.show();
    restored.loadSettings(node, list);
    EXPECT_TRUE(restored.isHidden()) << "no such device: hidden";
    EXPECT_TRUE(restored.devices().isEmpty());
    list.devices.push_back(sonar);
    restored.loadSettings(node, list);
    EXPECT_EQ(restored.devices().size(), 1);
}

} // namespace views
