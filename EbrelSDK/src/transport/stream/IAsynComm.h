#pragma once
// Stream connection interface shared by serial ports and named pipes, so
// the HAL registry keeps both in one list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rdx {

class IAsynComm {
public:
    IAsynComm() = default;
    IAsynComm(const IAsynComm&) = delete;
    IAsynComm& operator=(const IAsynComm&) = delete;

    virtual bool setBaudRate(uint32_t baud) = 0;
    virtual bool setHardwareControl(uint32_t lineMask, uint8_t rtsMode) = 0;
    // error receives a system error number (common/SystemErrors.h), 0 on success.
    virtual void open(const std::string& portName, uint32_t inputQueueSize, uint32_t outputQueueSize,
                      uint32_t& error) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    virtual void write(const std::string& text) = 0;
    virtual void write(const std::vector<uint8_t>& bytes) = 0;
    virtual void write(const uint8_t* data, std::size_t count) = 0;
    virtual void setPause(bool pause) = 0;
    virtual int32_t getId() const = 0;
    virtual ~IAsynComm() = default;
};

} // namespace rdx
