#pragma once
// Turns the byte stream of one connection into records and records into
// framed bytes. Control records are handed on while the bytes are being
// received; node messages later, from deferred work the owner runs on the
// same thread, so that no node handler runs inside a socket event.

#include "PacketRing.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace navnet {

class PacketProcessor {
public:
    using RecordHandler = std::function<void(const std::vector<uint8_t>& record)>;
    // Returns false when the bytes could not be taken: the packet is lost.
    using ByteWriter = std::function<bool(const uint8_t* data, size_t size)>;
    using Scheduler = std::function<void()>;

    PacketProcessor(ByteWriter writer, Scheduler scheduleNodeWork);

    // A handler may replace either handler while it runs.
    void setNodeHandler(RecordHandler handler) { m_onNode = wrap(std::move(handler)); }
    void setControlHandler(RecordHandler handler) { m_onControl = wrap(std::move(handler)); }

    // One read's bytes; takes what the ring has room for and returns that
    // count (the rest stays with the caller, to be offered again once the
    // deferred node work has emptied the ring). A full ring that holds no
    // whole packet at its head is dropped entirely and all `size` bytes
    // count as taken: the stream resynchronises on a later valid packet.
    size_t receive(const uint8_t* data, size_t size);
    // The same for bytes read straight into the ring (see PacketRing): the
    // region to read into, then how much the read gave.
    uint8_t* receiveRegion(size_t& size) { return m_ring.writeRegion(size); }
    void received(size_t size);
    // The deferred work: node messages at the head, then the control
    // records they were holding back.
    void processNodePackets();

    bool sendNode(const std::vector<uint8_t>& record) { return send(NodeStart, record); }
    bool sendControl(const std::vector<uint8_t>& record) { return send(ControlStart, record); }

    size_t buffered() const { return m_ring.count(); }
    bool hasCompletePacket() { return m_ring.completeHead().has_value(); }
    size_t droppedBursts() const { return m_droppedBursts; }

private:
    bool send(uint8_t start, const std::vector<uint8_t>& record);
    void processControlPackets();
    void afterReceive();
    void scheduleIfNodeAtHead();

    ByteWriter m_write;
    Scheduler m_schedule;
    static std::shared_ptr<const RecordHandler> wrap(RecordHandler handler)
    {
        return handler ? std::make_shared<const RecordHandler>(std::move(handler)) : nullptr;
    }

    std::shared_ptr<const RecordHandler> m_onNode;
    std::shared_ptr<const RecordHandler> m_onControl;
    PacketRing m_ring;
    bool m_nodeWorkPending = false;
    // Reused for every record handed on and every packet sent: handlers
    // must copy what they keep.
    std::vector<uint8_t> m_record;
    std::vector<uint8_t> m_frame;
    size_t m_droppedBursts = 0;
};

} // namespace navnet
