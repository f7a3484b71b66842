// Device icons from the device carousel dropped on the view grid and on its
// frames, with the carousel's own drag data and a fake device list.
#include "views/FrameDropTargets.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include "FakeViews.h"
#include "FrameDrag.h"

#include "framework/base/DeviceFactory.h"
#include "framework/manager/DeviceDragData.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <map>
#include <memory>
#include <utility>

namespace views {
namespace {

using test::regionPoint;

// Takes every device it is offered and keeps it in m_devices, where the tests find it again
// through getDevice() and devices().
class DeviceView : public ViewWidget {
    Q_OBJECT
public:
    DeviceView() { setMinimumSize(40, 40); }
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
};

// Q_OBJECT gives this class its own meta-object, which the qobject_cast checks need to tell it
// from other views.
class ToolBarOverlay : public ViewWidget {
    Q_OBJECT
public:
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    bool hidesFrameHeader() const override { return true; }
    bool isDeviceView() const override { return false; }
};

using fakes::Device;

using fakes::DeviceList;

constexpr int sonarType = 15;   // an imaging sonar: brings a toolbar overlay
constexpr int compassType = 33; // no overlays

class DeviceDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two lookups are filled here: device types lead to a default view, and a name leads to
        // the toolbar view. The toolbar reaches a sonar's frame only through that name. Types 24
        // and 48 get no family, and the tests depend on that.
        gui::DeviceFamily family;
        family.makeDefaultView = [](QWidget*) { return new DeviceView; };
        gui::registerDeviceFamily({sonarType, compassType}, family);
        gui::registerViewWidget("lumora_toolbar", [](QWidget*) { return new ToolBarOverlay; });
        list.add(sonar);
        list.add(compass);
        controller.setDeviceList(&list);
        controller.resize(800, 500);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }
    // The registrations are made through free functions and outlive the fixture, so they are
    // cleared before the next test registers its own.
    void TearDown() override { gui::clearDeviceFamilies(); }

    // Sends the drag's enter and drop to the widget at the point; answers
    // whether the drop was accepted.
    static bool drop(QWidget* target, const QMimeData& data, const QPoint& point)
    {
        // Enter, move and drop follow the order of a real drag, with the point in the target's own
        // coordinates. The events only point at the data, which must live until the last one is
        // sent; a temporary from icon() does, as it lasts to the end of the calling expression.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    // The drag data carries only type and id, never the device itself, so whoever receives the
    // drop has to look the device up in the list.
    static std::unique_ptr<QMimeData> icon(const ViewDevicePtr& device)
    {
        return gui::makeDeviceDragData(device->deviceType(), static_cast<int>(device->deviceId()));
    }

    static std::vector<ViewWidget*> overlayViews(ViewFrame* frame)
    {
        std::vector<ViewWidget*> views;
        for (const ViewFrame::Overlay& o : frame->overlays())
            views.push_back(o.frame->viewWidget());
        return views;
    }

    // Puts one frame into the grid without any drop, so a test starts with one cell, one device in
    // the view and no overlays. Events are processed so that regionPoint() reads the final
    // geometry of the view.
    ViewFrame* placeHost()
    {
        auto* view = new DeviceView;
        view->addDevice(host);
        ViewFrame* frame = controller.createFrame(view);
        controller.insertFrameAtEdge(frame, SideRight);
        QApplication::processEvents();
        return frame;
    }

    // Declared before the controller, which holds a pointer to it: members are destroyed in
    // reverse order, so the list outlives the controller.
    DeviceList list;
    ViewController controller;
    ViewDevicePtr sonar = std::make_shared<Device>(sonarType, 7);
    ViewDevicePtr compass = std::make_shared<Device>(compassType, 2);
    // Never added to the list and never dropped; it only fills the view that placeHost() makes.
    ViewDevicePtr host = std::make_shared<Device>(48, 1);
};

// The first drop lands in the middle of an empty grid, the second two pixels from the right edge
// at half height, so it asks for a place at the side and not on the first frame.
TEST_F(DeviceDrop, AListedDeviceDroppedOnTheGridOpensInItsOwnFrameWithItsOverlays)
{
    ASSERT_TRUE(drop(&controller, *icon(sonar), controller.rect().center()));
    const std::vector<ViewFrame*> frames = controller.frames();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_NE(frames[0]->viewWidget(), nullptr);
    // This compares shared pointers, so the view must hold the very object from the list and not a
    // new device with the same type and id.
    EXPECT_EQ(frames[0]->viewWidget()->getDevice(), sonar);
    const std::vector<ViewWidget*> overlays = overlayViews(frames[0]);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_NE(qobject_cast<ToolBarOverlay*>(overlays[0]), nullptr);
    EXPECT_EQ(overlays[0]->getDevice(), sonar);

    // A second one goes beside the first, not over it.
    ASSERT_TRUE(drop(&controller, *icon(compass), QPoint(controller.width() - 2, controller.height() / 2)));
    EXPECT_EQ(controller.grid().itemCount(), 2);
}

TEST_F(DeviceDrop, DropsThatNameNoUsableDeviceChangeNothing)
{
    QMimeData shortData;
    shortData.setData(gui::kDeviceDragFormat, QByteArray::fromHex("00000000000000"));
    QMimeData otherFormat;
    // The text spells the type and id of the listed sonar, so this case can fail only because of
    // its format.
    otherFormat.setData("text/plain", "15 7");
    // The type is registered, but the list has its sonar under id 7, so the lookup of 8 finds
    // nothing.
    const std::unique_ptr<QMimeData> unlisted = gui::makeDeviceDragData(sonarType, 8);
    const std::unique_ptr<QMimeData> noView = gui::makeDeviceDragData(24, 1);
    list.add(std::make_shared<Device>(24, 1));
    // A listed device without a view of its own can still be drawn by another view.
    const struct {
        const char* what;
        const QMimeData* data;
        bool joinsAView;
    } cases[] = {
        {"seven bytes", &shortData, false}, {"another format", &otherFormat, false},
        {"a device not listed", unlisted.get(), false}, {"a type without a default view", noView.get(), true},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(drop(&controller, *c.data, controller.rect().center())) << c.what;
        EXPECT_EQ(controller.grid().itemCount(), 0) << c.what;
    }
    // The second round repeats the drops on a frame, at a side, a corner and the centre: the
    // places where a usable device would open a frame, open an overlay or join the view.
    ViewFrame* frame = placeHost();
    // The order of the cases matters. They share one host frame, and the last case leaves a second
    // device in its view; if it ran earlier, the cases after it would find 2 devices where they
    // expect 1.
    for (const auto& c : cases) {
        drop(frame, *c.data, regionPoint(frame, DropRegion::Right));
        drop(frame, *c.data, regionPoint(frame, DropRegion::TopLeft));
        drop(frame, *c.data, regionPoint(frame, DropRegion::Centre));
        EXPECT_EQ(controller.grid().itemCount(), 1) << c.what;
        EXPECT_TRUE(frame->overlays().empty()) << c.what;
        EXPECT_EQ(frame->viewWidget()->devices().size(), c.joinsAView ? 2 : 1) << c.what;
    }
}

TEST_F(DeviceDrop, ASideOfAFrameOpensANewFrameBesideIt)
{
    ViewFrame* frame = placeHost();
    ASSERT_TRUE(drop(frame, *icon(sonar), regionPoint(frame, DropRegion::Left)));
    ASSERT_EQ(controller.grid().itemCount(), 2);
    ViewFrame* left = controller.frameAt(0, 0);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(left, frame);
    EXPECT_EQ(left->viewWidget()->getDevice(), sonar);
    EXPECT_EQ(overlayViews(left).size(), 1u);
    // The host started alone in column 0 and has been pushed to column 1 by the new frame on its
    // left.
    EXPECT_EQ(controller.frameAt(0, 1), frame);
}

TEST_F(DeviceDrop, ACornerOfAFrameOpensTheDeviceAsAnOverlayAnchoredThere)
{
    struct Case {
        DropRegion region;
        OverlayAnchor anchor;
    };
    const Case cases[] = {
        {DropRegion::TopLeft, {SideLeft, SideTop, SideBottom}},
        {DropRegion::TopRight, {SideRight, SideTop, SideBottom}},
        {DropRegion::BottomLeft, {SideLeft, SideBottom, SideTop}},
        {DropRegion::BottomRight, {SideRight, SideBottom, SideTop}},
    };
    ViewFrame* frame = placeHost();
    // All four cases use the same frame, so its overlays grow from 0 to 4 and each case compares
    // with the count just before it. Each corner occurs once, which keeps every new overlay the
    // first of its corner. The same sonar opens four times, so an existing view of a device does
    // not block another.
    for (const Case& c : cases) {
        const std::size_t before = frame->overlays().size();
        ASSERT_TRUE(drop(frame, *icon(sonar), regionPoint(frame, c.region)));
        const std::vector<ViewFrame::Overlay> overlays = frame->overlays();
        ASSERT_EQ(overlays.size(), before + 1);
        const ViewFrame::Overlay& added = overlays.back();
        EXPECT_TRUE(added.frame->isOverlay());
        EXPECT_EQ(added.frame->viewWidget()->getDevice(), sonar);
        EXPECT_EQ(added.anchor.horizontal, c.anchor.horizontal);
        EXPECT_EQ(added.anchor.vertical, c.anchor.vertical);
        // Each is the first overlay of its corner: the corner's main widget,
        // reported with edge 0 whatever edge the drop asked for.
        EXPECT_EQ(added.anchor.edge, SideLeft);
        // The device's own toolbar nests inside its new overlay frame.
        ASSERT_EQ(overlayViews(added.frame).size(), 1u);
        EXPECT_NE(qobject_cast<ToolBarOverlay*>(overlayViews(added.frame)[0]), nullptr);
    }
    // Overlays take no cell: after four drops the host is still the only item in the grid.
    EXPECT_EQ(controller.grid().itemCount(), 1);
}

TEST_F(DeviceDrop, TheCentreOfAFrameAddsTheDeviceToItsViewWithItsOverlays)
{
    ViewFrame* frame = placeHost();
    ASSERT_TRUE(drop(frame, *icon(sonar), regionPoint(frame, DropRegion::Centre)));
    EXPECT_TRUE(frame->viewWidget()->devices().contains(sonar));
    EXPECT_EQ(controller.grid().itemCount(), 1);
    const std::vector<ViewWidget*> overlays = overlayViews(frame);
    // The host was placed directly and brought no overlay, so the single one here came with the
    // dropped sonar and shows the sonar, not the host's first device.
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->getDevice(), sonar);
}

} // namespace
} // namespace views

#include "DeviceDropTest.moc"
