#pragma once
// The scan lines a sonar ghost sends its remote display: queued scan
// records of the local sonar, resampled to the display's range and bin
// count and, in merge mode, several records merged into one line.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace navnet {

// A 64-byte settings block, a 16-bit value and a byte, from the head or
// from the display.
struct GhostSettings {
    std::array<uint8_t, 64> block{};
    uint16_t value = 0;
    uint8_t extra = 0;

    static std::optional<GhostSettings> fromMessage(const uint8_t* msg, size_t size);
    uint8_t channel() const { return (block[0] & 0x80) ? 1 : 0; }
    bool mergeMode() const { return (block[1] & 0x02) != 0; }
    uint16_t range() const { return u16(21); }
    uint16_t leftLimit() const { return u16(23); }
    uint16_t rightLimit() const { return u16(25); }
    uint8_t step() const { return block[36]; }
    uint16_t value37() const { return u16(37); }
    uint16_t binCount() const { return u16(39); }
    uint32_t channelValue(int ch) const;
    uint8_t channelByte(size_t at, int ch) const { return block[at + size_t(ch)]; }
    uint16_t channelWord59(int ch) const { return u16(59 + 2 * size_t(ch)); }

private:
    uint16_t u16(size_t at) const { return uint16_t(block[at] | (block[at + 1] << 8)); }
};

// The fields of a queued scan record, read only when its bins lie inside it.
struct ScanRecord {
    std::vector<uint8_t> bytes;
    uint16_t flags() const;
    uint16_t range() const;
    uint16_t value37() const;
    uint16_t value39() const;
    uint8_t step() const;
    uint16_t bearing() const;
    uint16_t binCount() const;
    bool binsInside() const;
};

constexpr size_t GhostQueueLimit = 101;
constexpr size_t ScanHeaderSize = 46;
// The largest display bin count whose line a 16-bit length can state.
constexpr size_t LargestDisplayBins = 0xFFFF - ScanHeaderSize;

// Merges record bins into the output: output bin i takes the larger of itself
// and record bin round(i * a * c / b / n), 0 past the record's bins.
void mergeRecordInto(const ScanRecord& record, uint16_t displayRange, std::vector<uint8_t>& bins);

class GhostScanLines {
public:
    explicit GhostScanLines(uint8_t nodeId);

    void setNodeId(uint8_t id);
    void setHead(const GhostSettings& head);
    void setDisplay(const GhostSettings& display);
    const GhostSettings& head() const { return m_head; }
    const GhostSettings& display() const { return m_display; }
    uint8_t mergeLimit() const { return m_mergeLimit; }

    // A zero-length record is ignored; past the limit the oldest goes.
    void push(const uint8_t* record, size_t size);
    void clear() { m_queue.clear(); }
    size_t queued() const { return m_queue.size(); }

    // The next line for the display, or nothing.
    const std::vector<uint8_t>* build();

private:
    void recomputeLimits();
    bool inHeadSector(uint16_t bearing) const;
    void take(const ScanRecord& record);

    GhostSettings m_head;
    GhostSettings m_display;
    uint8_t m_mergeLimit = 0;
    uint16_t m_flags = 0x2007;
    uint16_t m_lastBearing = 0;
    uint16_t m_last37 = 0;
    uint16_t m_last39 = 0;
    std::deque<ScanRecord> m_queue;
    std::vector<uint8_t> m_message;
    std::vector<uint8_t> m_bins;
};

} // namespace navnet
