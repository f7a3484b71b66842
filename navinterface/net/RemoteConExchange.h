#pragma once
// The exchange a node gets when its peers are on another computer: it holds
// that node and a remote client socket node (under 255) that carries the
// node's traffic to the other computer's exchange.

#include "RemoteClientSocketNode.h"

#include "framework/ConExchange.h"

#include <memory>

namespace navnet {

class NetExchange;

class RemoteConExchange : public zephalnav::BasicConExchange {
public:
    RemoteConExchange(NetExchange& parent, zephalnav::ConNode& node, zephalnav::NodeId nd);
    ~RemoteConExchange() override;

    bool isLocal() const override { return false; }
    // The master state the remote server last reported for the connection.
    bool isMaster(const zephalnav::ConNode* node) const override;
    void unregisterNode(zephalnav::ConNode* node) override;

    zephalnav::ConNode* servedNode() const { return m_node; }
    RemoteClientSocketNode& socketNode() { return *m_socket; }

private:
    NetExchange& m_parent;
    zephalnav::ConNode* m_node;
    zephalnav::BasicConExchange* m_previous;
    std::unique_ptr<RemoteClientSocketNode> m_socket;
    bool m_released = false;
};

} // namespace navnet
