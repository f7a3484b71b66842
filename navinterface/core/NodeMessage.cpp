#include "core/NodeMessage.h"

namespace zephalnav {

std::vector<uint8_t> makeNodeMessage(std::size_t length, double timeStamp, uint8_t source, uint8_t destination,
                                     uint8_t type, uint8_t sequence, uint8_t node)
{
    std::vector<uint8_t> m(length < conmsg::HeaderSize ? conmsg::HeaderSize : length, 0);
    writeU16(m.data(), static_cast<uint16_t>(m.size()));
    writeF64(m.data() + conmsg::TimeOffset, timeStamp);
    m[conmsg::SourceOffset] = source;
    m[conmsg::DestinationOffset] = destination;
    m[conmsg::TypeOffset] = type;
    m[conmsg::SequenceOffset] = sequence;
    m[conmsg::NodeOffset] = node;
    return m;
}

} // namespace zephalnav
