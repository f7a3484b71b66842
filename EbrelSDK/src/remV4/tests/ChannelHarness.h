#pragma once
// Receivers for channel tests: they keep every decoded message and let a
// test wait for a count.

#include "comm/IComm.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace remv4test {

struct Received {
    uint32_t kind;
    uint32_t word;
    std::vector<uint8_t> data;
};

class Inbox : public RuzI4Viz::IReceiveData {
public:
    void onReceiveData(uint32_t kind, uint32_t word, const uint8_t* data, uint32_t length) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back({kind, word, std::vector<uint8_t>(data, data + length)});
        }
        m_arrived.notify_all();
    }

    // The first `count` messages once they are there (fewer after the timeout).
    std::vector<Received> waitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.wait_for(lock, timeout, [&] { return m_messages.size() >= count; });
        return m_messages;
    }

    // Everything that has arrived so far, as one byte stream.
    std::vector<uint8_t> bytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<uint8_t> all;
        for (const auto& m : m_messages)
            all.insert(all.end(), m.data.begin(), m.data.end());
        return all;
    }

    template <typename Condition>
    bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, timeout, [&] { return condition(m_messages); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Received> m_messages;
};

} // namespace remv4test
