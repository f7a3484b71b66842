#pragma once
// Joins the two half pings of a split sector: keeps one complete ping per
// sector slot and hands it on only once its tail has arrived.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lmr {

class LmrSectorPingBuffer {
public:
    static constexpr size_t LineSlots = 2500;
    static constexpr size_t LineDataBytes = 2048;
    static constexpr size_t LineRecordBytes = 16 + LineDataBytes;

    // Receives the joined records: (handler type, length, record, bytes readable at record).
    using Host = std::function<void(int32_t, int32_t, const uint8_t*, size_t)>;

    LmrSectorPingBuffer();
    ~LmrSectorPingBuffer();
    void setHost(Host host) { m_host = std::move(host); }

    // recordBytes: bytes readable at record. False for a handler type this
    // buffer does not take (the record is dropped).
    bool Store(int32_t handlerType, const uint8_t* record, size_t recordBytes, uint8_t flagA, uint8_t sectorChoice);
    void Release(bool both);
    void Clear();

    uint32_t clears() const { return m_clears; }
    uint32_t partialNotices() const { return m_partialNotices; }
    bool secondSectorActive() const { return m_secondActive; }

private:
    struct Slot;
    enum class Outcome { None, Partial, Complete };

    void allocate();
    Outcome storeHead(Slot& slot, bool second, const uint8_t* record, size_t bytes, uint8_t choice);
    void storeLine(Slot& slot, const uint8_t* record, size_t bytes);
    Outcome storeTail(Slot& slot, bool second, const uint8_t* record, size_t bytes, uint8_t choice);
    void releaseSlot(Slot& slot, int32_t headType, int32_t lineType, int32_t tailType);

    std::unique_ptr<Slot> m_slots[2];
    Host m_host;
    bool m_secondActive = false;
    std::atomic<uint32_t> m_clears{0};
    std::atomic<uint32_t> m_partialNotices{0};
};

} // namespace lmr
