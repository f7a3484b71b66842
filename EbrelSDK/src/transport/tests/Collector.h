#pragma once
// Collects what the HAL's callbacks report, for tests to wait on.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace haltest {

struct Received {
    uint32_t id = 0;
    std::size_t bufferSize = 0;
    std::vector<uint8_t> bytes;
};

class Collector {
public:
    void onReceive(uint32_t id, const std::vector<uint8_t>& buffer, uint32_t count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back({ id, buffer.size(), std::vector<uint8_t>(buffer.begin(), buffer.begin() + count) });
        m_changed.notify_all();
    }
    void onNotify(uint32_t value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_notified.push_back(value);
        m_changed.notify_all();
    }

    bool waitForReceived(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
    }
    bool waitForNotified(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_notified.size() >= count; });
    }
    // Waits until the summed byte count of notifications reaches total.
    bool waitForNotifiedSum(uint64_t total, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            uint64_t sum = 0;
            for (auto v : m_notified)
                sum += v;
            return sum >= total;
        });
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.clear();
        m_notified.clear();
    }

    std::vector<Received> received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    std::vector<uint32_t> notified()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_notified;
    }
    std::vector<uint8_t> receivedBytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<uint8_t> all;
        for (const auto& r : m_received)
            all.insert(all.end(), r.bytes.begin(), r.bytes.end());
        return all;
    }

    HalReceiveCallback receiver() { return [this](uint32_t id, const std::vector<uint8_t>& b, uint32_t n) { onReceive(id, b, n); }; }
    HalNotifyCallback notifier() { return [this](uint32_t v) { onNotify(v); }; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Received> m_received;
    std::vector<uint32_t> m_notified;
};

} // namespace haltest
