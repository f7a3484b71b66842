/*
 * Lets a test play the bus on one side of the hub's node and watch the model and the outgoing
 * requests on the other. SetUp builds registry, model and node in that order, because each is
 * handed the one before, and starts recording before the node is attached. The deliver helpers
 * call the node directly on the test's thread and differ only in how much of the message they
 * build. Requests pile up until a test clears them.
 */
#pragma once
// A hub model with its node attached, on a firmware registry over an empty
// folder of the test's own, and the requests the node sends, copied while
// they are sent.

#include "HubMessages.h"
#include "RequestCopy.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "framework/generic/DeviceGenericNode.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "devices/sensorhub/node/DeviceTidewellNode.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hubtest {

struct SentRequest {
    rdx::UInt16 node = 0;
    rdx::UInt32 property = 0;
    gui::GenericRequest request;
};

class HubFixture : public ::testing::Test {
protected:
    static constexpr rdx::UInt16 kNode = 37;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        registry = std::make_unique<gui::FirmwareRegistry>(folder.path().toStdString());
        device = makeDevice(gui::TypeTidewell);
        node = std::make_unique<gui::DeviceTidewellNode>(device, kNode);
        // With no receiver object the lambda runs inside the emit, while the memory behind value
        // still belongs to the sender.
        QObject::connect(node.get(), &gui::ClientNode::setProperty,
                         [this](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 size, void* value) {
                             SentRequest sent;
                             sent.node = n;
                             sent.property = id;
                             // A property that cannot be copied as a request is still recorded,
                             // with an empty request, so tests counting requests notice it.
                             if (auto request = devicestest::copyRequest(id, size, value))
                                 sent.request = *request;
                             requests.push_back(sent);
                         });
        node->attach();
    }

    std::shared_ptr<gui::DeviceTidewell> makeDevice(int type)
    {
        return std::make_shared<gui::DeviceTidewell>(gui::DeviceCatalogue().findType(type), nullptr, registry.get());
    }

    void deliver(rdx::UInt32 type, const std::vector<char>& bytes, rdx::UInt16 from = kNode)
    {
        node->onMessage(from, type, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
    }
    // The message only points at the record, which must stay alive until this returns; a temporary
    // argument does.
    void deliverBlock(rdx::UInt32 type, std::uint8_t kind, const Bytes& record)
    {
        deliver(type, blockMessage(kind, record.data(), static_cast<std::uint16_t>(record.size())));
    }
    void deliverReply(const Bytes& record) { deliverBlock(10, 3, record); }
    void deliverAlive(std::uint8_t flags) { deliverBlock(15, 0x66, alivePacket(flags)); }

    QTemporaryDir folder;
    // Declared before the device, which holds a plain pointer to it, and so destroyed after the
    // node and the fixture's reference to the device.
    std::unique_ptr<gui::FirmwareRegistry> registry;
    std::shared_ptr<gui::DeviceTidewell> device;
    std::unique_ptr<gui::DeviceTidewellNode> node;
    std::vector<SentRequest> requests;
};

} // namespace hubtest
