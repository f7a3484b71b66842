#pragma once
// A named-pipe connection of the HAL: "\\.\pipe\NAME" is served as a local
// socket that keeps message boundaries. id 0 creates the pipe and serves
// one client at a time; any other id connects to an existing pipe.

#include "stream/IAsynComm.h"
#include "transport/LumoraHal.h"

#include <memory>

namespace rdx {

class IoService;
namespace pipe {
class PipeChannel;
}

class AsyncPipe : public IAsynComm {
public:
    AsyncPipe(std::shared_ptr<IoService> service, int32_t id, HalReceiveCallback onReceive,
              HalNotifyCallback onSent, HalNotifyCallback onError);
    // Closes the pipe; completions still queued on the I/O service keep
    // only the inner channel alive and report nothing.
    ~AsyncPipe() override;

    // A pipe has no line settings.
    bool setBaudRate(uint32_t baud) override { return false; }
    bool setHardwareControl(uint32_t lineMask, uint8_t rtsMode) override { return false; }
    // The queue sizes are ignored. error: 0, or the system error number
    // (2 when a client finds no server).
    void open(const std::string& portName, uint32_t inputQueueSize, uint32_t outputQueueSize,
              uint32_t& error) override;
    bool isOpen() const override;
    void close() override;
    // Bytes written while no peer is connected are dropped. Writes made
    // while one is in flight go out together as one message.
    void write(const std::string& text) override;
    void write(const std::vector<uint8_t>& bytes) override;
    void write(const uint8_t* data, std::size_t count) override;
    void setPause(bool pause) override {}
    int32_t getId() const override;

private:
    std::shared_ptr<IoService> m_service;   // outlives m_channel's socket objects
    std::shared_ptr<pipe::PipeChannel> m_channel;
};

} // namespace rdx
