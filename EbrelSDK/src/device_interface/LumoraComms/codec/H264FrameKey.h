#pragma once
// The 5-byte key that scrambles H.264 frames of serial-link sonars. The
// real key is the sonar maker's; it is a setting here:
// HALVORN_H264_FRAME_KEY holds 10 hexadecimal digits (for example
// "5A3C96E10F"). Without it, or when it is malformed, DefaultH264FrameKey
// (a project test value) is used.

#include <array>
#include <cstdint>

namespace lmr {

using H264FrameKey = std::array<uint8_t, 5>;

constexpr const char* H264FrameKeyVariable = "HALVORN_H264_FRAME_KEY";
constexpr H264FrameKey DefaultH264FrameKey{0x5A, 0x3C, 0x96, 0xE1, 0x0F};

// Parses 10 hex digits; false (key unchanged) for anything else.
bool parseH264FrameKey(const char* text, H264FrameKey& key);
H264FrameKey h264FrameKeyFromEnvironment();

} // namespace lmr
