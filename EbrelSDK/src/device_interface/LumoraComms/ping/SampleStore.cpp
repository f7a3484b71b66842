/*
 * Holds the rows in one array that grows as lines are first asked for, and finds a line's row
 * through a per-line slot index. start() must succeed before row() or storedRow() gives anything
 * but null.
 */
#include "ping/SampleStore.h"

#include <algorithm>
#include <cstdlib>

namespace lmr {

size_t SampleStore::limitFromEnvironment()
{
    const char* text = std::getenv("HALVORN_PING_STORE_LIMIT_MB");
    if (!text || !*text)
        return DefaultLimitBytes;
    char* end = nullptr;
    const unsigned long megabytes = std::strtoul(text, &end, 10);
    if (*end != '\0' || megabytes == 0 || megabytes > 4096)
        return DefaultLimitBytes;
    return static_cast<size_t>(megabytes) << 20;
}

bool SampleStore::start(uint16_t beams, uint16_t lines, size_t limitBytes)
{
    clear();
    // The whole ping is judged before any row exists: 4096 beams by 8192 lines is exactly 64 MiB
    // and still passes the default limit.
    if (size_t{beams} * lines * sizeof(uint16_t) > limitBytes)
        return false;
    m_active = true;
    m_beams = beams;
    m_slot.assign(lines, -1);
    return true;
}

void SampleStore::clear()
{
    m_active = false;
    m_beams = 0;
    m_slot.clear();
    m_data.clear();
    m_lines.clear();
}

uint16_t* SampleStore::row(uint16_t line)
{
    if (!m_active || line >= m_slot.size())
        return nullptr;
    int32_t& slot = m_slot[line];
    if (slot < 0) {
        slot = static_cast<int32_t>(m_lines.size());
        m_lines.push_back(line);
        // Growing can move the array, so a pointer from an earlier row() call is invalid once a
        // new line gets its row.
        m_data.resize(m_data.size() + m_beams, 0);
    }
    return m_data.data() + static_cast<size_t>(slot) * m_beams;
}

const uint16_t* SampleStore::storedRow(uint16_t line) const
{
    if (!m_active || line >= m_slot.size() || m_slot[line] < 0)
        return nullptr;
    return m_data.data() + static_cast<size_t>(m_slot[line]) * m_beams;
}

} // namespace lmr
