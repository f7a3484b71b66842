#pragma once
// Channels by communication mode, for the devices that choose them by number.

#include "comm/IComm.h"
#include "halfduplex/HalfDuplexProtocol.h"

#include <memory>

namespace RuzI4Viz {

enum class CommMode : uint32_t {
    NetworkComm = 0,
    NetworkRemV4 = 1,
    HalfDuplexNetworkRemV4 = 2,
    SerialRs232 = 3,
    SerialRs232RemV4 = 4,
    VellmoraSerialRs232 = 5,
    VellmoraSerialRs485 = 6,
};

constexpr uint32_t DefaultTokenKind = 29;

struct CommAddress {
    uint32_t peerAddress = 0;     // network modes
    uint32_t secondAddress = 0;   // network modes
    uint32_t portNumber = 0;      // serial modes
    bool master = false;          // half-duplex modes
    HalfDuplexProtocol::Clock clock;
};

// Null (logged) for an unknown mode or when the transport cannot be opened.
std::unique_ptr<IComm> makeComm(CommMode mode, IReceiveData* receiver, const CommAddress& address);

} // namespace RuzI4Viz
