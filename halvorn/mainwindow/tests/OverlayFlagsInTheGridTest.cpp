// The overlays the program makes by their layout names, brought back by a
// saved layout over a device view in the view grid: the toolbars, signal
// indicators, marker overlay, unit table and target panel show no header
// strip, and no overlay takes the selection from the view it floats over
// when it is clicked, so the view controls keep acting on that view.
#include "mainwindow/ProgramWiring.h"

#include "framework/base/DeviceFactory.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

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
};

// Every toolbar, indicator and panel hides the header; the controls,
// acoustic-zoom widgets, depth gauge and status bar keep it but take no selection.
const Overlay overlays[] = {
    {"lumora_toolbar", false},
    {"mechanical_sonar_toolbar", false},
    {"sub_bottom_profiler_toolbar", false},
    {"altimeter_toolbar", false},
    {"DeviceBathy_toolbar", false},
    {"DeviceSeabotixVlbv_Toolbar", false},
    {"DeviceKestrelAHRS_toolbar", false},
    {"zephalnav_toolbar", false},
    {"altimeter_signal_indicator", false},
    {"mechanical_sonar_signal_indicator", false},
    {"sub_bottom_profiler_signal_indicator", false},
    {"mechsonar_georef_markers", false},
    {"zephalnavunit_toolbar", false},
    {"zephalnav_targetinfo", false},
    {"lumora_az_widget", true},
    {"mechanical_sonar_az_widget", true},
    {"lumora_controls", true},
    {"lumora_3d_controls", true},
    {"altimeterMK2_controls", true},
    {"zephalnav_statusbar", true},
    {"depth_gauge", true},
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
    }
}

} // namespace
