#pragma once
// The configuration of one RemV4 data output or input of an imaging sonar,
// as the GUI sends it (72 bytes; the port name slot is a fixed text field).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace console {

struct RemV4SlotConfig {
    uint32_t enabled = 0;
    uint32_t outputMode = 0;
    uint32_t outputFormat = 0;
    uint32_t commsMode = 0;
    uint32_t flag = 0;               // half-duplex modes: this side holds the token first
    uint32_t setting = 0;            // the RemV4 packet type
    uint32_t baudRate = 0;
    char portName[24] = {};
    uint32_t udpAddress = 0;         // network byte order value
    uint32_t mask = 0;
    uint32_t secondUdpPort = 0;      // local port, and the port sent to
    uint32_t udpDestinationPort = 0;
    uint32_t imageCompression = 0;

    std::string name() const { return std::string(portName, strnlen(portName, sizeof(portName))); }
    void setName(const std::string& text)
    {
        std::memset(portName, 0, sizeof(portName));
        std::memcpy(portName, text.data(), std::min(text.size(), sizeof(portName) - 1));
    }
    bool isNetwork() const { return commsMode <= 2; }
};

static_assert(sizeof(RemV4SlotConfig) == 72, "slot configuration layout");
static_assert(offsetof(RemV4SlotConfig, portName) == 28 && offsetof(RemV4SlotConfig, udpAddress) == 52 &&
                  offsetof(RemV4SlotConfig, imageCompression) == 68,
              "slot configuration layout");

} // namespace console
