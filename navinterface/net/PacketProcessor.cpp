#include "PacketProcessor.h"

#include "ByteOrder.h"

namespace navnet {

PacketProcessor::PacketProcessor(ByteWriter writer, Scheduler scheduleNodeWork)
    : m_write(std::move(writer)), m_schedule(std::move(scheduleNodeWork))
{
}

size_t PacketProcessor::receive(const uint8_t* data, size_t size)
{
    const size_t taken = m_ring.append(data, size);
    if (m_ring.full() && !m_ring.completeHead()) {
        // Nothing at the head can ever complete within the ring.
        m_ring.clear();
        ++m_droppedBursts;
        return size;
    }
    processControlPackets();
    scheduleIfNodeAtHead();
    return taken;
}

void PacketProcessor::processControlPackets()
{
    while (auto head = m_ring.completeHead()) {
        if (head->start != ControlStart)
            return;
        if (!m_onControl) {
            m_ring.drop(*head);
            continue;
        }
        const auto record = m_ring.take(*head);
        m_onControl(record);
    }
}

void PacketProcessor::scheduleIfNodeAtHead()
{
    const auto head = m_ring.completeHead();
    if (!head || head->start != NodeStart)
        return;
    if (!m_onNode) {
        m_ring.drop(*head);
        processControlPackets();
        scheduleIfNodeAtHead();
        return;
    }
    if (!m_nodeWorkPending && m_schedule) {
        m_nodeWorkPending = true;
        m_schedule();
    }
}

void PacketProcessor::processNodePackets()
{
    m_nodeWorkPending = false;
    while (auto head = m_ring.completeHead()) {
        if (head->start != NodeStart)
            break;
        if (!m_onNode) {
            m_ring.drop(*head);
            continue;
        }
        const auto record = m_ring.take(*head);
        m_onNode(record);
    }
    // A control record that waited behind the node messages is not left
    // until the peer happens to send again.
    processControlPackets();
    scheduleIfNodeAtHead();
}

bool PacketProcessor::send(uint8_t start, const std::vector<uint8_t>& record)
{
    if (record.size() < 2 || record.size() > 0xFFFF || readU16(record.data()) != record.size())
        return false;
    const auto packet = framePacket(start, record.data(), uint16_t(record.size()));
    return m_write && m_write(packet.data(), packet.size());
}

} // namespace navnet
