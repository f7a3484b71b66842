#include "devices/lumora/PingBuffer.h"

#include <cstring>

namespace console {

namespace {

void putU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

PingBuffer::PingBuffer()
    : lines(kLineSlots)
{
    head.fill(0);
    putU32(head.data(), 0x141);
    head[6] = 0x00;
    head[7] = 0x01;
    head[8] = 0xFF;
    head[9] = 0x00;
    for (LineSlot& slot : lines) {
        slot.header.fill(0);
        putU32(slot.header.data(), 0x142);
        putU32(slot.header.data() + 4, 0x01000000);
        putU32(slot.header.data() + 8, 0x0000FF00);
        slot.data.fill(0);
    }
    secondaryHead.fill(0);
    putU32(secondaryHead.data(), 0x1D5);
    putU32(secondaryHead.data() + 4, 0x01000000);
}

PingBuffer* PingBuffer::child(std::size_t index, bool create)
{
    if (index != 0)
        return nullptr;
    if (m_children.empty()) {
        if (!create)
            return nullptr;
        m_children.push_back(std::make_unique<PingBuffer>());
    }
    return m_children.front().get();
}

void PingBuffer::setState(int scope, int32_t value, std::size_t index)
{
    state = value;
    if (scope == 0) {
        for (auto& child : m_children)
            child->state = Idle;
    } else if ((scope == 1 || scope == 2) && index < m_children.size()) {
        m_children[index]->state = value;
    }
}

bool PingBuffer::isComplete()
{
    if (state != Complete)
        return false;
    bool childUnderWay = false;
    for (auto& child : m_children) {
        if (child->state == Expecting || child->state == HeadReceived || child->state == ReceivingLines)
            childUnderWay = true;
        else if (child->state == Complete)
            child->state = Idle;
    }
    return !childUnderWay;
}

void PingBuffer::clearChildren() { m_children.clear(); }

} // namespace console
