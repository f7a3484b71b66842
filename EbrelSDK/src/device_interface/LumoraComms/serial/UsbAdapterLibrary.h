#pragma once
// The calls a serial sonar makes to switch the line mode of its USB serial
// adapter. The system's layer opens the adapter by its description; tests
// put a fake in its place.

#include <cstdint>
#include <memory>
#include <string>

namespace rdx {

class IUsbAdapterLibrary {
public:
    static constexpr uint32_t Success = 0x10000000;
    static constexpr uint32_t LineModeCode = 4;   // value 1: half duplex, 0: full duplex

    virtual ~IUsbAdapterLibrary() = default;
    virtual uint32_t Open(const std::string& description, uint32_t baud, void** device) = 0;
    virtual uint32_t IoCtrl(void* device, uint32_t code, uint32_t size, void* value) = 0;
    virtual uint32_t Close(void* device) = 0;
};

} // namespace rdx
