/*
 * Builds raw bus messages, feeds them to a client node and records what the node sends back. The
 * free functions make the bytes of records, replies and block messages; the fixture's deliver
 * functions wrap them, call onMessage and run the event loop, so the model has reacted by the time
 * they return. In the other direction, setProperty values pass through copyProperty into `sent`. A
 * block message holds a pointer to its record, so the record has to stay alive until the delivery
 * is over. Tests clear `sent` before the action they want to count.
 */
#pragma once
// The positioning model with its node attached (node 90), alive timers on a
// clock the test moves, and every property the node sends copied with its
// data while it is sent. Also the bus messages of the hub's node, each in a
// buffer of exactly its own size so that the sanitizer sees a read past it.

#include "ManualTimers.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/node/DeviceZephalNavNode.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"
#include "console/GenericRequestBlock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace navtest {

using Bytes = std::vector<std::uint8_t>;

// A flat copy that owns its bytes, so it can be examined long after the sender's buffers are gone.
// Fields that do not apply to a property keep their defaults.
struct SentProperty {
    rdx::UInt16 node = 0;
    rdx::UInt32 property = 0;
    rdx::UInt32 size = 0;
    // Property 3: the command block and its payload.
    std::uint8_t code = 0;
    std::uint8_t destination = 0;
    std::uint16_t length = 0;
    bool hasPayload = false;
    Bytes payload;
    // Port requests.
    std::optional<console::CustomDeviceRequest> port;
};

// Has to run inside the setProperty handler, while `value` and the data it points to are still
// valid. Command blocks are known by property and size, port requests by size alone; anything else
// keeps just its node, ID and size.
inline SentProperty copyProperty(rdx::UInt16 node, rdx::UInt32 property, rdx::UInt32 size, const void* value)
{
    SentProperty sent;
    sent.node = node;
    sent.property = property;
    sent.size = size;
    if (property == gui::navprop::Command && size == sizeof(console::GenericRequestBlock)) {
        const auto& block = *static_cast<const console::GenericRequestBlock*>(value);
        sent.code = block.code;
        sent.destination = block.nodeLow;
        sent.length = block.length;
        sent.hasPayload = block.data != nullptr;
        // A command can state a length and yet have no data, as a reboot does, so the pointer is
        // tested before copying by length.
        if (block.data) {
            const auto* bytes = static_cast<const std::uint8_t*>(block.data);
            sent.payload.assign(bytes, bytes + block.length);
        }
    } else if (size == sizeof(console::CustomDeviceRequest)) {
        sent.port = *static_cast<const console::CustomDeviceRequest*>(value);
    }
    return sent;
}

// A data block (types 10, 12, 13, 15, 17, 20, 22, 31, 35) pointing at `record`,
// which must outlive the delivery.
inline std::vector<char> blockMessage(std::uint8_t kind, const void* record, std::uint16_t recordLength)
{
    gui::SensorDataMessage message;
    message.kind = kind;
    message.record = record;
    message.recordLength = recordLength;
    message.header.length = sizeof(message);
    std::vector<char> bytes(sizeof(message));
    std::memcpy(bytes.data(), &message, sizeof(message));
    return bytes;
}

inline std::vector<char> statusMessage(std::int32_t deviceType, std::uint32_t state)
{
    console::DeviceStatusMessage message;
    message.deviceType = deviceType;
    message.state = state;
    std::vector<char> bytes(sizeof(message));
    std::memcpy(bytes.data(), &message, sizeof(message));
    return bytes;
}

// Offsets and relative position get the same x and y. With source 90 the fix is the fixture node's
// own; another source makes a fix that the model must ignore.
inline Bytes fixRecord(std::uint16_t unit, bool replyOk, double x, double y, double lat = 0.0, double lon = 0.0,
                       std::uint8_t source = 90)
{
    positioning::ZeRavQXNavDataMsg m;
    m.setSourceNode(source);
    m.setReplyOk(replyOk);
    m.setTrackedUnit(unit);
    m.setOffsets(x, y, 5.0);
    m.setRelative(x, y, 5.0);
    m.setPosition(lat, lon, 15.0);
    return Bytes(m.bytes.begin(), m.bytes.end());
}

// The length must be at least 8, since bytes 5 and 7 are written regardless. The body holds its
// own index, so a field read from a wrong offset shows up as a wrong number; reply(6, 161, 90)[8]
// is 8.
inline Bytes reply(std::uint8_t type, std::size_t length, std::uint8_t node)
{
    Bytes r(length, 0);
    for (std::size_t i = 8; i < length; ++i)
        r[i] = static_cast<std::uint8_t>(i);
    r[5] = type;
    r[7] = node;
    return r;
}

class NavFixture : public ::testing::Test {
protected:
    static constexpr rdx::UInt16 kNode = 90;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        registry = std::make_unique<gui::FirmwareRegistry>(folder.path().toStdString());
        device = std::make_shared<gui::DeviceZephalNav>(gui::DeviceCatalogue().findType(24), nullptr, registry.get());
        // Set before attach() and before any report arrives, so that timed steps and time-outs
        // follow the test's clock.
        device->setStepTimerFactory(timers.factory());
        node = std::make_unique<gui::DeviceZephalNavNode>(device, kNode);
        QObject::connect(node.get(), &gui::ClientNode::setProperty,
                         [this](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 size, void* value) {
                             sent.push_back(copyProperty(n, id, size, value));
                         });
        node->attach();
        QCoreApplication::processEvents();
        sent.clear();
    }

    // `from` is the node the message claims to come from. Events run before the return, while the
    // caller's bytes still exist.
    void deliver(rdx::UInt32 type, const std::vector<char>& bytes, rdx::UInt32 from = kNode)
    {
        node->onMessage(from, type, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
        QCoreApplication::processEvents();
    }
    void deliverBlock(rdx::UInt32 type, std::uint8_t kind, const Bytes& record, rdx::UInt32 from = kNode)
    {
        deliver(type, blockMessage(kind, record.data(), static_cast<std::uint16_t>(record.size())), from);
    }
    void deliverFix(std::uint16_t unit, bool replyOk, double x = 3.0, double y = 4.0)
    {
        deliverBlock(10, 4, fixRecord(unit, replyOk, x, y));
    }
    void deliverPing(std::uint32_t id)
    {
        Bytes r(4);
        std::memcpy(r.data(), &id, 4);
        deliverBlock(12, 0x67, r);
    }
    // The status is the second of two 32-bit words; the first stays 0.
    void deliverStatus(std::uint32_t status)
    {
        Bytes r(8, 0);
        std::memcpy(r.data() + 4, &status, 4);
        deliverBlock(20, 0x68, r);
    }
    // Byte 0 is the status, byte 1 the unit and byte 7 the node, so the arguments go in the
    // reverse of their order in the call.
    void deliverDiver(std::uint8_t unit, std::uint8_t status)
    {
        deliverBlock(22, 0x10, Bytes{status, unit, 0, 0, 0, 0, 0, 90});
    }
    // The node stands in bytes 2 and 7, and a configuration query is addressed to the one in byte
    // 2. Passing 0x80 for byte 15 brings on that query when no valid configuration is held.
    void deliverAlive(std::uint8_t byte15 = 0)
    {
        Bytes p(20, 0);
        p[2] = p[7] = 90;
        p[5] = 0x0A;
        p[15] = byte15;
        deliverBlock(15, 0x66, p);
    }

    // First member, hence destroyed last, after the node and the device whose timers come from its
    // factory.
    devicestest::ManualTimers timers;
    QTemporaryDir folder;
    std::unique_ptr<gui::FirmwareRegistry> registry;
    std::shared_ptr<gui::DeviceZephalNav> device;
    std::unique_ptr<gui::DeviceZephalNavNode> node;
    std::vector<SentProperty> sent;
};

} // namespace navtest
