#pragma once
// Turns the byte stream of one connection into records and records into
// framed bytes. Control records are handed on while the bytes are being
// received; node messages later, from deferred work the owner runs on the
// same thread, so that no node handler runs inside a socket event.

#include "PacketRing.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace navnet {

class PacketProcessor {
public:
    using RecordHandler = std::function<void(const std::vector<uint8_t>& record)>;
    // Returns false when the bytes could not be taken: the packet is lost.
    using ByteWriter = std::function<bool(const uint8_t* data, size_t size)>;
    using Scheduler = std::function<void()>;

    PacketProcessor(ByteWriter writer, Scheduler scheduleNodeWork);

    void setNodeHandler(RecordHandler handler) { m_onNode = std::move(handler); }
    void setControlHandler(RecordHandler handler) { m_onControl = std::move(handler); }

    // One read's bytes; takes what the ring has room for and returns that
    // count (the rest stays with the caller, to be offered again once the
    // deferred node work has emptied the ring). A full ring that holds no
    // whole packet at its head is dropped entirely and all `size` bytes
    // count as taken: the stream resynchronises on a later valid packet.
    size_t receive(const uint8_t* data, size_t size);
    // The deferred work: node messages at the head, then the control
    // records they were holding back.
    void processNodePackets();

    bool sendNode(const std::vector<uint8_t>& record) { return send(NodeStart, record); }
    bool sendControl(const std::vector<uint8_t>& record) { return send(ControlStart, record); }

    size_t buffered() const { return m_ring.count(); }
    size_t droppedBursts() const { return m_droppedBursts; }

private:
    bool send(uint8_t start, const std::vector<uint8_t>& record);
    void processControlPackets();
    void scheduleIfNodeAtHead();

    ByteWriter m_write;
    Scheduler m_schedule;
    RecordHandler m_onNode;
    RecordHandler m_onControl;
    PacketRing m_ring;
    bool m_nodeWorkPending = false;
    size_t m_droppedBursts = 0;
};

} // namespace navnet
