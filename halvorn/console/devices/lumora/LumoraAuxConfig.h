#pragma once
// The configuration of one aux port of an imaging sonar, as the GUI sends it
// with property 15 (44 bytes; the port name slot is a fixed text field).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace console {

struct LumoraAuxConfig {
    uint8_t port = 127;          // 0 or 1
    uint8_t enabled = 0;
    uint8_t padding1[2] = {};
    char portName[24] = {};
    uint8_t networked = 0;       // the sensor's data travel inside the sonar protocol
    uint8_t byte = 0;
    uint8_t padding2[2] = {};
    uint32_t value = 0;          // 0 sets the flag of the sonar's serial configuration
    uint32_t baud = 9600;
    uint32_t processorType = 1;

    std::string name() const { return std::string(portName, strnlen(portName, sizeof(portName))); }
    void setName(const std::string& text)
    {
        std::memset(portName, 0, sizeof(portName));
        std::memcpy(portName, text.data(), std::min(text.size(), sizeof(portName) - 1));
    }
};

static_assert(sizeof(LumoraAuxConfig) == 44, "aux configuration layout");
static_assert(offsetof(LumoraAuxConfig, portName) == 4 && offsetof(LumoraAuxConfig, networked) == 28 &&
                  offsetof(LumoraAuxConfig, value) == 32 && offsetof(LumoraAuxConfig, baud) == 36 &&
                  offsetof(LumoraAuxConfig, processorType) == 40,
              "aux configuration layout");

} // namespace console
