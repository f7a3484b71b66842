#pragma once
// Back-end devices for the GUI tests: a device placed at a node of the real
// back end that publishes what a test hands it and records every property
// set on it with its bytes.

#include "console/tests/TestDevice.h"

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceController.h"
#include "console/DeviceStatusMessage.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace guitest {

struct SetProperty {
    std::uint32_t id;
    std::vector<std::uint8_t> bytes;
};

class PeerDevice : public consoletest::TestDevice {
public:
    using consoletest::TestDevice::TestDevice;

    std::uint32_t setProperty(std::uint32_t id, std::uint32_t size, const void* data) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_set.push_back({id, bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>()});
        // The status device's open request: an in-process object, copied as one.
        if (id == 1 && size == sizeof(console::CustomDeviceRequest) && data)
            m_openRequests.push_back(*static_cast<const console::CustomDeviceRequest*>(data));
        return 0;
    }
    std::vector<console::CustomDeviceRequest> openRequests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_openRequests;
    }
    std::vector<SetProperty> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_set;
    }

    // A generic status (type 2) about device `deviceId` at `node`, with a status code and state.
    void publishStatus(std::uint16_t deviceId, std::uint16_t node, std::int32_t code, std::uint32_t state)
    {
        console::DeviceStatusMessage message;
        message.header.deviceId = deviceId;
        message.header.nodeId = node;
        message.state = state;
        message.deviceType = code;
        publish(message.header, console::MsgDeviceStatus, sizeof(message));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SetProperty> m_set;
    std::vector<console::CustomDeviceRequest> m_openRequests;
};

// Places a peer at `node` of the back end; the back end keeps it until it is restored.
inline std::shared_ptr<PeerDevice> placePeer(std::uint16_t node, std::uint32_t id = 1, std::int32_t type = 5)
{
    auto device = std::make_shared<PeerDevice>(id, type);
    console::DeviceController::instance().nodeTable().set(device, node);
    return device;
}

// Replaces the status device at node 255 by a peer, to see what reaches it.
inline std::shared_ptr<PeerDevice> replaceStatusDevice()
{
    console::NodeTable& nodes = console::DeviceController::instance().nodeTable();
    nodes.remove(nodes.at(console::kStatusNode).get());
    return placePeer(console::kStatusNode, 0, 32);
}

inline std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t offset = 0)
{
    std::uint32_t value = 0;
    if (bytes.size() >= offset + 4)
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

} // namespace guitest
