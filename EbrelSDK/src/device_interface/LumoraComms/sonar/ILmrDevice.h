#pragma once
// The sonar as its own components see it: they send through it.

#include <cstdint>

namespace lmr {

class ILmrDevice {
public:
    virtual ~ILmrDevice() = default;
    // Sends to the sonar's main node (destination 2).
    virtual void Send(const uint8_t* message, uint32_t length) = 0;
};

// Base of the components that send through their sonar.
class LmrDevSend {
public:
    explicit LmrDevSend(ILmrDevice* owner) : m_owner(owner) {}

protected:
    ILmrDevice* m_owner;
};

} // namespace lmr
