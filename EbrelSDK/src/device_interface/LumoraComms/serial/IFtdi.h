#pragma once
// The face of a serial-link sonar through which its baud negotiator drives
// the line.

#include <cstdint>

namespace rdx {

class IFtdi {
public:
    virtual ~IFtdi() = default;
    // 0, or -1 when the line refused the rate.
    virtual int32_t setBaudRate(uint32_t baud) = 0;
    virtual int32_t send(const uint8_t* message, uint32_t length) = 0;
    virtual void emitStayAlive() = 0;
    virtual void onNegotiationDone() {}
};

} // namespace rdx
