#include "NetExchange.h"

#include "ExchangeServerSocket.h"

#include <algorithm>

namespace navnet {

NetExchange::NetExchange(EventLoop& loop, RemoteAccessPolicy policy)
    : m_loop(loop), m_policy(std::move(policy)), m_server(std::make_unique<ExchangeServerSocket>(loop, *this))
{
}

NetExchange::~NetExchange()
{
    if (m_listTimer)
        m_loop.removeTimer(m_listTimer);
    m_server->exchangeGone();
    shutdown();
    m_server.reset();
}

void NetExchange::setPort(unsigned short port) { m_server->socket().setPort(port); }

PropertyListing NetExchange::listingOf(const zephalnav::ConNode& node) const
{
    if (m_directory) {
        if (auto listing = m_directory(node))
            return *listing;
    }
    return baseNodeListing();
}

void NetExchange::driveTimerList(zephalnav::TimerList* list)
{
    setTimerList(list);
    if (m_listTimer) {
        m_loop.removeTimer(m_listTimer);
        m_listTimer = 0;
    }
    if (!list)
        return;
    m_listTimer = m_loop.addTimer(std::chrono::milliseconds(std::max(1u, list->intervalMs())), [list] {
        if (list->enabled())
            list->tick();
    });
    m_loop.startTimer(m_listTimer);
}

bool NetExchange::isListening() const { return m_server->socket().isListening(); }

void NetExchange::setActive(bool value)
{
    if (value == active())
        return;
    BasicConExchange::setActive(value);
    if (value) {
        if (m_policy.allowRemoteConnects) {
            m_server->socket().setBindAddress(m_policy.bindAddress);
            m_server->socket().open();
        }
    } else {
        shutdown();
    }
}

void NetExchange::shutdown() { m_server->closeAll(); }

} // namespace navnet
