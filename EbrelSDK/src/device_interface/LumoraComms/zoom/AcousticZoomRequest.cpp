#include "zoom/AcousticZoomRequest.h"

#include "wire/ByteOrder.h"

#include <cmath>
#include <cstring>

namespace lmr {

namespace {

uint64_t bitsOf(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double doubleOf(uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

AcousticZoomRequest::Wire AcousticZoomRequest::encode() const
{
    Wire out{};
    out[ZoomOnOffset] = zoomOn;
    out[ForceOffset] = force;
    out[ComparedOffset] = compared;
    writeU64(out.data(), ZoomFactorOffset, bitsOf(zoomFactor));
    writeU64(out.data(), RangeStartOffset, bitsOf(rangeStart));
    writeU64(out.data(), RangeEndOffset, bitsOf(rangeEnd));
    writeU64(out.data(), AngleStartOffset, bitsOf(angleStart));
    writeU64(out.data(), AngleEndOffset, bitsOf(angleEnd));
    return out;
}

AcousticZoomRequest AcousticZoomRequest::decode(const Wire& bytes)
{
    AcousticZoomRequest r;
    r.zoomOn = bytes[ZoomOnOffset];
    r.force = bytes[ForceOffset];
    r.compared = bytes[ComparedOffset];
    r.zoomFactor = doubleOf(readU64(bytes.data(), ZoomFactorOffset));
    r.rangeStart = doubleOf(readU64(bytes.data(), RangeStartOffset));
    r.rangeEnd = doubleOf(readU64(bytes.data(), RangeEndOffset));
    r.angleStart = doubleOf(readU64(bytes.data(), AngleStartOffset));
    r.angleEnd = doubleOf(readU64(bytes.data(), AngleEndOffset));
    return r;
}

AcousticZoomRequest AcousticZoomRequest::clamped() const
{
    AcousticZoomRequest r = *this;
    if (std::isnan(r.angleStart) || r.angleStart < MinAngleStart)
        r.angleStart = MinAngleStart;
    if (std::isnan(r.angleEnd) || r.angleEnd > MaxAngleEnd)
        r.angleEnd = MaxAngleEnd;
    return r;
}

bool AcousticZoomRequest::differsFrom(const AcousticZoomRequest& o) const
{
    return zoomOn != o.zoomOn || compared != o.compared || bitsOf(zoomFactor) != bitsOf(o.zoomFactor)
        || bitsOf(rangeStart) != bitsOf(o.rangeStart) || bitsOf(rangeEnd) != bitsOf(o.rangeEnd)
        || bitsOf(angleStart) != bitsOf(o.angleStart) || bitsOf(angleEnd) != bitsOf(o.angleEnd);
}

} // namespace lmr
