#pragma once
// Property 3 of the status device: the main serial port of a serial
// imaging sonar, laid out as the GUI's serial-link record (the sonar
// configuration's main-port part) so the block the GUI sends is read as is.

#include <cstddef>
#include <cstdint>

namespace console {

#pragma pack(push, 1)
struct LumoraR140Config {
    uint8_t firstByte = 0;     // passed to the sonar library as it is
    uint8_t spare[3] = {};
    uint32_t mode = 1;         // 2 = no port
    uint32_t baudRate = 115200;
    char name[24] = {'R', '1', '4', '0'};   // NUL-terminated port or sonar name
};
#pragma pack(pop)

static_assert(sizeof(LumoraR140Config) == 36 && offsetof(LumoraR140Config, mode) == 4 &&
                  offsetof(LumoraR140Config, baudRate) == 8 && offsetof(LumoraR140Config, name) == 12,
              "main-port block layout");

constexpr uint32_t kMainPortModeNone = 2;

} // namespace console
