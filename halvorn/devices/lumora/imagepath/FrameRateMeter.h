#pragma once
// Frame rate, frame time and data rate of a sonar's image stream. A frame
// whose ping time is not later than the last one (replay restarted or moved
// back) changes none of them.

#include "devices/lumora/imagepath/MovingAverage.h"

#include <cstdint>

namespace lumora {

constexpr std::size_t kFrameRateWindow = 25;

// Mbit/s of frames of one byte per pixel, truncated to one decimal.
double dataRateMbps(std::uint32_t rangeLines, std::uint32_t beams, double framesPerSecond);

struct FrameTiming {
    bool advanced = false;       // the frame was later than the last one
    double framesPerSecond = 0.0;
    double imageTime = 0.0;
    double dataRateMbps = 0.0;
};

class FrameRateMeter {
public:
    FrameRateMeter();

    FrameTiming onFrame(double pingTime, std::uint32_t rangeLines, std::uint32_t beams);
    // The sonar went on or off line: an empty window and frame time 0.
    void reset();

    double framesPerSecond() const { return m_window.ratePerSecond(); }
    double lastFrameTime() const { return m_lastFrameTime; }
    double dataRate() const { return m_dataRate; }

private:
    MovingAverage m_window;
    double m_lastFrameTime = 0.0;
    double m_dataRate = 0.0;
};

} // namespace lumora
