#pragma once
// The sonar image's brightness arithmetic: the display gain against the
// recorded gain, each range line rescaled to the frame's gain law, and the
// mean and peak levels that feed the dynamic range.

#include <cstddef>
#include <cstdint>
#include <vector>

class CTgtImg;

namespace opengl {

// displayValue / recordedGain, 1.0 when either is 0.
float gainRatio(double recordedGain, double displayValue);

// The target gain of range line `line` under the frame's gain law: mode 0
// linear in the line, mode 2 decibels of the gain value; 0 for other modes.
std::uint32_t lineTargetGain(const CTgtImg& frame, std::uint32_t line);

// Copies the frame's pixels into `copy` and rescales every range line that
// has a gain pair (g, d) with g != 0 to its target gain t (t != 0, t != g):
// each byte p becomes min(255, p x t / d) where d != 0. The frame must hold a
// valid pixel block (lumora_frame::hasBearingTable).
void rescaleToGainLaw(const CTgtImg& frame, std::vector<std::uint8_t>& copy);

struct FrameLevels {
    float mean = 0.0f;
    float peak = 255.0f;
};

// Mean and peak (clamped to 60..255) of `count` bytes; no bytes or a count of
// 0 leave the levels unchanged.
void sumSamples(const std::uint8_t* bytes, std::size_t count, FrameLevels& levels);

} // namespace opengl
