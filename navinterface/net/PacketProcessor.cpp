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
    const size_t bursts = m_droppedBursts;
    afterReceive();
    return m_droppedBursts != bursts ? size : taken;
}

void PacketProcessor::received(size_t size)
{
    m_ring.commit(size);
    afterReceive();
}

void PacketProcessor::afterReceive()
{
    if (m_ring.full() && !m_ring.completeHead()) {
        // Nothing at the head can ever complete within the ring.
        m_ring.clear();
        ++m_droppedBursts;
        return;
    }
    processControlPackets();
    scheduleIfNodeAtHead();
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
        m_ring.take(*head, m_record);
        const auto handler = m_onControl;
        (*handler)(m_record);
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
        m_ring.take(*head, m_record);
        const auto handler = m_onNode;
        (*handler)(m_record);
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
    if (!m_write)
        return false;
    m_frame.clear();
    m_frame.push_back(start);
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i)
        m_frame.push_back(uint8_t(digits[(record.size() >> (12 - 4 * i)) & 0xF]));
    m_frame.insert(m_frame.end(), record.begin(), record.end());
    return m_write(m_frame.data(), m_frame.size());
}

} // namespace navnet
