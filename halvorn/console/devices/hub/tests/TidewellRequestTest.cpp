// What the sensor hub's property 3 answers for the GUI's request blocks, and
// what its other properties answer for records they cannot use: a request
// the hub is not sent is reported, never taken for success.

#include "GenericBench.h"

#include "console/GenericRequestBlock.h"
#include "console/devices/hub/HubFactory.h"
#include "console/devices/hub/Tidewell.h"

using namespace console;

namespace {

constexpr uint8_t kHubNode = 252;
constexpr uint32_t kHubConnectionKind = 2;

class TidewellRequests : public generictest::GenericBench {
protected:
    void installFactories(DeviceFactories& factories) override
    {
        GenericBench::installFactories(factories);
        installHubDevices(factories);
    }
    void SetUp() override
    {
        GenericBench::SetUp();
        hub = addDevice<Tidewell>(Tidewell::kDeviceType, kHubConnectionKind, 252, 1,
                                  "COM" + std::to_string(generictest::kLinePortNumber));
        ASSERT_TRUE(hub);
        ASSERT_NE(hub->ports().at(0).connection, nullptr);
    }
    uint32_t request(uint8_t code, uint16_t length, const void* data)
    {
        GenericRequestBlock block;
        block.length = length;
        block.code = code;
        block.nodeLow = kHubNode;
        block.data = data;
        return hub->setProperty(3, sizeof(block), &block);
    }
    std::shared_ptr<Tidewell> hub;
};

TEST_F(TidewellRequests, AnsweredWithWhatBecameOfThem)
{
    const std::string missingImage = "/nonexistent/hub.bin\x03";
    const uint8_t config[70] = {};
    struct Case {
        const char* name;
        uint8_t code;
        uint16_t length;
        const void* data;
        uint32_t status;
    } cases[] = {
        {"reboot", 6, 8, nullptr, 0},
        {"the configuration", 4, sizeof(config), config, 0},
        {"a configuration without its data", 4, sizeof(config), nullptr, 0x40000008},
        {"an image that cannot be read", 7, static_cast<uint16_t>(missingImage.size()), missingImage.data(), 0x40000008},
        {"a code the hub does not know", 99, 0, nullptr, 0x40000008},
    };
    for (const Case& c : cases)
        EXPECT_EQ(request(c.code, c.length, c.data), c.status) << c.name;

    // Only the two accepted requests reached the line: the reboot, then the configuration.
    const size_t rebootSize = 5 + 8;
    const size_t configSize = 5 + 8 + sizeof(config);
    const auto arrived = line.readFromSlave(rebootSize + configSize, std::chrono::seconds(5));
    ASSERT_EQ(arrived.size(), rebootSize + configSize);
    EXPECT_EQ(arrived[5 + 5], 6);
    EXPECT_EQ(arrived[rebootSize + 5 + 5], 4);

    // With the hub's port closed the request cannot go out.
    const uint8_t close = 1;
    ASSERT_EQ(hub->setProperty(1, sizeof(close), &close), 0u);
    hub->process();
    ASSERT_EQ(hub->ports().at(0).connection, nullptr);
    EXPECT_EQ(request(6, 8, nullptr), 0x40000009u);
}

TEST_F(TidewellRequests, RecordsOfTheWrongSizeAreRefused)
{
    const uint8_t bytes[3] = {};
    for (uint32_t id : {0u, 2u, 4u, 6u, 7u, 8u, 12u})
        EXPECT_EQ(hub->setProperty(id, sizeof(bytes), bytes), 0x40000008u) << "property " << id;
}

} // namespace
