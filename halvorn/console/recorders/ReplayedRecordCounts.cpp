/*
 * Tallies replayed records in four maps under one mutex and prints them as a single line. Each
 * method holds the lock for its whole run, so a summary is one consistent snapshot, but counts may
 * change between two calls.
 */
#include "console/recorders/ReplayedRecordCounts.h"

#include <sstream>

namespace console {

void ReplayedRecordCounts::deviceRecord(std::uint32_t node, std::uint8_t kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A missing key starts at zero, so the first record of a node and kind makes it 1.
    ++m_records[{node, kind}];
}

void ReplayedRecordCounts::image(std::uint32_t node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_images[node];
}

void ReplayedRecordCounts::status(std::uint32_t node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_statuses[node];
}

void ReplayedRecordCounts::videoFrame(std::uint32_t node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_video[node];
}

bool ReplayedRecordCounts::empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.empty() && m_images.empty() && m_statuses.empty() && m_video.empty();
}

void ReplayedRecordCounts::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
    m_images.clear();
    m_statuses.clear();
    m_video.clear();
}

std::string ReplayedRecordCounts::summary() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::ostringstream out;
    std::uint64_t total = 0;
    // The total covers device records only, not images, statuses or video.
    for (const auto& entry : m_records)
        total += entry.second;
    out << "records " << total;
    // Three records of node 5 kind 2 and one of node 7 kind 1 give "records 4 5:2=3 7:1=1". The
    // key holds the kind as unsigned, so it prints as a number, not a character.
    for (const auto& [key, count] : m_records)
        out << ' ' << key.first << ':' << key.second << '=' << count;
    const auto list = [&out](const char* name, const std::map<std::uint32_t, std::uint64_t>& counts) {
        out << ' ' << name;
        for (const auto& [node, count] : counts)
            out << ' ' << node << '=' << count;
    };
    list("images", m_images);
    list("statuses", m_statuses);
    list("video", m_video);
    return out.str();
}

} // namespace console
