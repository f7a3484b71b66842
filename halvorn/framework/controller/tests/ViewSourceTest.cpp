// The view grid bound to the real device controller and list: devices added,
// disabled, restored and removed there open and close the grid's frames.
#include "framework/base/DeviceAux.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "views/DeviceListViewSource.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <memory>

namespace {

using gui::DeviceBasePtr;
using views::ViewDevicePtr;
using views::ViewFrame;
using views::ViewWidget;

constexpr int sonarType = 15;
constexpr int cameraType = 36;
constexpr int compassType = 33;
constexpr int auxCompassType = 39;

class Model : public gui::DeviceBase {
public:
    using gui::DeviceBase::DeviceBase;
};

class AuxModel : public gui::DeviceBase, public gui::DeviceAux {
public:
    explicit AuxModel(const gui::DeviceType& type) : gui::DeviceBase(type), gui::DeviceAux({}, 0) {}
};

// Shows what it is given and, like the family views, goes when its last
// device is removed.
class FakeView : public ViewWidget {
public:
    FakeView() { setMinimumSize(40, 40); }
    bool acceptsDevice(const ViewDevicePtr& device) override { return device != nullptr; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const views::ViewDeviceList&) override {}
    void onDeviceRemoved(const ViewDevicePtr& device) override
    {
        removeDevice(device);
        if (m_devices.isEmpty())
            deleteLater();
    }
};

class ViewSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::DeviceFamily plain;
        plain.makeDevice = [](const gui::DeviceType& r) { return std::make_shared<Model>(r); };
        plain.makeDefaultView = [](QWidget*) { return new FakeView; };
        gui::registerDeviceFamily({sonarType, cameraType, compassType}, plain);
        gui::DeviceFamily aux = plain;
        aux.makeDevice = [](const gui::DeviceType& r) { return std::make_shared<AuxModel>(r); };
        gui::registerDeviceFamily({auxCompassType}, aux);
        grid.connectDeviceController(source);
        grid.resize(800, 500);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void TearDown() override
    {
        grid.disconnectDeviceController();
        gui::clearDeviceFamilies();
    }

    // A view's deferred deletion, then its frame's.
    static void runDeferredDeletes()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ViewFrame* frameOf(const DeviceBasePtr& device) const
    {
        for (ViewFrame* frame : grid.frames())
            if (frame->viewWidget() && frame->viewWidget()->getDevice() == device)
                return frame;
        return nullptr;
    }

    static bool hostsOverlayOf(const ViewFrame* frame, const DeviceBasePtr& device)
    {
        for (const ViewFrame::Overlay& o : frame->overlays())
            if (o.frame->viewWidget() && o.frame->viewWidget()->getDevice() == device)
                return true;
        return false;
    }

    gui::DeviceController controller;
    gui::DeviceList& list = controller.deviceList();
    std::shared_ptr<gui::DeviceListViewSource> source = std::make_shared<gui::DeviceListViewSource>(controller);
    views::ViewController grid;
};

TEST_F(ViewSource, TheListsChangesOpenAndCloseTheGridsFrames)
{
    const DeviceBasePtr sonar = list.addDevice(sonarType, false);
    const DeviceBasePtr camera = list.addDevice(cameraType, false);
    ASSERT_EQ(grid.grid().itemCount(), 2);
    EXPECT_EQ(grid.frameAt(0, 0), frameOf(sonar));
    EXPECT_EQ(grid.frameAt(0, 1), frameOf(camera));

    // A compass opens over the first frame, a sensor on the camera's port over the camera's.
    const DeviceBasePtr compass = list.addDevice(compassType, false);
    controller.addAuxDevice(camera, auxCompassType, 1);
    const DeviceBasePtr auxCompass = controller.findNodeDevice(camera, 1);
    ASSERT_NE(auxCompass, nullptr);
    EXPECT_EQ(grid.grid().itemCount(), 2);
    EXPECT_TRUE(hostsOverlayOf(frameOf(sonar), compass));
    EXPECT_TRUE(hostsOverlayOf(frameOf(camera), auxCompass));

    QPointer<ViewFrame> cameraFrame = frameOf(camera);
    list.OnDisableDevice(camera);
    EXPECT_EQ(grid.grid().itemCount(), 1);
    runDeferredDeletes();
    EXPECT_FALSE(cameraFrame);
    list.OnRestoreDevice(camera);
    ASSERT_EQ(grid.grid().itemCount(), 2);
    EXPECT_EQ(grid.frameAt(0, 1), frameOf(camera));

    QPointer<ViewFrame> sonarFrame = frameOf(sonar);
    controller.OnRemoveDevice(sonar);
    runDeferredDeletes();
    EXPECT_FALSE(sonarFrame) << "its view left without devices, and the frame with it";
    EXPECT_EQ(grid.grid().itemCount(), 1);

    controller.OnClearDevices();
    EXPECT_EQ(grid.grid().itemCount(), 0);
    EXPECT_TRUE(grid.findChildren<ViewFrame*>().empty());
}

TEST_F(ViewSource, AnswersWithTheListedModelsThemselves)
{
    const DeviceBasePtr sonar = list.addDevice(sonarType, false);
    sonar->setDeviceID(7);
    const DeviceBasePtr camera = list.addDevice(cameraType, false);
    controller.addAuxDevice(camera, auxCompassType, 1);
    const DeviceBasePtr auxCompass = controller.findNodeDevice(camera, 1);

    // The model is the view's device: one object, one owner count, equal every time.
    const ViewDevicePtr asView = sonar;
    EXPECT_EQ(asView, ViewDevicePtr(sonar));
    EXPECT_EQ(gui::modelOf(asView), sonar);
    EXPECT_EQ(asView.use_count(), sonar.use_count());
    EXPECT_EQ(asView->deviceType(), sonarType);
    EXPECT_EQ(asView->deviceId(), 7u);

    EXPECT_EQ(source->findDevice(sonarType, 7), asView);
    EXPECT_EQ(source->findDevice(sonarType, 7 + 0x10000), asView) << "IDs compare as 16-bit numbers";
    EXPECT_EQ(source->findDevice(sonarType, 8), nullptr);
    EXPECT_EQ(source->findDevice(66, 7), nullptr);
    EXPECT_EQ(source->findParentDevice(auxCompass), ViewDevicePtr(camera));
    EXPECT_EQ(source->findParentDevice(camera), nullptr);
    EXPECT_EQ(source->findParentDevice(nullptr), nullptr);

    std::vector<ViewDevicePtr> expected;
    for (const DeviceBasePtr& d : list.devices())
        expected.push_back(d);
    EXPECT_EQ(source->listedDevices(), expected);

    EXPECT_TRUE(source->liveData());
    controller.OnEnableLiveData(false);
    EXPECT_FALSE(source->liveData());
    controller.OnEnableLiveData(true);
}

} // namespace

// With the program's own families, a listed imaging sonar opens in the sonar
// view with its control overlay. (The view draws a sonar through its
// family's renderer, which the stand-in models do not have yet.)
TEST(ViewSourceProgramFamilies, AnImagingSonarOpensInTheSonarViewWithItsControls)
{
    gui::registerFrameworkFamilies();
    gui::DeviceController controller;
    auto source = std::make_shared<gui::DeviceListViewSource>(controller);
    views::ViewController grid;
    grid.connectDeviceController(source);
    grid.resize(800, 500);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const DeviceBasePtr sonar = controller.deviceList().addDevice(sonarType, false);
    ASSERT_NE(sonar, nullptr);
    ASSERT_EQ(grid.grid().itemCount(), 1);
    ViewFrame* frame = grid.frameAt(0, 0);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->viewWidget(), nullptr);
    EXPECT_STREQ(frame->viewWidget()->metaObject()->className(), "views::DeviceSonarWidget");
    ASSERT_NE(frame->findOverlayView("LumoraControls"), nullptr);
    EXPECT_EQ(frame->findOverlayView("LumoraControls")->getDevice(), sonar);

    grid.disconnectDeviceController();
    EXPECT_EQ(grid.grid().itemCount(), 0);
    gui::clearDeviceFamilies();
}
