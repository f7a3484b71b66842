/*
 * Gives tests a running controller and a log of what a device publishes. SetUp installs the
 * factories and reports the port list; a test then calls addDevice, which adds the device through
 * the status device and looks up its node. The clients attached there and at the broadcast node
 * feed one BlockLog, which tests query by message type. A mutex guards the log, so blocks may be
 * appended on one thread while the test reads on another. TearDown lets go of clients and device
 * before the base class finishes.
 */
#pragma once
// A fresh back end with the generic sensor device installed, a serial-port
// list that names COM7, COM7 leading to a pseudo-terminal, and a bus client
// that copies every V4 data block (with the data it points to) while the
// publication lasts.

#include "BusClient.h"
#include "FreshController.h"
#include "ManualTime.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/StatusDevice.h"
#include "console/devices/generic/GenericDevice.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/generic/V4DataMessage.h"

#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "transport/SerialOpenPause.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace generictest {

constexpr int32_t kLinePortNumber = 7;

// An owned copy of one message. For a V4 data block, data holds the bytes it pointed to; for other
// messages it holds the whole message, header included, and dataLength and dataKind stay 0.
struct SeenBlock {
    // The node passed to the callback, which can differ from header.nodeId: a heading block names
    // 228 in its header but arrives at the device's node.
    int32_t node;
    int32_t type;
    console::CommonInterfaceHeader header;
    uint16_t dataLength;
    uint8_t dataKind;
    std::vector<uint8_t> data;
};

class BlockLog {
public:
    // The returned function captures this, so the log has to outlive every client that holds it.
    console::ClientCallback callback()
    {
        return [this](int32_t node, int32_t type, int32_t length, const uint8_t* bytes) {
            // Checked before the casts to size_t below, where a negative length would turn into a
            // huge one.
            if (!bytes || length <= 0)
                return;
            SeenBlock seen{node, type, {}, 0, 0, {}};
            if (static_cast<size_t>(length) == sizeof(console::V4DataMessage) && type != console::MsgDeviceStatus) {
                console::V4DataMessage block;
                std::memcpy(&block, bytes, sizeof(block));
                console::copyHeader(seen.header, block.header);
                seen.dataLength = block.dataLength;
                seen.dataKind = block.dataKind;
                // With a null pointer the vector stays empty while dataLength keeps the announced
                // value.
                if (block.data)
                    seen.data.assign(block.data, block.data + block.dataLength);
            } else if (static_cast<size_t>(length) >= sizeof(console::CommonInterfaceHeader)) {
                // A message shorter than the header is still logged, but with node and type only.
                std::memcpy(&seen.header, bytes, sizeof(seen.header));
                seen.data.assign(bytes, bytes + length);
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back(std::move(seen));
        };
    }
    // Returns copies in order of arrival, so the result stays valid while further blocks come in.
    std::vector<SeenBlock> ofType(int32_t type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<SeenBlock> found;
        for (const SeenBlock& b : m_seen)
            if (b.type == type)
                found.push_back(b);
        return found;
    }
    std::vector<SeenBlock> all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SeenBlock> m_seen;
};

inline rdx::CommPortEntry listedPort(const std::string& name, uint16_t number)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    return entry;
}

class GenericBench : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        // The line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        installFactories(factories);
        console::DeviceController::instance().setFactories(factories);
        console::DeviceController::instance().handleLumoraStatus(
            0, {listedPort("COM" + std::to_string(kLinePortNumber), kLinePortNumber)});
    }
    void TearDown() override
    {
        // The taps are raw pointers, disconnected while the controller that gave them out is still
        // there.
        for (const auto& tap : taps)
            console::DeviceController::instance().channels().disconnect(tap.first, tap.second);
        taps.clear();
        clients.clear();
        device.reset();
        FreshController::TearDown();
    }

    // Called from SetUp and not from a constructor, so a derived bench's override takes effect.
    virtual void installFactories(console::DeviceFactories& factories)
    {
        console::installGenericSensorDevice(factories);
    }

    // Adds a device the way the GUI does (status device, property 1) and listens at its node.
    template <typename Device = console::GenericDevice>
    std::shared_ptr<Device> addDevice(int32_t expectedType, uint32_t kind, uint32_t familyBase, uint32_t id,
                                      const std::string& port)
    {
        console::CustomDeviceRequest request;
        request.kind = kind;
        request.baudRate = 115200;
        request.portName = port;
        request.deviceId = id;
        request.familyBase = familyBase;
        const auto status = console::DeviceController::instance().statusDevice();
        EXPECT_EQ(status->setProperty(1, sizeof(request), &request), 0u);
        auto& nodes = console::DeviceController::instance().nodeTable();
        const uint16_t node = nodes.findNode(expectedType, static_cast<uint16_t>(id));
        EXPECT_NE(node, console::kNoNode);
        // Null if the node holds a device of another class; no client is attached then, and
        // callers assert on the result.
        auto found = std::dynamic_pointer_cast<Device>(nodes.at(node));
        if (found) {
            listenAt(node);
            listenAt(console::kBroadcastNode);   // device states and decoded replies
        }
        deviceNode = node;
        device = found;
        return found;
    }

    void listenAt(uint16_t node)
    {
        clients.push_back(std::make_unique<consoletest::BusClient>(node, log.callback()));
        EXPECT_EQ(clients.back()->status(), 0u);
    }

    // Listens at a node that may still be empty (instrument nodes filled by dummies).
    void tapNode(uint16_t node)
    {
        console::DeviceController::instance().channels().markStarted();
        taps.emplace_back(node, console::DeviceController::instance().channels().connect(node, log.callback()));
    }

    consoletest::ManualTime time;
    std::vector<std::pair<uint16_t, console::IClient*>> taps;
    testsupport::PseudoTerminal line;
    // Declared after line, whose slave path it needs when it is constructed.
    testsupport::ScopedComPort comPort{kLinePortNumber, line.slavePath()};
    // Declared before clients and so destroyed after them, since their callbacks write to it.
    BlockLog log;
    std::vector<std::unique_ptr<consoletest::BusClient>> clients;
    std::shared_ptr<console::GenericDevice> device;
    uint16_t deviceNode = console::kNoNode;
};

} // namespace generictest
