#pragma once
// The samples of one ping kept for the beam-column modes. Only the rows of
// lines that arrived take memory, and a ping whose whole store would pass
// the limit is not stored at all, so the work a head can cause is bounded
// by what arrives after it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr {

class SampleStore {
public:
    // Default limit of one ping's store; the environment variable
    // HALVORN_PING_STORE_LIMIT_MB overrides it.
    static constexpr size_t DefaultLimitBytes = size_t{64} << 20;
    static size_t limitFromEnvironment();

    // False, and nothing stored for the ping, when beams × lines samples of
    // two bytes would pass limitBytes.
    bool start(uint16_t beams, uint16_t lines, size_t limitBytes);
    void clear();
    bool active() const { return m_active; }

    // The row of a line, zeroed at its first use; null outside the ping.
    uint16_t* row(uint16_t line);
    // The row of a line that arrived, else null.
    const uint16_t* storedRow(uint16_t line) const;
    // Lines with a row, in arrival order.
    const std::vector<uint16_t>& storedLines() const { return m_lines; }
    size_t storedBytes() const { return m_data.size() * sizeof(uint16_t); }

private:
    bool m_active = false;
    uint16_t m_beams = 0;
    std::vector<int32_t> m_slot;   // per line: its row's index in m_data / beams, or -1
    std::vector<uint16_t> m_data;
    std::vector<uint16_t> m_lines;
};

} // namespace lmr
