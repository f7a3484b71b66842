/*
 * Derives frame and data rates from ping times, taking in only frames that move time forward and
 * repeating the previous figures for the rest.
 */
#include "devices/lumora/imagepath/FrameRateMeter.h"

#include <cmath>

namespace lumora {

double dataRateMbps(std::uint32_t rangeLines, std::uint32_t beams, double framesPerSecond)
{
    const double megabits = double(rangeLines) * (framesPerSecond * double(beams)) * 8.0 / 1000000.0;
    // 1000 lines of 512 beams at 10 frames a second make 40.96 Mbit/s, returned as 40.9.
    return std::trunc(megabits * 10.0) / 10.0;
}

FrameRateMeter::FrameRateMeter() : m_window(kFrameRateWindow) {}

FrameTiming FrameRateMeter::onFrame(double pingTime, std::uint32_t rangeLines, std::uint32_t beams)
{
    FrameTiming timing;
    // Written as a negation so that a NaN ping time is turned away too.
    if (!(pingTime > m_lastFrameTime)) {
        timing.framesPerSecond = m_window.ratePerSecond();
        timing.imageTime = m_lastFrameTime;
        timing.dataRateMbps = m_dataRate;
        return timing;
    }
    m_window.add(pingTime);
    m_lastFrameTime = pingTime;
    timing.advanced = true;
    timing.framesPerSecond = m_window.ratePerSecond();
    timing.imageTime = pingTime;
    m_dataRate = dataRateMbps(rangeLines, beams, timing.framesPerSecond);
    timing.dataRateMbps = m_dataRate;
    return timing;
}

void FrameRateMeter::reset()
{
    m_window.clear();
    // With the time back at 0, any positive ping time counts as later again.
    m_lastFrameTime = 0.0;
}

} // namespace lumora
