#pragma once
// The sonar library's calls for a sonar's aux ports; tests replace them.

#include <cstdint>
#include <functional>

namespace console {

struct SonarSerialCalls {
    std::function<uint32_t(uint32_t id, int32_t portNumber, uint32_t baud, uint32_t route, uint32_t forward,
                           uint32_t link)>
        initComPort;
    std::function<uint32_t(uint32_t id, uint32_t port, uint32_t baud, uint32_t flags)> sendSerialConfig;

    // The sonar library's own functions.
    static SonarSerialCalls library();
};

} // namespace console
