#pragma once
// Binds the sonar library's message handler to the controller while the
// controller's worker runs.

#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace console {

struct SonarNetworkUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LumoraSession {
public:
    using MessageFunction = std::function<void(int32_t type, int32_t length, void* data)>;

    // Starts the sonar network and registers the handler; throws
    // SonarNetworkUnavailable when the network cannot be started.
    explicit LumoraSession(MessageFunction messageFunction);
    ~LumoraSession();
    LumoraSession(const LumoraSession&) = delete;
    LumoraSession& operator=(const LumoraSession&) = delete;

    void dispatch(int32_t type, int32_t length, void* data);

private:
    std::mutex m_mutex;
    MessageFunction m_messageFunction;
};

// The handler given to the sonar library; forwards to the current session.
extern "C" void onLumoraHandler(int32_t type, int32_t length, void* data);

} // namespace console
