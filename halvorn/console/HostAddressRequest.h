#pragma once
// Property 58 of an imaging-sonar device, also sent to the status device,
// which passes it to the sonar whose id it carries: the host address the
// sonar reports to, as dotted text ("10.0.0.5" or "10.0.0.5  (eth0)").

#include <cstdint>

namespace console {

struct HostAddressRequest {
    char text[64] = {};   // NUL-terminated
    uint32_t value = 0;   // the sonar's id
};

} // namespace console
