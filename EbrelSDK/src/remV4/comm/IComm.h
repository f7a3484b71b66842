#pragma once
// The back end's end of one link to a remote node, and the device side
// that receives its decoded messages.

#include <cstdint>
#include <string>

namespace RuzI4Viz {

struct QMessageParam;

class IReceiveData {
public:
    virtual ~IReceiveData() = default;
    // A decoded message; the bytes are valid only during the call.
    virtual void onReceiveData(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length) = 0;
};

class IComm {
public:
    virtual ~IComm() = default;
    // Network: peer address as unsigned decimal text (network byte order
    // value) and local port. Serial: port name and baud rate. 0 on success,
    // else a transport status word.
    virtual uint32_t open(const std::string& text, uint32_t number) = 0;
    virtual void close() = 0;
    virtual bool send(const QMessageParam& message) = 0;
    virtual void onPacket(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length) = 0;
    virtual bool sendRaw(uint32_t port, const uint8_t* data, uint32_t length, uint32_t messageKind) = 0;
    virtual void onReceive(uint32_t source, const uint8_t* bytes, uint32_t length) = 0;
    virtual void onStatus(uint32_t value) = 0;
    virtual bool setHardwareLines(uint32_t lineMask, uint8_t mode) = 0;
    virtual bool setup(uint32_t configuration) = 0;
};

// Something that sends whole messages (the packet factory).
class IMessageSender {
public:
    virtual ~IMessageSender() = default;
    virtual bool sendMessage(const QMessageParam& message) = 0;
};

} // namespace RuzI4Viz
