#pragma once
// The survey network output. The network creates it on start and deletes it
// on stop; the output records themselves are added with the survey support.

#include <cstdint>
#include <mutex>
#include <string>

namespace lmr {

class CSurveyNetwork {
public:
    struct Mode {
        std::string address;
        uint32_t value1 = 0, value2 = 0, value3 = 0;
    };

    void SetSurveyNetworkMode(const char* address, uint32_t value1, uint32_t value2, uint32_t value3)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mode = {address ? address : "", value1, value2, value3};
    }

    Mode mode() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mode;
    }

private:
    mutable std::mutex m_mutex;
    Mode m_mode;
};

} // namespace lmr
