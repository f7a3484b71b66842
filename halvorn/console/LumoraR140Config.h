#pragma once
// Property 3 of the status device: the main serial port of a serial
// imaging sonar. An in-process block; its size is checked against sizeof.

#include <cstdint>
#include <string>

namespace console {

struct LumoraR140Config {
    uint8_t firstByte = 0;     // passed to the sonar library as it is
    uint32_t mode = 1;         // 2 = no port
    uint32_t baudRate = 115200;
    std::string name = "R140";
};

constexpr uint32_t kMainPortModeNone = 2;

} // namespace console
