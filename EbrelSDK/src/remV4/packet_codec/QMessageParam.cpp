/*
 * Makes a deep copy of a message, so that it can wait in a queue.
 */
#include "packet_codec/QMessageParam.h"

namespace RuzI4Viz {

std::unique_ptr<QMessageParam> QMessageParam::ownedCopy() const
{
    auto copy = std::make_unique<QMessageParam>();
    copy->port = port;
    copy->node = node;
    copy->packetType = packetType;
    copy->messageKind = messageKind;
    copy->useCrc = useCrc;
    // Null data gives length 0, so the copy never announces bytes it does not hold.
    copy->length = data ? length : 0;
    if (data && length)
        copy->m_owned.assign(data, data + length);
    copy->data = copy->m_owned.empty() ? nullptr : copy->m_owned.data();
    return copy;
}

} // namespace RuzI4Viz
