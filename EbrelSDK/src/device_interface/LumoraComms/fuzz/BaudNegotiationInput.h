#pragma once
// The input of the baud negotiation fuzz target, shared with the seed writer.
//
//   byte 0   bit 0: the model-39 negotiator, else the model-31 one;
//            bit 1: a full-duplex line
//   then steps, each as
//     byte   milliseconds the clock moves on before it
//     byte   the form: 0 a time check (no message); 1 the bytes that follow
//            as the sonar's message; 2 the negotiator's own test message
//            turned into a reply (type 0xDF) and patched by the bytes that
//            follow, from its byte 8 on (rate, index, pattern)
//     u16    the length of the bytes that follow, little-endian
//     bytes  (cut short where the input ends)

#include "SonarReceiveInput.h"

#include <cstdint>
#include <vector>

namespace lmr::fuzz::baudinput {

constexpr uint8_t ZephalKind = 1u << 0;
constexpr uint8_t FullDuplex = 1u << 1;
enum Form : uint8_t { TimeCheck = 0, Message = 1, PatchedReply = 2 };
constexpr size_t PatchFrom = 8;

inline void appendStep(std::vector<uint8_t>& input, uint8_t advanceMs, Form form, const std::vector<uint8_t>& bytes)
{
    input.push_back(advanceMs);
    input.push_back(form);
    const auto length = static_cast<uint16_t>(bytes.size());
    input.insert(input.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
    input.insert(input.end(), bytes.begin(), bytes.begin() + length);
}

} // namespace lmr::fuzz::baudinput
