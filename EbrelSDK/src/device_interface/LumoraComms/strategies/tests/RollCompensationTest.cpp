#include "strategies/DetectionRecord.h"
#include "strategies/RollAngleTable.h"
#include "strategies/RollCompensation.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace lmr {
namespace {

constexpr int Beams = 256;

std::vector<float> halfDegreeFan()
{
    std::vector<float> angles(Beams);
    for (int i = 0; i < Beams; ++i)
        angles[i] = static_cast<float>((i - 127.5) * 0.5 * M_PI / 180.0);
    return angles;
}

// A record whose entry i has position 1000 + i, intensity 100 + i and no marker.
std::vector<uint8_t> filledRecord(int entries)
{
    std::vector<uint8_t> record(DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * entries, 0);
    for (int i = 0; i < entries; ++i) {
        uint8_t* e = record.data() + DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * i;
        const uint32_t position = 1000 + i;
        for (int b = 0; b < 4; ++b)
            e[b] = static_cast<uint8_t>(position >> (8 * b));
        e[4] = static_cast<uint8_t>(100 + i);
        e[5] = static_cast<uint8_t>((100 + i) >> 8);
    }
    return record;
}

TEST(ActiveRollCompensation, TurnsTheRolledAngleSpanIntoImageBeams)
{
    const auto angles = halfDegreeFan();
    const CMapSectorHandleAngleToBeamIndex map(angles.data(), Beams);
    const CActiveRollCompensationStrategy roll(&map);
    struct Case {
        float start, end;
        double rollDegrees;
        int first, last;
    };
    // Beam of -30 degrees: 67 (rounded down); of +30: 188 (rounded up);
    // the image beams run the other way round.
    const Case cases[] = {
        {-30.f, 30.f, 0.0, 67, 188},
        {-30.f, 30.f, 10.0, 87, 208},     // span -40..20 degrees: beams 47..168
        {-30.f, 30.f, 50.0, 168, -1},     // start at -80 degrees leaves the fan
        {-30.f, 30.f, -50.0, -1, 87},     // end at +80 degrees leaves the fan
        {-80.f, 80.f, 0.0, -1, -1},
    };
    for (const auto& c : cases) {
        int first = 0, last = 0;
        roll.Apply(c.start, c.end, c.rollDegrees * M_PI / 180.0, first, last);
        EXPECT_EQ(first, c.first) << "roll " << c.rollDegrees;
        EXPECT_EQ(last, c.last) << "roll " << c.rollDegrees;
    }
}

class FixedSpan : public IActiveRollCompensationStrategy {
public:
    FixedSpan(int first, int last, int first0 = 0, int last0 = 0)
        : m_first(first), m_last(last), m_first0(first0), m_last0(last0) {}
    void Apply(float, float, double roll, int& first, int& last) const override
    {
        first = roll == 0.0 ? m_first0 : m_first;
        last = roll == 0.0 ? m_last0 : m_last;
    }

private:
    int m_first, m_last, m_first0, m_last0;
};

struct SpanCase {
    int first, last;
    int result;
    int keptFrom, keptTo;        // entries that keep their data; keptFrom > keptTo: none
    int firstMarker, lastMarker; // -1: no marker expected
};

// first, last, result, kept entries, marker 1 at, marker 2 at
const SpanCase SpanCases[] = {
    {10, 20, 1, 10, 20, 10, 20},
    {-1, -1, 0, 1, 0, -1, -1},
    {-1, 5, 0, 0, 5, 0, 5},
    {250, -1, 0, 250, 255, 250, 255},
    {-2, 5, 0, 0, 255, -1, -1},
};

TEST(DetectionRollCompensation, ClearsWhatLiesOutsideTheSpanAndMarksItsEnds)
{
    for (const auto& c : SpanCases) {
        const FixedSpan span(c.first, c.last);
        CDMGDataRollCompensationStrategy strategy(&span);
        auto record = filledRecord(Beams);
        EXPECT_EQ(strategy.Apply(-30.f, 30.f, 0.1, record.data(), record.size(), Beams), c.result);
        const DetectionEntries entries(record.data(), record.size(), Beams);
        for (int i = 0; i < Beams; ++i) {
            const bool kept = i >= c.keptFrom && i <= c.keptTo;
            EXPECT_EQ(entries.position(i), kept ? 1000u + i : 0u) << c.first << "," << c.last << " entry " << i;
            EXPECT_EQ(entries.intensity(i), kept ? 100 + i : 0) << c.first << "," << c.last << " entry " << i;
            const uint8_t marker = i == c.firstMarker ? 1 : i == c.lastMarker ? 2 : 0;
            EXPECT_EQ(entries.marker(i), marker) << c.first << "," << c.last << " entry " << i;
        }
    }
}

TEST(DetectionRollCompensation, MarkingLeavesTheDataAndUsesTheRolledSpan)
{
    for (const auto& c : SpanCases) {
        // The span without roll differs, so using it would misplace the markers.
        const FixedSpan span(c.first, c.last, 100, 110);
        CDMGDataRollCompensationStrategy strategy(&span);
        auto record = filledRecord(Beams);
        EXPECT_EQ(strategy.MarkWithRoll(-30.f, 30.f, 0.1, record.data(), record.size(), Beams), c.result);
        const DetectionEntries entries(record.data(), record.size(), Beams);
        for (int i = 0; i < Beams; ++i) {
            EXPECT_EQ(entries.position(i), 1000u + i);
            const uint8_t marker = i == c.firstMarker ? 1 : i == c.lastMarker ? 2 : 0;
            EXPECT_EQ(entries.marker(i), marker) << c.first << "," << c.last << " entry " << i;
        }
    }
}

TEST(DetectionRollCompensation, ACountBeyondTheRecordStopsAtItsLastEntry)
{
    const FixedSpan span(-1, 300);
    CDMGDataRollCompensationStrategy strategy(&span);
    auto record = filledRecord(16);
    EXPECT_EQ(strategy.Apply(0.f, 1.f, 0.1, record.data(), record.size(), 500), 0);
    const DetectionEntries entries(record.data(), record.size(), 500);
    ASSERT_EQ(entries.count(), 16);
    EXPECT_EQ(entries.marker(0), 1);
    EXPECT_EQ(entries.position(15), 1015u);
}

// On the fixed roll fan: the span, the markers and what Apply keeps of a
// record whose entry i has position 100 + i, intensity 200 + i and byte 6 = 9.
std::vector<uint8_t> fanRecord(int entries)
{
    std::vector<uint8_t> r(DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * entries, 0);
    for (int i = 0; i < entries; ++i) {
        uint8_t* e = r.data() + DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * i;
        writeU32(e, 0, 100 + i);
        writeU16(e, 4, static_cast<uint16_t>(200 + i));
        e[6] = 9;
    }
    return r;
}

struct FanCase {
    const char* name;
    float start, end, rollDegrees;
    BeamSpan span;
    int result;
    // Markers expected (entry -> marker); every other entry unmarked.
    std::vector<std::pair<int, uint8_t>> markers;
    // Entries kept by Apply: [keepFirst, keepLast]; none when keepFirst > keepLast.
    int keepFirst, keepLast;
};

TEST(DetectionRollCompensation, SpansMarkersAndClearedEntriesOnTheRollFan)
{
    const FanCase cases[] = {
        {"level, inside the fan", -30, 30, 0, {93, 162}, 1, {{93, 1}, {162, 2}}, 93, 162},
        {"rolled to starboard, start leaves the fan", -60, 60, 10, {56, -1}, 0, {{56, 1}, {255, 2}}, 56, 255},
        {"rolled to port, end leaves the fan", -60, 60, -10, {-1, 199}, 0, {{0, 1}, {199, 2}}, 0, 199},
        {"wider than the fan", -70, 70, 0, {-1, -1}, 0, {}, 1, 0},
    };
    const auto angles = rollAngleTable(Beams);
    const CMapSectorHandleAngleToBeamIndex map(angles.data(), Beams);
    const CActiveRollCompensationStrategy active(&map);
    CDMGDataRollCompensationStrategy strategy(&active);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double roll = c.rollDegrees * M_PI / 180.0;
        EXPECT_EQ(active.span(c.start, c.end, roll), c.span);

        auto marked = fanRecord(Beams);
        EXPECT_EQ(strategy.MarkWithRoll(c.start, c.end, roll, marked.data(), marked.size(), Beams), c.result);
        auto applied = fanRecord(Beams);
        EXPECT_EQ(strategy.Apply(c.start, c.end, roll, applied.data(), applied.size(), Beams), c.result);

        const DetectionEntries m(marked.data(), marked.size(), Beams);
        const DetectionEntries a(applied.data(), applied.size(), Beams);
        for (int i = 0; i < Beams; ++i) {
            uint8_t marker = 0;
            for (const auto& [entry, value] : c.markers)
                if (entry == i)
                    marker = value;
            EXPECT_EQ(m.marker(i), marker) << "entry " << i;
            EXPECT_EQ(m.position(i), 100u + i) << "marking clears nothing, entry " << i;
            EXPECT_EQ(a.marker(i), marker) << "entry " << i;
            const bool kept = i >= c.keepFirst && i <= c.keepLast;
            EXPECT_EQ(a.position(i), kept ? 100u + i : 0u) << "entry " << i;
            EXPECT_EQ(a.intensity(i), kept ? 200 + i : 0) << "entry " << i;
            EXPECT_EQ(applied[DetectionEntries::FirstEntryOffset + DetectionEntries::EntrySize * i + 6], 9)
                << "byte 6 stays, entry " << i;
        }
    }
}

TEST(ActiveRollCompensation, OtherBeamCountsUseAFanOfTheirOwnSize)
{
    for (const uint32_t beams : {512u, 64u}) {
        SCOPED_TRACE(beams);
        const auto angles = rollAngleTable(beams);
        const CMapSectorHandleAngleToBeamIndex map(angles.data(), static_cast<int>(beams));
        const CActiveRollCompensationStrategy active(&map);
        const BeamSpan s = active.span(-30, 30, 0);
        EXPECT_EQ(s.first + s.last, static_cast<int>(beams) - 1) << "a level span is symmetric";
        EXPECT_GT(s.first, 0);
        EXPECT_LT(s.last, static_cast<int>(beams) - 1);
    }
}

} // namespace
} // namespace lmr
