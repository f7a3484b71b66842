/*
 * Gathers head, line and tail records in two slots, one fed by handler types 0, 1 and 10, the
 * other by 28, 29 and 31, until a joined ping can go to the host. A head decides how its slot
 * treats what follows: part 1 starts the ping afresh, part 3 extends the lines already there.
 * Lines and tails must carry the ping number of the latest valid head, so that head has to come
 * first. Store then weighs the outcome of a head or tail against the state of both slots and
 * releases one or both.
 */
#include "ping/LmrSectorPingBuffer.h"

#include "ping/PingWire.h"
#include "wire/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace lmr {

struct LmrSectorPingBuffer::Slot {
    std::array<uint8_t, ping::ZoomHeadLength> head{};
    std::array<uint8_t, ping::TailRecordLength> tail{};
    std::vector<uint8_t> lines;   // LineSlots records of LineRecordBytes
    // Lines taken during part 1, and lines extended during part 3.
    uint32_t stored = 0, appended = 0;
    // While valid is 0, lines and tails are turned away. firstSeen tells a part 3 head that there
    // is a first half to build on.
    uint8_t valid = 0, part = 0, firstSeen = 0, tailSeen = 0, pingNumber = 0, choice = 0;

    uint8_t* line(size_t index) { return lines.data() + index * LineRecordBytes; }
};

namespace {

void presetHeader(uint8_t* record, uint8_t type)
{
    record[0] = type;
    record[1] = 1;
    record[7] = 1;
}

// The division drops the low seven bits: 0x0280 is 640, 640 / 128 gives 5, so the line holds 20
// bytes.
size_t lineDataBytes(uint16_t lengthWord) { return static_cast<size_t>(lengthWord / 128) * 4; }

// The line's length word counts samples in fours in its bits 7-15.
constexpr size_t MaxJoinedBytes = 0x1FF * 4;

} // namespace

LmrSectorPingBuffer::LmrSectorPingBuffer() = default;
LmrSectorPingBuffer::~LmrSectorPingBuffer() = default;

// The slots hold about 10 MB; only sonars that ping in two sectors ever need them.
void LmrSectorPingBuffer::allocate()
{
    // Both slots are made in the same call, so the first stands for the pair here and in Release.
    if (m_slots[0])
        return;
    for (int s = 0; s < 2; ++s) {
        auto slot = std::make_unique<Slot>();
        presetHeader(slot->head.data(), s == 0 ? ping::type::Head : ping::type::ZoomHead);
        if (s == 0)
            slot->head[8] = 0xFF;
        presetHeader(slot->tail.data(), ping::type::TailRecord);
        slot->lines.assign(LineSlots * LineRecordBytes, 0);
        for (size_t i = 0; i < LineSlots; ++i) {
            presetHeader(slot->line(i), ping::type::Line);
            slot->line(i)[9] = 0xFF;
        }
        m_slots[s] = std::move(slot);
    }
}

// Keeps the slots' memory and resets only their state. With valid at 0, nothing but a new valid
// head can start them again; old samples stay in place until a part 1 head zeroes them.
void LmrSectorPingBuffer::Clear()
{
    ++m_clears;
    m_secondActive = false;
    for (auto& slot : m_slots)
        if (slot) {
            slot->stored = slot->appended = 0;
            slot->valid = slot->part = slot->firstSeen = slot->tailSeen = slot->pingNumber = slot->choice = 0;
        }
}

// False means only that the handler type is unknown. A null record, or a second-sector record with
// a choice above 3, is ignored and still answered with true.
bool LmrSectorPingBuffer::Store(int32_t type, const uint8_t* record, size_t bytes, uint8_t flagA, uint8_t choice)
{
    const bool second = type == 28 || type == 29 || type == 31;
    if (!(type == 0 || type == 1 || type == 10 || second))
        return false;
    if (!record)
        return true;
    if (second && choice > 3)
        return true;
    allocate();
    Slot& slot = *m_slots[second ? 1 : 0];
    Outcome outcome = Outcome::None;
    switch (type) {
    case 0:
    case 28: outcome = storeHead(slot, second, record, bytes, choice); break;
    case 1:
    case 29: storeLine(slot, record, bytes); break;
    default: outcome = storeTail(slot, second, record, bytes, choice); break;
    }

    Slot& first = *m_slots[0];
    Slot& other = *m_slots[1];
    // With a second sector in play, a partial ping is counted once both tails are in; otherwise
    // the first slot's tail is enough.
    if (outcome == Outcome::Partial && first.tailSeen) {
        if (m_secondActive || flagA) {
            if (other.tailSeen)
                ++m_partialNotices;
        } else {
            ++m_partialNotices;
        }
    } else if (outcome == Outcome::Complete) {
        if (!m_secondActive || flagA == 0) {
            first.stored = first.appended = std::min(first.stored, first.appended);
            first.tail[12] = first.head[8];
            writeU16(first.head.data(), 8, static_cast<uint16_t>(readU16(first.head.data(), 8) & ~ping::PingWordRowMask));
            releaseSlot(first, 0, 1, 10);
        } else if (first.tailSeen && other.tailSeen) {
            // The first sector goes out whole before the second, and only when both tails have
            // arrived. Clearing m_secondActive afterwards makes the pairing depend on a new
            // second-sector head.
            releaseSlot(first, 0, 1, 10);
            releaseSlot(other, 28, 29, 31);
            m_secondActive = false;
        }
    }
    return true;
}

LmrSectorPingBuffer::Outcome LmrSectorPingBuffer::storeHead(Slot& slot, bool second, const uint8_t* record,
                                                            size_t bytes, uint8_t choice)
{
    const size_t headBytes = second ? ping::ZoomHeadLength : ping::HeadLength;
    if (bytes < headBytes)
        return Outcome::None;
    // An invalid head still closes the slot, so the lines and tail that follow it are dropped too.
    slot.valid = record[9] & 1;
    if (!slot.valid)
        return Outcome::None;
    slot.part = ping::rowOf(readU16(record, 8));
    // A tail from the previous half must not count as this half's when Store checks whether both
    // sectors are ready.
    slot.tailSeen = 0;
    if (second) {
        m_secondActive = true;
        slot.choice = choice;
        if (choice == 0) {
            if (slot.part == 1) {
                std::memcpy(slot.head.data(), record, headBytes);
            } else if (slot.part == 3) {
                // The joined head adds up word 32 of both halves and derives word 26 from it: with
                // word 24 at 100 and 256 in each half, the sum is 512 and word 26 becomes 612.
                const auto sum = static_cast<uint16_t>(readU16(slot.head.data(), 32) + readU16(record, 32));
                writeU16(slot.head.data(), 32, sum);
                writeU16(slot.head.data(), 26, static_cast<uint16_t>(readU16(slot.head.data(), 24) + sum));
            }
        } else {
            std::memcpy(slot.head.data(), record, headBytes);
            if (choice == 3) {
                // Both words move by the same 512, so the distance between them is kept.
                writeU16(slot.head.data(), 24, static_cast<uint16_t>(readU16(slot.head.data(), 24) + 512));
                writeU16(slot.head.data(), 26, static_cast<uint16_t>(readU16(slot.head.data(), 26) + 512));
            }
        }
    }
    if (slot.part == 1) {
        slot.stored = 0;
        if (!second)
            std::memcpy(slot.head.data(), record, headBytes);
        slot.firstSeen = 1;
        slot.pingNumber = record[8];
        // Samples of the previous ping must not show through where a line comes short or not at
        // all. This clears about 5 MB for each first half.
        for (size_t i = 0; i < LineSlots; ++i)
            std::memset(slot.line(i) + 16, 0, LineDataBytes);
        return Outcome::None;
    }
    if (slot.part == 3) {
        if (!slot.firstSeen) {
            // Without a first half there is nothing to extend; part 0 matches neither branch of
            // storeLine, so this half's lines are dropped.
            slot.part = 0;
            return Outcome::Partial;
        }
        slot.appended = 0;
        slot.pingNumber = record[8];
        if (!second)
            writeU16(slot.head.data(), 28, static_cast<uint16_t>(readU16(slot.head.data(), 28) + readU16(record, 28)));
    }
    return Outcome::None;
}

void LmrSectorPingBuffer::storeLine(Slot& slot, const uint8_t* record, size_t bytes)
{
    if (!slot.valid || bytes < ping::LineHeaderLength)
        return;
    const uint16_t number = readU16(record, ping::LineIndex);
    // The number indexes the slot directly, so it is checked before use, as is the ping number,
    // which keeps out stragglers of another ping.
    if (number >= LineSlots || record[ping::LinePingId] != slot.pingNumber)
        return;
    uint8_t* line = slot.line(number);
    const uint16_t lengthWord = readU16(record, ping::LineFlagsWord);
    const size_t available = bytes - ping::LineHeaderLength;
    if (slot.part == 1) {
        // The copy is held to what the length word declares, what the record really contains and
        // what the slot has room for.
        const size_t n = std::min({lineDataBytes(lengthWord), available, LineDataBytes});
        std::memcpy(line, record, ping::LineHeaderLength);
        std::memcpy(line + 16, record + 16, n);
        ++slot.stored;
    } else if (slot.part == 3) {
        const uint16_t storedWord = readU16(line, ping::LineFlagsWord);
        const size_t offset = lineDataBytes(storedWord);
        if (offset >= MaxJoinedBytes)
            return;
        // The joined count has to fit nine bits. With 300 units stored and 300 arriving, the
        // offset is 1200, 844 of the 1200 new bytes are copied, and the total of 2044 gives 511.
        const size_t n = std::min({lineDataBytes(lengthWord), available, MaxJoinedBytes - offset});
        std::memcpy(line + 16 + offset, record + 16, n);
        const size_t total = offset + n;
        // Keeps the low seven bits of the first half's word and replaces the count, which
        // releaseSlot later uses for the record's size.
        writeU16(line, ping::LineFlagsWord,
                 static_cast<uint16_t>((storedWord & 0x7F) | ((total / 4) << 7)));
        ++slot.appended;
    }
}

LmrSectorPingBuffer::Outcome LmrSectorPingBuffer::storeTail(Slot& slot, bool second, const uint8_t* record,
                                                            size_t bytes, uint8_t choice)
{
    if (!slot.valid || bytes < ping::TailRecordLength || record[ping::TailPingId] != slot.pingNumber)
        return Outcome::None;
    slot.tailSeen = 1;
    // These choices replace the stored tail instead of adding to it, and the ping is complete only
    // if the slot is in part 3.
    if (second && choice >= 1 && choice <= 3) {
        std::memcpy(slot.tail.data(), record, ping::TailRecordLength);
        return slot.part == 3 ? Outcome::Complete : Outcome::Partial;
    }
    if (slot.part == 1) {
        std::memcpy(slot.tail.data(), record, ping::TailRecordLength);
        slot.tail[0] = ping::type::TailRecord;
        return Outcome::Partial;
    }
    if (slot.part == 3) {
        // The second half's tail is added to the first's: four 16-bit words from byte 12, then
        // four 32-bit words from byte 20.
        for (size_t o = 12; o < 20; o += 2)
            writeU16(slot.tail.data(), o, static_cast<uint16_t>(readU16(slot.tail.data(), o) + readU16(record, o)));
        for (size_t o = 20; o < 36; o += 4)
            writeU32(slot.tail.data(), o, readU32(slot.tail.data(), o) + readU32(record, o));
        // Another part 3 head now needs a new part 1 head before it.
        slot.firstSeen = 0;
        return Outcome::Complete;
    }
    return Outcome::None;
}

// The host gets head, lines from 0 upwards, then tail, as pointers into the slot, whose contents
// later records overwrite. The length argument is -1; the readable size is the last argument.
void LmrSectorPingBuffer::releaseSlot(Slot& slot, int32_t headType, int32_t lineType, int32_t tailType)
{
    if (!m_host)
        return;
    m_host(headType, -1, slot.head.data(), slot.head.size());
    const uint32_t lines = std::min<uint32_t>(slot.stored, LineSlots);
    for (uint32_t i = 0; i < lines; ++i) {
        const uint8_t* line = slot.line(i);
        m_host(lineType, -1, line,
               std::min(LineRecordBytes, ping::LineHeaderLength + lineDataBytes(readU16(line, ping::LineFlagsWord))));
    }
    m_host(tailType, -1, slot.tail.data(), slot.tail.size());
}

// Hands on what the slots hold at the moment, without asking whether their tails have come.
void LmrSectorPingBuffer::Release(bool both)
{
    if (!m_slots[0])
        return;
    releaseSlot(*m_slots[0], 0, 1, 10);
    if (both)
        releaseSlot(*m_slots[1], 28, 29, 31);
}

} // namespace lmr
