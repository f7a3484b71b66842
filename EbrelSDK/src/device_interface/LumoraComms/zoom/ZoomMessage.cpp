#include "zoom/ZoomMessage.h"

#include "wire/ByteOrder.h"

namespace lmr {

ZoomMessage::Wire ZoomMessage::encode() const
{
    Wire out{};
    out[0] = Type;
    out[7] = 1;
    writeU16(out.data(), RowWordOffset, rowWord);
    writeU16(out.data(), FirstSampleOffset, firstSample);
    writeU16(out.data(), LastSampleOffset, lastSample);
    writeU16(out.data(), FirstBeamOffset, firstBeam);
    writeU16(out.data(), LastBeamOffset, lastBeam);
    writeU16(out.data(), DecimationOffset, decimationCode);
    writeU16(out.data(), ReservedOffset, 0);
    writeU16(out.data(), CentreRangeOffset, static_cast<uint16_t>(centreRange64));
    writeU16(out.data(), CentreAngleOffset, static_cast<uint16_t>(centreAngle64));
    writeU16(out.data(), ZoomFactorOffset, zoomFactor1638);
    return out;
}

ZoomMessage ZoomMessage::decode(const Wire& b)
{
    ZoomMessage m;
    m.rowWord = readU16(b.data(), RowWordOffset);
    m.firstSample = readU16(b.data(), FirstSampleOffset);
    m.lastSample = readU16(b.data(), LastSampleOffset);
    m.firstBeam = readU16(b.data(), FirstBeamOffset);
    m.lastBeam = readU16(b.data(), LastBeamOffset);
    m.decimationCode = readU16(b.data(), DecimationOffset);
    m.centreRange64 = static_cast<int16_t>(readU16(b.data(), CentreRangeOffset));
    m.centreAngle64 = static_cast<int16_t>(readU16(b.data(), CentreAngleOffset));
    m.zoomFactor1638 = readU16(b.data(), ZoomFactorOffset);
    return m;
}

bool ZoomMessage::operator==(const ZoomMessage& o) const
{
    return rowWord == o.rowWord && firstSample == o.firstSample && lastSample == o.lastSample
        && firstBeam == o.firstBeam && lastBeam == o.lastBeam && decimationCode == o.decimationCode
        && centreRange64 == o.centreRange64 && centreAngle64 == o.centreAngle64
        && zoomFactor1638 == o.zoomFactor1638;
}

} // namespace lmr
