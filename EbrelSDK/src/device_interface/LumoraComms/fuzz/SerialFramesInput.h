#pragma once
// The input of the serial-link frames fuzz target, shared with the seed
// writer.
//
//   byte 0   sonar model: index into sonarinput::Models (modulo its size)
//   byte 1   software mode: 1 + byte % 5
//   then reads of the serial line, each as
//     byte   milliseconds the clock moves on before it; the network's
//            periodic jobs that fall due run then
//     u16    its length, little-endian (cut short where the input ends)
//     bytes  what the line delivered, in one read

#include "SonarReceiveInput.h"

#include <cstdint>
#include <vector>

namespace lmr::fuzz::serialinput {

constexpr uint8_t ComPort = 3;

inline void appendHeader(std::vector<uint8_t>& input, uint8_t modelIndex, uint8_t mode)
{
    input.insert(input.end(), {modelIndex, static_cast<uint8_t>(mode - 1)});
}

inline void appendRead(std::vector<uint8_t>& input, uint8_t advanceMs, const std::vector<uint8_t>& bytes)
{
    sonarinput::appendDatagram(input, advanceMs, bytes);
}

} // namespace lmr::fuzz::serialinput
