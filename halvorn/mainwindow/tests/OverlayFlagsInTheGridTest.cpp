// The overlays the program makes by their layout names, brought back by a
// saved layout over a device view in the view grid: the toolbars, signal
// indicators, marker overlay, unit table and target panel show no header
// strip, no overlay takes the selection from the view it floats over when it
// is clicked, so the view controls keep acting on that view, and the frame's
// menu offers "Remove View" on those that may stand alone; and a
// device view the user selects enables the zoom and measurement buttons as
// its kind says.
#include "mainwindow/ProgramWiring.h"

#include "framework/base/DeviceFactory.h"
#include "views/DeviceIconDrag.h"
#include "views/ViewController.h"
#include "views/ViewControls.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>

namespace {

using namespace views;

// The view the overlays float over: a device view that can be selected.
class HostView : public ViewWidget {
public:
    explicit HostView(QWidget* parent = nullptr) : ViewWidget(parent) { setMinimumSize(400, 300); }
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr&) override {}
    void saveSettings(boost::property_tree::ptree& node) override { node.put("type", "host"); }
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
};

struct Overlay {
    const char* name;
    bool showsHeader;
    bool offersRemoveView;
    bool isDeviceView;
};

// Every toolbar, indicator and panel hides the header; the controls,
// acoustic-zoom widgets, depth gauge and status bar keep it but take no
// selection. The controls, the acoustic-zoom widgets and the altimeter's and
// vehicle's toolbars cannot stand in a cell of their own, so their menu
// offers no "Remove View"; every other overlay's does. Those, the depth gauge
// and the status bar are no device views: in a cell of their own they offer
// no corner for a dragged device icon.
const Overlay overlays[] = {
    {"lumora_toolbar", false, true, true},
    {"mechanical_sonar_toolbar", false, true, true},
    {"sub_bottom_profiler_toolbar", false, true, true},
    {"altimeter_toolbar", false, false, false},
    {"DeviceBathy_toolbar", false, true, true},
    {"DeviceSeabotixVlbv_Toolbar", false, false, false},
    {"DeviceKestrelAHRS_toolbar", false, true, true},
    {"zephalnav_toolbar", false, true, true},
    {"altimeter_signal_indicator", false, true, true},
    {"mechanical_sonar_signal_indicator", false, true, true},
    {"sub_bottom_profiler_signal_indicator", false, true, true},
    {"mechsonar_georef_markers", false, true, true},
    {"zephalnavunit_toolbar", false, true, true},
    {"zephalnav_targetinfo", false, true, true},
    {"lumora_az_widget", true, false, false},
    {"mechanical_sonar_az_widget", true, false, false},
    {"lumora_controls", true, false, false},
    {"lumora_3d_controls", true, false, false},
    {"altimeterMK2_controls", true, false, false},
    {"zephalnav_statusbar", true, true, false},
    {"depth_gauge", true, true, false},
};

class OverlayFlags : public ::testing::Test {
protected:
    static void SetUpTestSuite() { program::installDeviceFamilies(); }
    static void TearDownTestSuite() { gui::clearDeviceFamilies(); }

    static ViewWidget* make(const std::string& type, QWidget* parent)
    {
        if (type == "host")
            return new HostView(parent);
        QWidget* made = gui::createViewWidget(QString::fromStdString(type), parent);
        auto* view = qobject_cast<ViewWidget*>(made);
        if (made && !view)
            delete made;
        return view;
    }
};

TEST_F(OverlayFlags, OverlaysOfASavedLayoutTakeNoSelectionAndHideTheHeaderAsTheirKindSays)
{
    for (const Overlay& o : overlays) {
        SCOPED_TRACE(o.name);
        // The saved layout: the host in the only cell, the overlay over it.
        ViewController saving;
        saving.setViewFactory(make);
        ViewFrame* host = saving.createFrame(new HostView);
        saving.insertFrameAtEdge(host, SideRight);
        ViewWidget* made = make(o.name, nullptr);
        ASSERT_NE(made, nullptr) << "the program makes no view of this name";
        auto* overlayFrame = new ViewFrame;
        overlayFrame->setViewWidget(made);
        overlayFrame->setOverlay(true);
        host->onAddOverlay(overlayFrame, SideLeft, SideTop, SideBottom);
        boost::property_tree::ptree project;
        saving.saveLayout(project);

        ViewController restored;
        restored.setViewFactory(make);
        restored.resize(800, 600);
        restored.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&restored));
        restored.loadLayout(project);
        ViewFrame* restoredHost = restored.frameAt(0, 0);
        ASSERT_NE(restoredHost, nullptr);
        ASSERT_EQ(restoredHost->overlays().size(), 1u);
        ViewFrame* overlay = restoredHost->overlays()[0].frame;
        ASSERT_NE(overlay->viewWidget(), nullptr);
        EXPECT_EQ(restored.selectedView(), restoredHost->viewWidget());

        overlay->show();
        overlay->raise();
        QTest::mouseClick(overlay->viewWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        EXPECT_EQ(restored.selectedView(), restoredHost->viewWidget()) << "the overlay took the selection";
        EXPECT_EQ(overlay->headerShown(), o.showsHeader);
        std::unique_ptr<QMenu> menu(restored.buildViewContextMenu(overlay));
        EXPECT_EQ(menu->findChild<QAction*>("actionRemoveView") != nullptr, o.offersRemoveView);
    }
}

// A device icon dragged over a frame that holds the overlay in a grid cell
// of its own: the frame offers its corners for it only when the overlay is a
// device view.
TEST_F(OverlayFlags, AnOverlayInACellOfItsOwnOffersCornersToADeviceIconAsItsKindSays)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(34) << qint32(1);
    }
    QMimeData icon;
    icon.setData(QString::fromLatin1(deviceIconMimeType), bytes);
    for (const Overlay& o : overlays) {
        SCOPED_TRACE(o.name);
        ViewController grid;
        grid.setViewFactory(make);
        grid.resize(800, 600);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        ViewWidget* made = make(o.name, nullptr);
        ASSERT_NE(made, nullptr) << "the program makes no view of this name";
        ViewFrame* frame = grid.createFrame(made);
        grid.insertFrameAtEdge(frame, SideRight);
        const QPoint at = frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &icon, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &enter);
        const auto* corner = frame->findChild<QWidget*>("widget_DragTopLeft");
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->isVisibleTo(frame), o.isDeviceView);
        QDragLeaveEvent leave;
        QApplication::sendEvent(frame, &leave);
    }
}

struct DeviceViewZoom {
    const char* name;
    bool zoom;
    bool measurement;   // looked at only with zoom
};

// The sonar, 3-D sonar, chart, profiler and vehicle views take the zoom
// buttons, the profiler's without measurement; the sensor views, the camera
// and the 3-D scene, whose view passes no property on, take none.
const DeviceViewZoom deviceViews[] = {
    {"gl_widget", true, true},
    {"3D_sonar_widget", true, true},
    {"chart_widget", true, true},
    {"subbottomprofiler_widget", true, false},
    {"seabotix_vlbv_widget", true, true},
    {"3D_scene_widget", false, false},
    {"gps_widget", false, false},
    {"compass_widget", false, false},
    {"camera_widget", false, false},
    {"altimeter_widget", false, false},
    {"bathy_widget", false, false},
    {"depth_widget", false, false},
};

TEST_F(OverlayFlags, ASelectedDeviceViewEnablesTheZoomAndMeasurementButtonsAsItsKindSays)
{
    for (const DeviceViewZoom& v : deviceViews) {
        SCOPED_TRACE(v.name);
        ViewController grid;
        grid.setViewFactory(make);
        grid.resize(800, 600);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Another view first, so that selecting the one looked at changes the buttons.
        ViewWidget* other = make(v.zoom ? "host" : "gl_widget", nullptr);
        ViewWidget* view = make(v.name, nullptr);
        ASSERT_NE(view, nullptr) << "the program makes no view of this name";
        grid.insertFrameAtEdge(grid.createFrame(other), SideRight);
        grid.insertFrameAtEdge(grid.createFrame(view), SideRight);
        QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        ASSERT_EQ(grid.selectedView(), other);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        ASSERT_EQ(grid.selectedView(), view) << "a device view takes the selection";

        const auto* zoomIn = grid.viewControls()->findChild<QAction*>("actionZoomIn");
        const auto* measure = grid.viewControls()->findChild<QAction*>("actionMeasurement");
        ASSERT_TRUE(zoomIn && measure);
        EXPECT_EQ(zoomIn->isEnabled(), v.zoom);
        EXPECT_EQ(measure->isEnabled(), v.zoom && v.measurement);
    }
}

} // namespace
