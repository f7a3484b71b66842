#pragma once
// Serial channels: raw, RemV4 without framing, RemV4 in serial frames, and
// framed with token passing (RS-485).

#include "comm/BaseComm.h"

namespace RuzI4Viz {

class SerialRs232 : public BaseComm {
public:
    // Closed by the most derived class first: no receive callback runs
    // while the object is taken apart.
    ~SerialRs232() override { close(); }
    SerialRs232(IReceiveData* receiver, uint32_t portNumber);

    uint32_t open(const std::string& portName, uint32_t baud) override;
    bool sendRaw(uint32_t port, const uint8_t* data, uint32_t length, uint32_t messageKind) override;
    void onReceive(uint32_t source, const uint8_t* bytes, uint32_t length) override;
    bool setHardwareLines(uint32_t lineMask, uint8_t mode) override;
    bool setup(uint32_t baud) override;

protected:
    SerialRs232(IReceiveData* receiver, uint32_t portNumber, CodecKind codec);
};

class SerialRs232RemV4 : public SerialRs232 {
public:
    ~SerialRs232RemV4() override { close(); }
    SerialRs232RemV4(IReceiveData* receiver, uint32_t portNumber)
        : SerialRs232(receiver, portNumber, CodecKind::RemV4) {}

protected:
    SerialRs232RemV4(IReceiveData* receiver, uint32_t portNumber, CodecKind codec)
        : SerialRs232(receiver, portNumber, codec) {}
};

class VellmoraSerialRs232 : public SerialRs232RemV4 {
public:
    ~VellmoraSerialRs232() override { close(); }
    VellmoraSerialRs232(IReceiveData* receiver, uint32_t portNumber)
        : SerialRs232RemV4(receiver, portNumber, CodecKind::Serial) {}
};

class VellmoraSerialRs485 : public VellmoraSerialRs232 {
public:
    ~VellmoraSerialRs485() override { close(); }
    VellmoraSerialRs485(IReceiveData* receiver, uint32_t portNumber, uint32_t tokenKind, bool master,
                        HalfDuplexProtocol::Clock clock = {});
};

} // namespace RuzI4Viz
