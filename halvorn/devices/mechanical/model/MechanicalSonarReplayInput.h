#pragma once
// A replayed head reply into a scanning-sonar model: decoded as a live one
// is and handed to the model's slots on the calling (GUI) thread.

#include <cstddef>
#include <cstdint>

namespace gui {

class DeviceMechanicalSonar;

// False when the reply did not fit its type and was dropped.
bool takeReplayedReply(DeviceMechanicalSonar& model, const std::uint8_t* bytes, std::size_t length);

} // namespace gui
