#pragma once
// A client node for the tests: records every message it is handed (copied)
// and how often it was attached and detached; can react to a message.

#include "gui/ClientNode.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace guitest {

struct Delivery {
    rdx::UInt32 node;
    rdx::UInt32 type;
    QByteArray bytes;
};

class RecordingNode : public gui::ClientNode {
public:
    using gui::ClientNode::ClientNode;
    using gui::ClientNode::onMessage;

    void attach() override { ++attached; }
    void detach() override { ++detached; }
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back({node, msgType, QByteArray(value, int(size))});
        }
        if (reaction)
            reaction(node, msgType);
    }
    std::vector<Delivery> seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    // Sends a request through the node's signal, as a family node does.
    void request(rdx::UInt16 node, rdx::UInt32 property, std::uint32_t value)
    {
        emit setProperty(node, property, sizeof(value), &value);
    }

    std::atomic<int> attached { 0 };
    std::atomic<int> detached { 0 };
    std::function<void(rdx::UInt32 node, rdx::UInt32 type)> reaction;

private:
    mutable std::mutex m_mutex;
    std::vector<Delivery> m_seen;
};

} // namespace guitest
