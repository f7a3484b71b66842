#pragma once
// A client's registration on one channel of the message bus.

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>

namespace console {

// node, type, length, data. The data belongs to the sender and is valid only during the call.
using ClientCallback = std::function<void(int32_t node, int32_t type, int32_t length, const uint8_t* data)>;
using ChannelSignal = boost::signals2::signal<void(int32_t, int32_t, int32_t, const uint8_t*)>;

class IClient {
public:
    virtual ~IClient() = default;
    virtual bool hasControl() const = 0;
    virtual void reconnect(ChannelSignal& signal, const ClientCallback& callback) = 0;
    virtual void disconnect() = 0;
};

class ClientImp : public IClient {
public:
    explicit ClientImp(bool control) : m_control(control) {}
    ~ClientImp() override { disconnect(); }

    bool hasControl() const override { return m_control; }
    void reconnect(ChannelSignal& signal, const ClientCallback& callback) override;
    void disconnect() override { m_connection.disconnect(); }

private:
    boost::signals2::scoped_connection m_connection;
    const bool m_control;
};

} // namespace console
