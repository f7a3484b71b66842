/*
 * Gathers a client node's setProperty and setParam emissions into one list, in the order they
 * arrive, told apart by the param flag. A test can compare an entry's bytes with bytesOf the value
 * it expects.
 */
#pragma once
// Records every property and parameter a client node emits, copying the
// bytes during the emission (they live on the sending slot's stack).

#include "gui/ClientNode.h"

#include <QObject>

#include <cstdint>
#include <vector>

namespace lumoratest {

struct Sent {
    bool param = false;
    uint16_t node = 0;
    uint32_t id = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes;
};

class PropertyRecorder {
public:
    // Both lambdas capture this and no receiver object ends the connections, so the recorder must
    // stay in place while the node can still emit.
    explicit PropertyRecorder(gui::ClientNode& node)
    {
        QObject::connect(&node, &gui::ClientNode::setProperty,
                         [this](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 count, void* data) {
                             record(false, n, id, count, data);
                         });
        QObject::connect(&node, &gui::ClientNode::setParam,
                         [this](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 count, void* data) {
                             record(true, n, id, count, data);
                         });
    }
    std::vector<Sent> sent;

private:
    void record(bool param, uint16_t n, uint32_t id, uint32_t count, const void* data)
    {
        Sent s {param, n, id, count, {}};
        // count is used as a length in bytes; null data leaves bytes empty though count keeps its
        // value.
        if (data)
            s.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
        sent.push_back(std::move(s));
    }
};

template <typename T>
std::vector<uint8_t> bytesOf(const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(p, p + sizeof value);
}

} // namespace lumoratest
