#include "comm/CommFactory.h"

#include "comm/NetworkComm.h"
#include "comm/SerialComm.h"

#include "logger/Log.h"

namespace RuzI4Viz {

std::unique_ptr<IComm> makeComm(CommMode mode, IReceiveData* receiver, const CommAddress& a)
{
    try {
        switch (mode) {
        case CommMode::NetworkComm: return std::make_unique<NetworkComm>(receiver, a.peerAddress, a.secondAddress);
        case CommMode::NetworkRemV4: return std::make_unique<NetworkRemV4>(receiver, a.peerAddress, a.secondAddress);
        case CommMode::HalfDuplexNetworkRemV4:
            return std::make_unique<HalfDuplexNetworkRemV4>(receiver, a.peerAddress, a.secondAddress,
                                                            DefaultTokenKind, a.master, a.clock);
        case CommMode::SerialRs232: return std::make_unique<SerialRs232>(receiver, a.portNumber);
        case CommMode::SerialRs232RemV4: return std::make_unique<SerialRs232RemV4>(receiver, a.portNumber);
        case CommMode::VellmoraSerialRs232: return std::make_unique<VellmoraSerialRs232>(receiver, a.portNumber);
        case CommMode::VellmoraSerialRs485:
            return std::make_unique<VellmoraSerialRs485>(receiver, a.portNumber, DefaultTokenKind, a.master, a.clock);
        }
        SYS_LOG(error) << "Unknown communication mode " << static_cast<uint32_t>(mode);
    } catch (const std::exception& e) {
        SYS_LOG(error) << "Channel not created: " << e.what();
    }
    return nullptr;
}

} // namespace RuzI4Viz
