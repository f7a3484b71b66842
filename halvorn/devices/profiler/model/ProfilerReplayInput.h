#pragma once
// A replayed head reply into a profiler model: decoded as a live one is and
// handed to the model's slots on the calling (GUI) thread.

#include <cstddef>
#include <cstdint>

namespace gui {

class DeviceSubBottomProfiler;

// False when the reply did not fit its type and was dropped.
bool takeReplayedReply(DeviceSubBottomProfiler& model, const std::uint8_t* bytes, std::size_t length);

} // namespace gui
