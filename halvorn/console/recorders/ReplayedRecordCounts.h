#pragma once
// How many records of each kind a log-set replay sent out, for the line the
// recorder writes when the replay closes: device records by recording node
// and record kind, sonar images and sonar statuses by node, video frames by
// camera device. Counted on the replay's thread, read when it closes.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace console {

class ReplayedRecordCounts {
public:
    void deviceRecord(std::uint32_t node, std::uint8_t kind);
    void image(std::uint32_t node);
    void status(std::uint32_t node);
    void videoFrame(std::uint32_t node);

    bool empty() const;
    void clear();
    // "records N node:kind=N ... images node=N statuses node=N video node=N", in node order.
    std::string summary() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<std::uint32_t, unsigned>, std::uint64_t> m_records;
    std::map<std::uint32_t, std::uint64_t> m_images;
    std::map<std::uint32_t, std::uint64_t> m_statuses;
    std::map<std::uint32_t, std::uint64_t> m_video;
};

} // namespace console
