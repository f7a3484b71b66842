#include "NetExchange.h"

#include "AddressText.h"
#include "ExchangeServerSocket.h"
#include "RemoteConExchange.h"

#include "framework/ConLoggerHooks.h"
#include "framework/ConNode.h"

#include <algorithm>
#include <cctype>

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

void NetExchange::setPort(unsigned short port)
{
    m_port = port;
    m_server->socket().setPort(port);
}

RemoteConExchange* NetExchange::remoteExchange(size_t index) const
{
    return index < m_remotes.size() ? m_remotes[index].get() : nullptr;
}

zephalnav::BasicConExchange* NetExchange::remoteExchangeAt(size_t index) const { return remoteExchange(index); }

void NetExchange::releaseRemote(RemoteConExchange* remote)
{
    for (auto it = m_remotes.begin(); it != m_remotes.end(); ++it) {
        if (it->get() != remote)
            continue;
        std::shared_ptr<RemoteConExchange> doomed(it->release());
        m_remotes.erase(it);
        m_loop.post([doomed] {});
        return;
    }
}

namespace {
std::string upper(std::string text)
{
    for (auto& c : text)
        c = char(std::toupper((unsigned char)c));
    return text;
}
} // namespace

void NetExchange::registerNode(zephalnav::ConNode* node, zephalnav::NodeId nd)
{
    if (!node)
        return;
    if (logger() && logger()->isReplaying())
        node->setForceLocal(true);
    if (node->forceLocal() || (node->location().empty() && !node->forceRemote())) {
        BasicConExchange::registerNode(node, nd);
        return;
    }
    if (!m_localKnown)
        m_localKnown = localHostNameAndIP(m_localName, m_localAddress);
    if (node->forceRemote() && node->location().empty()) {
        auto* list = nodeList(nd);
        if (list && list->contains(node))
            return;
        node->setLocation(m_localName);
    }
    if (!node->forceRemote()) {
        const std::string location = upper(node->location());
        const std::string local = isValidIPAddress(location) ? m_localAddress : m_localName;
        if (!local.empty() && location == upper(local)) {
            BasicConExchange::registerNode(node, nd);
            return;
        }
    }
    m_remotes.push_back(std::make_unique<RemoteConExchange>(*this, *node, nd));
}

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

void NetExchange::shutdown()
{
    m_server->closeAll();
    // Deactivating a served node frees its remote exchange by queued work;
    // whatever is left goes now.
    auto remotes = std::move(m_remotes);
    m_remotes.clear();
    for (auto& remote : remotes) {
        if (auto* node = remote->servedNode())
            node->setActive(false);
    }
    remotes.clear();
}

} // namespace navnet
