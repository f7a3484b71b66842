#pragma once
// Property 1 of the status device: open a serial or network sensor. An
// in-process block; its size is checked against sizeof.

#include <cstdint>
#include <string>

namespace console {

struct CustomDeviceRequest {
    uint32_t kind = 0;
    uint32_t baudRate = 0;
    std::string portName;
    uint32_t deviceId = 0;     // the low 16 bits are used
    uint32_t familyBase = 0;   // 2, 15, 40, 45, 85, 90, 252 or anything else
};

} // namespace console
