// The factory tables: registered families build, anything else gives nothing.
#include "ScopedRunMode.h"

#include "framework/base/DeviceFactory.h"

#include "gui/ClientNode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

using namespace gui;
using devicestest::ScopedRunMode;

namespace {

// Builds models, nodes, view widgets and picker names through the factory functions and checks
// what comes back. Before each test the fixture registers type 34 with a node maker and a picker
// suffix, and types 33 and 12 with a model maker alone, so that present and absent callbacks can
// be compared; it clears the families afterwards. NullNode keeps a shared hold on its model, which
// lets a test make the node the last holder. The predicate test needs no registration and runs
// outside the fixture.
class NullNode : public ClientNode {
public:
    NullNode(DeviceBasePtr d, rdx::UInt16 id) : ClientNode(id), device(std::move(d)) {}
    void onMessage(rdx::UInt32, rdx::UInt32, rdx::UInt32, const char*) override {}
    DeviceBasePtr device;
};

class Factory : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceFamily family;
        family.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceBase>(record); };
        family.makeNode = [](const DeviceBasePtr& d, rdx::UInt16 id) { return new NullNode(d, id); };
        family.pickerSuffix = [](const DeviceBasePtr&) { return QString("Mast"); };
        registerDeviceFamily({34}, family);
        // The first registration must have its own copy of the family: clearing these fields may
        // not take the suffix or the node maker from type 34.
        family.pickerSuffix = {};
        family.makeNode = {};
        registerDeviceFamily({33, 12}, family);
        registerViewWidget("gl_widget", [](QWidget* parent) { return new QLabel(parent); });
    }
    void TearDown() override { clearDeviceFamilies(); }
};

} // namespace

TEST_F(Factory, RegisteredTypesBuildAndOthersGiveNothing)
{
    const DeviceBasePtr gps = createDevice(34);
    ASSERT_TRUE(gps);
    EXPECT_EQ(gps->getDeviceType().name(), "GPS");
    // Unlisted in the catalogue: the default record.
    const DeviceBasePtr unlisted = createDevice(12);
    ASSERT_TRUE(unlisted);
    EXPECT_EQ(unlisted->typeId(), 0);
    // Zero is the type id the unlisted device above reports, yet asking for type 0 itself builds
    // nothing.
    for (int refused : {18, 0, 66, -1})
        EXPECT_FALSE(createDevice(refused)) << refused;

    std::unique_ptr<ClientNode> node(createClientNode(gps, 21));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->nodeID(), 21);
    EXPECT_EQ(static_cast<NullNode*>(node.get())->device, gps);
    // The nulls have different causes: the family of 33 has no node maker, then the device is
    // null, then the fixture sets no panel maker, and type 22 is not registered.
    EXPECT_EQ(createClientNode(createDevice(33), 21), nullptr);
    EXPECT_EQ(createClientNode(DeviceBasePtr(), 21), nullptr);
    EXPECT_EQ(createPropertiesPanel(gps, nullptr), nullptr);
    EXPECT_EQ(createDeviceWidget(22, nullptr), nullptr);
}

TEST_F(Factory, ViewNamesMatchExactly)
{
    std::unique_ptr<QWidget> view(createViewWidget("gl_widget", nullptr));
    EXPECT_TRUE(view);
    EXPECT_EQ(createViewWidget("GL_widget", nullptr), nullptr);
    EXPECT_EQ(createViewWidget("camera_widget", nullptr), nullptr);
}

TEST_F(Factory, PickerNamesCarryIdAndSuffix)
{
    const DeviceBasePtr gps = createDevice(34);
    const DeviceBasePtr compass = createDevice(33);
    // A fixed ID lets the expected name be a literal; with no suffix callback the name ends after
    // the ID.
    compass->setDeviceID(3);
    EXPECT_EQ(deviceDisplayName(gps), QString("GPS (%1) - Mast").arg(gps->getDeviceID()));
    EXPECT_EQ(deviceDisplayName(compass), "Compass (3)");
}

TEST(FactoryPredicates, ViewsScenesChartsAndPlacement)
{
    EXPECT_TRUE(isLumora360Pair(47, 50));
    EXPECT_TRUE(isLumora360Pair(50, 50));
    EXPECT_FALSE(isLumora360Pair(47, 11));
    EXPECT_TRUE(canShowInScene(52));
    EXPECT_FALSE(canShowInScene(49));
    EXPECT_FALSE(canShowInScene(47));
    EXPECT_TRUE(canShowOnChart(24));
    EXPECT_FALSE(canShowOnChart(8));
    EXPECT_TRUE(isSonarViewType(26));
    EXPECT_FALSE(isSonarViewType(9));
    for (int t : {9, 22, 42, 47, 59, 66, 6})
        EXPECT_FALSE(hasDeviceViews(t)) << t;
    for (int t : {7, 11, 48, 51, 65})
        EXPECT_TRUE(hasDeviceViews(t)) << t;

    // The -1 values show that a refused type leaves the output untouched.
    int h = -1, v = -1, e = -1;
    EXPECT_FALSE(defaultOverlayPlacement(11, h, v, e));
    EXPECT_EQ(h, -1);
    ASSERT_TRUE(defaultOverlayPlacement(40, h, v, e));
    EXPECT_EQ(std::make_tuple(h, v, e), std::make_tuple(2, 5, 3));
    ASSERT_TRUE(defaultOverlayPlacement(33, h, v, e));
    EXPECT_EQ(std::make_tuple(h, v, e), std::make_tuple(0, 3, 5));
    // Surface mode lasts to the end of the test and changes the middle value for type 40 from 5 to
    // 3.
    ScopedRunMode surface(app::RunMode::surface, true);
    ASSERT_TRUE(defaultOverlayPlacement(40, h, v, e));
    EXPECT_EQ(std::make_tuple(h, v, e), std::make_tuple(2, 3, 3));
}

// A model's last holder is its node, which ends on the console thread after
// the window let go of the model: the model is destroyed on its own (this)
// thread, where its status timer runs, not on the node's.
TEST_F(Factory, AModelLetGoOnAnotherThreadIsDestroyedOnItsOwn)
{
    QThread console;
    console.start();
    QThread* destroyedOn = nullptr;
    {
        DeviceBasePtr gps = createDevice(34);
        ASSERT_TRUE(gps);
        gps->getStatus().setReceiving(true);   // its alive timer runs on this thread
        // Connected without a receiver object, the lambda runs directly on the thread that emits
        // destroyed, so it records where the destructor runs.
        QObject::connect(gps.get(), &QObject::destroyed, [&destroyedOn] { destroyedOn = QThread::currentThread(); });
        ClientNodePtr node = shareNode(createClientNode(gps, 21));
        ASSERT_TRUE(node);
        node->moveToThread(&console);
        // From here the node's device member is the model's last holder.
        gps.reset();
        // Let go on the console thread, as the client's last hold goes there.
        QMetaObject::invokeMethod(node.get(), [&node] { node.reset(); }, Qt::BlockingQueuedConnection);
    }
    QElapsedTimer clock;
    clock.start();
    // Destruction handed back to this thread needs its events processed; the limit of 60 seconds
    // turns a lost model into a failure instead of a hang.
    while (!destroyedOn && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A QThread must have finished before its object is destroyed.
    console.quit();
    console.wait();
    EXPECT_EQ(destroyedOn, QThread::currentThread());
}

// Where the model's own thread no longer runs, it goes where it is let go.
TEST_F(Factory, AModelWhoseThreadHasEndedGoesWhereItIsLetGo)
{
    QThread ended;
    ended.start();
    DeviceBasePtr gps = createDevice(34);
    ASSERT_TRUE(gps);
    gps->moveToThread(&ended);
    ended.quit();
    // After the wait the model belongs to a thread that can no longer process events for it.
    ended.wait();
    bool destroyed = false;
    QObject::connect(gps.get(), &QObject::destroyed, [&destroyed] { destroyed = true; });
    // No events are processed before the check, so the destructor has to run within this reset.
    gps.reset();
    EXPECT_TRUE(destroyed);
}
