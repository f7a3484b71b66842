// The hub as the program wires it: built by the factories from the
// framework's registration, its panel reading the controller's port table,
// and its node on a console thread of its own talking to the model on this one.
#include "HubFixture.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/sensorhub/panel/DeviceTidewellProps.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QThread>

#include <chrono>
#include <mutex>
#include <thread>

using namespace gui;
using namespace gui::sensorhub;
using namespace hubtest;

namespace {

// Runs the event loop until `done` holds or a generous deadline passes.
bool waitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before any event is processed, so one that already holds returns at
    // once. Otherwise the loop has to run here, because calls queued from the node's thread reach
    // the model only through this thread's events.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class FrameworkRegistration : public ::testing::Test {
protected:
    void SetUp() override { registerFrameworkFamilies(); }
    // The registration is shared by the whole process and outlives the fixture object, so each
    // test clears what it registered.
    void TearDown() override { clearDeviceFamilies(); }
};

TEST_F(FrameworkRegistration, BothHubTypesGetModelNodeAndPanel)
{
    // The controller is not passed to the factories below, yet the panel shows its ports, so it
    // has to exist before the panel is built.
    DeviceController controller;
    rdx::CommPortEntry hubA;
    hubA.name = "Hub A";
    hubA.portNumber = 12;
    rdx::CommPortEntry hubB;
    hubB.name = "Hub B";
    hubB.portNumber = 300;
    controller.onUpdateComPortsOnDevices({hubA, hubB});

    for (int type : {TypeTidewell, TypeVcx5}) {
        SCOPED_TRACE(type);
        const DeviceBasePtr device = createDevice(type);
        ASSERT_TRUE(std::dynamic_pointer_cast<DeviceTidewell>(device));
        EXPECT_EQ(device->typeId(), type);
        std::unique_ptr<ClientNode> node(createClientNode(device, 40));
        ASSERT_TRUE(dynamic_cast<DeviceTidewellNode*>(node.get()));
        EXPECT_EQ(node->nodeID(), 40);
        // Created without a parent, which leaves the unique_ptr as the sole owner; a parent widget
        // would delete the panel as well.
        std::unique_ptr<QWidget> panel(createPropertiesPanel(device, nullptr));
        auto* props = dynamic_cast<DeviceTidewellProps*>(panel.get());
        ASSERT_TRUE(props);
        // The entries fill the lines in the order given: port 12 shows as "COM 12", port 300 as
        // "Error", and the third line has no entry and stays empty.
        EXPECT_EQ(props->form().lineEdit_PortComNum[0]->text(), "COM 12");
        EXPECT_EQ(props->form().lineEdit_PortComNum[1]->text(), "Error");
        EXPECT_EQ(props->form().lineEdit_PortComNum[2]->text(), "");
    }
}

TEST_F(FrameworkRegistration, HubPortsAreEmptyWithoutAController)
{
    const DeviceBasePtr device = createDevice(TypeTidewell);
    std::unique_ptr<QWidget> panel(createPropertiesPanel(device, nullptr));
    auto* props = dynamic_cast<DeviceTidewellProps*>(panel.get());
    ASSERT_TRUE(props);
    EXPECT_EQ(props->form().lineEdit_PortComNum[0]->text(), "");
}

// The node on its own thread, messages delivered from a third one, as in the program.
TEST(HubAcrossThreads, RepliesReachTheModelAndRequestsTheNodeAsCopies)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FirmwareRegistry registry(folder.path().toStdString());
    // The model gets a plain pointer to the registry, which is declared earlier and therefore
    // destroyed later.
    auto device = std::make_shared<DeviceTidewell>(DeviceCatalogue().findType(TypeTidewell), nullptr, &registry);

    QThread console;
    // Has no parent, since Qt does not move an object with a parent to another thread. It is
    // deleted through the finished signal below, not by this function.
    auto* node = new DeviceTidewellNode(device, 37);
    std::mutex mutex;
    std::vector<GenericRequest> sent;
    // Without a receiver object this runs on whichever thread emits, not on the test's. The value
    // is therefore copied inside the call and the list is guarded by the mutex.
    QObject::connect(node, &ClientNode::setProperty, [&](rdx::UInt16, rdx::UInt32 id, rdx::UInt32 size, void* value) {
        auto request = devicestest::copyRequest(id, size, value);
        if (!request)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        sent.push_back(*request);
    });
    // Attached while the node still lives on this thread. moveToThread() must also be called from
    // here, as Qt only lets an object be pushed away from its current thread.
    node->attach();
    node->moveToThread(&console);
    QObject::connect(&console, &QThread::finished, node, &QObject::deleteLater);
    console.start();
    // Returns a copy made under the lock, so the test can compare the codes while the node's
    // thread goes on adding requests.
    const auto sentCodes = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::uint8_t> codes;
        for (const GenericRequest& r : sent)
            codes.push_back(r.code);
        return codes;
    };

    TidewellUserCfg config;
    config.bytes[52] = 11;
    {
        // The record and the message live only as long as the delivery.
        std::thread sender([&] {
            Bytes record = configReply(config);
            const std::vector<char> message = blockMessage(3, record.data(), static_cast<std::uint16_t>(record.size()));
            node->onMessage(37, 10, static_cast<rdx::UInt32>(message.size()), message.data());
            // Overwritten once the delivery has returned. A node that kept the pointer would later
            // read 0xEE and fail the comparison with config.
            std::fill(record.begin(), record.end(), 0xEE);
        });
        // After the join both the record and the message are gone, so what reaches the model must
        // come from a copy.
        sender.join();
    }
    ASSERT_TRUE(waitFor([&] { return device->hasUserConfig(); }));
    EXPECT_TRUE(device->userConfig() == config);
    EXPECT_EQ(sentCodes(), std::vector<std::uint8_t>({AcknowledgeUserConfig}));

    TidewellUserCfg changed = config;
    changed.bytes[69] = 1;
    device->onSetTidewellUserConfig(changed);
    // The model is changed on this thread and the request is made on the node's, so the second
    // code can arrive later and has to be waited for.
    ASSERT_TRUE(waitFor([&] { return sentCodes().size() == 2; }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(sent[1].code, SetUserConfig);
        EXPECT_EQ(sent[1].data, std::vector<std::uint8_t>(changed.bytes.begin(), changed.bytes.end()));
    }

    // The thread must have ended before its QThread object is destroyed. Waiting also keeps the
    // mutex and the list, which the lambda holds by reference, alive until the node is done.
    console.quit();
    console.wait();
}

} // namespace
