#include "console/LumoraSession.h"

#include "LumoraComms/LumoraComms.h"
#include "logger/Log.h"

#include <vector>

namespace console {

namespace {

// The library's handler carries no user data, so the session it reaches is
// found here. The mutex also keeps a session from being released while a
// library message is being delivered to it.
struct CurrentSession {
    std::mutex mutex;
    LumoraSession* session = nullptr;
};

CurrentSession& current()
{
    static CurrentSession instance;
    return instance;
}

std::string libraryVersion()
{
    const uint32_t length = LMR_GetVNumStringLen();
    std::vector<char> text(length + 1, '\0');
    LMR_GetVNumString(text.data(), length);
    return std::string(text.data());
}

} // namespace

LumoraSession::LumoraSession(MessageFunction messageFunction)
    : m_messageFunction(std::move(messageFunction))
{
    SYS_LOG(info) << "Sonar library version " << libraryVersion() << ", link version "
                  << static_cast<int>(LMR_GetDLLLinkVersionNumber());
    if (LMR_StartLumoraNetworkWithResult(0) == 0)
        throw SonarNetworkUnavailable("the sonar network could not be started");
    LMR_SetLumoraSoftwareMode("QuillC");
    {
        std::lock_guard<std::mutex> lock(current().mutex);
        current().session = this;
    }
    LMR_SetHandlerFunction(&onLumoraHandler);
}

LumoraSession::~LumoraSession()
{
    {
        std::lock_guard<std::mutex> lock(current().mutex);
        current().session = nullptr;
    }
    LMR_SetHandlerFunction(nullptr);
    LMR_StopLumoraNetwork();
}

void LumoraSession::dispatch(int32_t type, int32_t length, void* data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_messageFunction)
        m_messageFunction(type, length, data);
}

extern "C" void onLumoraHandler(int32_t type, int32_t length, void* data)
{
    std::lock_guard<std::mutex> lock(current().mutex);
    if (current().session)
        current().session->dispatch(type, length, data);
}

} // namespace console
