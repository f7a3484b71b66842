#pragma once
// An exchange that other computers may reach: the local exchange of the
// node framework with the server socket of the node protocol (port 4000),
// run on the exchange's own loop. Every call on it and on its nodes is made
// on that loop's thread (EventLoop::call from elsewhere).

#include "EventLoop.h"
#include "PropertyDirectory.h"
#include "RemoteAccessPolicy.h"

#include "framework/ConExchange.h"
#include "timers/TimerList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace navnet {

class ExchangeServerSocket;
class RemoteConExchange;

class NetExchange : public zephalnav::BasicConExchange {
public:
    // May change the application class and connect type a peer asked for.
    using RemoteConnectEvent =
        std::function<void(NetExchange& sender, zephalnav::NodeId nd, uint8_t& appClass, uint8_t& connectType)>;

    explicit NetExchange(EventLoop& loop, RemoteAccessPolicy policy = {});
    ~NetExchange() override;

    EventLoop& loop() { return m_loop; }
    const RemoteAccessPolicy& policy() const { return m_policy; }
    // Before activation.
    void setPolicy(const RemoteAccessPolicy& policy) { m_policy = policy; }
    void setPort(unsigned short port);
    unsigned short port() const { return m_port; }
    void setPropertyDirectory(PropertyDirectory directory) { m_directory = std::move(directory); }
    PropertyListing listingOf(const zephalnav::ConNode& node) const;

    RemoteConnectEvent onRemoteConnect;

    // Opens the listener when remote connects are allowed; a port in use
    // leaves the exchange active without listening.
    void setActive(bool value) override;
    void shutdown() override;
    // Nodes whose peers are on another computer go to a remote exchange of
    // their own; the others register here.
    void registerNode(zephalnav::ConNode* node, zephalnav::NodeId nd) override;
    size_t remoteExchangeCount() const override { return m_remotes.size(); }
    zephalnav::BasicConExchange* remoteExchangeAt(size_t index) const override;
    RemoteConExchange* remoteExchange(size_t index) const;
    // A remote exchange whose node left it; freed by queued work.
    void releaseRemote(RemoteConExchange* remote);
    bool isListening() const;
    // Sets the exchange's timer list and ticks it from the loop at the
    // list's interval (nodes registered after this get their ticks).
    void driveTimerList(zephalnav::TimerList* list);
    ExchangeServerSocket& serverSocket() { return *m_server; }

private:
    EventLoop& m_loop;
    RemoteAccessPolicy m_policy;
    PropertyDirectory m_directory;
    std::unique_ptr<ExchangeServerSocket> m_server;
    EventLoop::TimerId m_listTimer = 0;
    unsigned short m_port = 4000;
    std::vector<std::unique_ptr<RemoteConExchange>> m_remotes;
    std::string m_localName;
    std::string m_localAddress;
    bool m_localKnown = false;
};

} // namespace navnet
