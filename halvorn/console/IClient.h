#pragma once
// A client's registration on one channel of the message bus.

#include <cstdint>
#include <functional>

namespace console {

// node, type, length, data. The data belongs to the sender and is valid only during the call.
using ClientCallback = std::function<void(int32_t node, int32_t type, int32_t length, const uint8_t* data)>;
// The channel's signal (boost::signals2), defined where the bus delivers: its
// headers are kept out of the many files that only hold a client.
class ChannelSignal;

class IClient {
public:
    virtual ~IClient() = default;
    virtual bool hasControl() const = 0;
    virtual void reconnect(ChannelSignal& signal, const ClientCallback& callback) = 0;
    virtual void disconnect() = 0;
};

} // namespace console
