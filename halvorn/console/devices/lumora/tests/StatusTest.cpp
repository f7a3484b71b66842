#include "RecordBuilders.h"

#include "devices/lumora/LumoraStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace lumoratest {
namespace {

using console::LumoraStatus;

double reading(const VQF::LumoraStatusRecord& record, int index) { return record.readings[index]; }

struct FormulaCase {
    const char* name;
    uint8_t kind;
    uint8_t type;
    std::function<void(Record&)> fill;
    int index;
    double expected;
};

TEST(LumoraStatusTest, ReadingFormulas)
{
    const FormulaCase cases[] = {
        // Q: bit 15 set, low 10 bits signed, quarter units.
        {"kind 0 Q", 0, 29, [](Record& r) { putU16(r, 36, 0x8008); putU16(r, 76, 0x8010); }, 0, 50.0},
        {"kind 0 Q negative", 0, 29, [](Record& r) { putU16(r, 38, 0x83FC); putU16(r, 78, 0x8004); }, 1, -100.0},
        {"kind 0 Q bit 15 clear", 0, 29, [](Record& r) { putU16(r, 40, 0x0008); putU16(r, 80, 0x8004); }, 2, 0.0},
        {"kind 0 Q word 46", 0, 29, [](Record& r) { putU16(r, 46, 0x8002); putU16(r, 86, 0x8008); }, 4, 25.0},
        {"kind 0 K", 0, 29, [](Record& r) { putU16(r, 32, 1024); putU16(r, 74, 2048); },
         5, (503.975 - 273.15) / (2 * 503.975 - 273.15) * 100.0},
        {"kind 2 newer S", 2, 40, [](Record& r) { putU16(r, 36, 0x0FF0); putU16(r, 76, 0x0010); }, 0, -100.0},
        {"kind 2 newer S word 44", 2, 40, [](Record& r) { putU16(r, 44, 0x0020); putU16(r, 84, 0x0040); }, 4, 50.0},
        {"kind 2 compact half", 2, 39, [](Record& r) { putU16(r, 36, 600); putU16(r, 76, 646); }, 0, 27.0 / 50.0 * 100.0},
        {"kind 2 compact scaled", 2, 49, [](Record& r) { putU16(r, 40, 256); putU16(r, 80, 1024); }, 7, 25.0},
        {"kind 2 compact thermistor zero", 2, 39, [](Record& r) { putU16(r, 42, 0); putU16(r, 82, 0); }, 6, 100.0},
        {"kind 2 compact plain word", 2, 31, [](Record& r) { putU16(r, 64, 1234); }, 13, 1234.0},
        {"kind 4 S", 4, 29, [](Record& r) { putU16(r, 46, 0x0008); putU16(r, 86, 0x0010); }, 11, 50.0},
        {"kind 4 S word 66", 4, 29, [](Record& r) { putU16(r, 66, 0x0030); putU16(r, 92, 0x0010); }, 14, 300.0},
    };
    for (const FormulaCase& c : cases) {
        LumoraStatus status;
        status.setTypeWord(static_cast<uint16_t>(c.type << 8));
        Record r = statusRecord(c.kind, c.type);
        c.fill(r);
        const VQF::LumoraStatusRecord result = status.update(r.data());
        EXPECT_NEAR(reading(result, c.index), c.expected, 1e-9) << c.name;
    }
}

TEST(LumoraStatusTest, ZeroLimitGivesANonFiniteReading)
{
    LumoraStatus status;
    Record r = statusRecord(0, 29);
    putU16(r, 36, 0x8008);
    EXPECT_FALSE(std::isfinite(reading(status.update(r.data()), 0)));
}

TEST(LumoraStatusTest, CommonFieldsOfKindsZeroAndTwo)
{
    LumoraStatus status;
    Record r = statusRecord(2, 29, 0x1405);
    for (int i = 0; i < 4; ++i) {
        r[16 + i] = static_cast<uint8_t>(i == 0 ? 127 : i == 3 ? 9 : 0);
        r[58 + i] = static_cast<uint8_t>(i < 3 ? 255 : 0);
    }
    putU16(r, 34, 0x0004);
    putU32(r, 48, 7500000);
    putU32(r, 68, 0x105);
    putU16(r, 72, 0xBEEF);
    putU16(r, 94, 0x2001);
    putU16(r, 96, 0x2020);
    putU16(r, 98, 0x2020);
    putU16(r, 100, 11);

    VQF::LumoraStatusRecord rec = status.update(r.data());
    EXPECT_EQ(+rec.sonarId, 7);
    EXPECT_EQ(+rec.firmwareVersion0, 0x1405);
    EXPECT_EQ(+rec.typeWord, 29 << 8);
    EXPECT_EQ(+rec.packetWords[7], 0x7F000009u);
    EXPECT_EQ(+rec.packetWords[9], 0xFFFFFF00u);
    EXPECT_EQ(+rec.statusWord, 4);
    EXPECT_EQ(+rec.sonarClock, 7u);
    EXPECT_EQ(+rec.bootState, 0x105u);
    EXPECT_EQ(+rec.alarmFlags, 0xBEEF);
    EXPECT_EQ(+rec.statusWords[0], 11);
    EXPECT_TRUE(+rec.flag);
    EXPECT_NEAR(+rec.linkSpeed2, 138.24, 1e-9);
    EXPECT_EQ(+rec.linkSpeed1, 0.0);
    EXPECT_EQ(+rec.packetWords[0], 1u);

    putU16(r, 94, 0x0200);
    rec = status.update(r.data());
    EXPECT_EQ(+rec.linkSpeed1, 1000.0);
    EXPECT_EQ(+rec.linkSpeed2, 1000.0);
    EXPECT_FALSE(+rec.flag);
    EXPECT_EQ(+rec.packetWords[0], 2u);

    Record compact = statusRecord(0, 49);
    putU32(compact, 106, 4321);
    EXPECT_EQ(+status.update(compact.data()).linkSpeed1, 4321.0);
}

TEST(LumoraStatusTest, OtherKindsLeaveTheCommonFieldsAlone)
{
    LumoraStatus status;
    Record first = statusRecord(0, 29);
    first[16] = 127;
    first[19] = 1;
    status.update(first.data());

    Record node = statusRecord(4, 0, 0x1408);
    node[16] = 10;
    putU32(node, 68, 77);
    const VQF::LumoraStatusRecord rec = status.update(node.data());
    EXPECT_EQ(+rec.packetWords[7], 0x7F000001u);
    EXPECT_EQ(+rec.packetWords[0], 1u);
    EXPECT_EQ(+rec.firmwareVersion1, 0x1408);
    EXPECT_EQ(+rec.bootState2, 77u);
    EXPECT_EQ(+rec.typeWord, 29 << 8);
}

TEST(LumoraStatusTest, LargeArrayCubicReadingNeedsClearStatusBits)
{
    LumoraStatus status;
    status.update(statusRecord(0, 40).data());
    Record node = statusRecord(4, 0);
    node[46] = 100;
    node[86] = 200;
    EXPECT_EQ(reading(status.update(node.data()), 3), 0.0);   // status bits still unknown (0xFF)

    Record flags = statusRecord(4, 0, 0x0600);   // bits 9-10 set: inverse 0
    status.updateFlags(flags.data());
    EXPECT_EQ(+status.record().statusBits, 0);
    const auto cubic = [](double x) { return 1.94e-5 * x * x * x - 0.0066 * x * x + 1.113 * x - 23.352; };
    EXPECT_NEAR(reading(status.update(node.data()), 3), cubic(100) / cubic(200) * 100.0, 1e-9);

    status.updateFlags(statusRecord(4, 0, 0x0200).data());
    EXPECT_EQ(+status.record().statusBits, 2);
    status.updateFlags(statusRecord(0, 0, 0x0000).data());   // not kind 4
    EXPECT_EQ(+status.record().statusBits, 2);
}

TEST(LumoraStatusTest, TailsOverwriteAndAddUp)
{
    LumoraStatus status;
    status.update(statusRecord(0, 29).data());
    Record tail = pingTail(1, 4);
    putU16(tail, 12, 100);
    putU16(tail, 14, 3);
    putU16(tail, 16, 2);
    putU32(tail, 20, 555);
    status.recordTail(tail.data(), 12.9);
    status.recordTail(tail.data(), 12.9);
    const VQF::LumoraStatusRecord rec = status.record();
    EXPECT_EQ(+rec.packetWords[0], 555u);
    EXPECT_EQ(+rec.packetWords[3], 200u);
    EXPECT_EQ(+rec.packetWords[2], 210u);
    EXPECT_EQ(+rec.packetWords[5], 8u);
    EXPECT_EQ(+rec.lostLinePercent, 12);
    EXPECT_EQ(+status.update(statusRecord(0, 29).data()).packetWords[0], 556u);
}

TEST(LumoraStatusTest, GroupsAndFirmwareChecks)
{
    LumoraStatus status;
    status.update(statusRecord(0, 28, 0x1502).data());
    EXPECT_TRUE(status.isNewerGeneration());
    EXPECT_FALSE(status.isLargeArray());
    EXPECT_FALSE(status.firmwareAtLeast(20, 3));   // 21.2: bytes compared separately
    EXPECT_TRUE(status.firmwareAtLeast(21, 2));
    EXPECT_FALSE(status.hasFirmwareVersions());   // version 1 still missing
    status.update(statusRecord(4, 0, 0x1408).data());
    EXPECT_TRUE(status.hasFirmwareVersions());
    EXPECT_TRUE(status.firmware1AtLeast(20, 8));

    status.setTypeWord(49 << 8);
    EXPECT_TRUE(status.isCompactSonar());
    EXPECT_TRUE(status.hasFirmwareVersions());
    status.reset();
    EXPECT_FALSE(status.hasFirmwareVersions());
}

TEST(LumoraStatusTest, ShortRecordIsIgnored)
{
    LumoraStatus status;
    const Record r = statusRecord(0, 29);
    EXPECT_EQ(+status.update(r.data(), 60).typeWord, 0);
    EXPECT_EQ(+status.update(r.data(), 112).typeWord, 29 << 8);
}

} // namespace
} // namespace lumoratest
