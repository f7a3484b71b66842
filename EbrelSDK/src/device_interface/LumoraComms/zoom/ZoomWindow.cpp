#include "zoom/ZoomWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lmr::zoomwindow {

AngleSpan rowAngles(uint8_t row, size_t reported, size_t held)
{
    const size_t available = std::min(reported, held);
    if (reported <= SectorBeams)
        return { 0, available };
    if (row == 1)
        return { 0, std::min(SectorBeams, available) };
    if (available <= SectorBeams)
        return { SectorBeams, 0 };
    return { SectorBeams, std::min(SectorBeams, available - SectorBeams) };
}

BeamInterval beamInterval(const float* angles, size_t count, double startDegrees, double endDegrees)
{
    const double toRadians = M_PI / 180.0;
    const double start = startDegrees * toRadians;
    const double end = endDegrees * toRadians;

    size_t first = 0;
    for (size_t i = 0; i < count; ++i) {
        if (angles[i] > start) {
            first = i > 0 ? i - 1 : 0;
            break;
        }
    }
    size_t last = count - 1;
    for (size_t i = count; i-- > 0;) {
        if (angles[i] < end) {
            last = std::min(i + 1, count - 1);
            break;
        }
    }
    if (first > last)
        std::swap(first, last);
    return { static_cast<uint16_t>(std::min<size_t>(first, 0xFFFF)), static_cast<uint16_t>(std::min<size_t>(last, 0xFFFF)) };
}

uint16_t decimationCode(uint16_t firstSample, uint16_t lastSample, bool flag)
{
    const int span = lastSample > firstSample ? lastSample - firstSample : 0;
    const int g = span / 500;
    int log2 = 0;
    if (g > 2) {
        while (log2 < 4 && (2 << log2) <= g - 1)
            ++log2;
    }
    return static_cast<uint16_t>(log2 | (flag ? ZoomMessage::DecimationFlag : 0));
}

namespace {
template <typename T>
T saturate(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (t >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(t);
}
} // namespace

int16_t truncToInt16(double value) { return saturate<int16_t>(value); }
uint16_t truncToUint16(double value) { return saturate<uint16_t>(value); }

ZoomMessage computeMessage(const AcousticZoomRequest& request, const RowInputs& in, const ZoomMessage& previous)
{
    ZoomMessage m = previous;
    m.rowWord = ZoomMessage::rowWordFor(in.row, request.zoomOn != 0);
    m.firstSample = in.startSample;
    m.lastSample = std::max(in.startSample, in.endSample);
    if (in.angles && in.angleCount > 0) {
        const auto beams = beamInterval(in.angles, in.angleCount, request.angleStart, request.angleEnd);
        m.firstBeam = beams.first;
        m.lastBeam = beams.last;
    }
    m.centreRange64 = truncToInt16((request.rangeStart + request.rangeEnd) * 0.5 * 64.0);
    m.centreAngle64 = truncToInt16((request.angleStart + request.angleEnd) * 0.5 * 64.0);
    m.zoomFactor1638 = truncToUint16(request.zoomFactor * 1638.0);
    m.decimationCode = decimationCode(m.firstSample, m.lastSample, in.flag);
    return m;
}

} // namespace lmr::zoomwindow
