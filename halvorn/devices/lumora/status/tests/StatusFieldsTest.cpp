/*
 * Covers the decoding of a status record and the functions that turn its fields into a device
 * type, gain curves and a shutdown decision. Most records are built with StatusRecordBytes, whose
 * setters write at byte offsets, and are read back through readLumoraStatus(), so a wrong offset
 * on the reading side shows up as a wrong field. A second route fills the back end's own record
 * structure and decodes that.
 */
#include "StatusRecordBytes.h"

#include "devices/lumora/status/LumoraGainDefaults.h"
#include "devices/lumora/status/LumoraShutdownPolicy.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <gtest/gtest.h>

using namespace gui::lumora;
using lumoratest::StatusRecordBytes;
using lumoratest::word;

TEST(LumoraStatusFields, ReadsEveryFieldAtItsPosition)
{
    StatusRecordBytes r;
    // Byte 4 carries the ping broadcast bit and byte 5 the sonar code. The negative device id
    // checks that its word is read as signed.
    r.versions(0x2104, 0x2013).put<std::uint8_t>(4, 0x04).sonarType(33).deviceId(-7);
    r.diagnostic(5, 41.5).diagnostic(13, 4500.0).diagnostic(14, 1234.0);
    // 0x4C03 splits into the line bits 0x0C00 and the port number 3 in the low byte.
    r.linkStatus(0x4C03).put<double>(131, 115200.0).sonarAddress(word(10, 1, 2, 3), word(255, 255, 0, 0));
    // Fault flags 5 combine 1 for over temperature with 4 for out of water.
    r.hostAddress(word(10, 1, 9, 9)).put<std::uint32_t>(195, 2).put<std::uint8_t>(199, 0).headFlags(2).faultFlags(5);

    const LumoraStatusFields f = r.fields();
    EXPECT_EQ(f.firmwareVersion, 0x2104);
    EXPECT_EQ(f.secondFirmwareVersion, 0x2013);
    EXPECT_TRUE(f.pingBroadcast());
    EXPECT_EQ(f.sonarType, 33);
    EXPECT_EQ(f.deviceId, -7);
    EXPECT_EQ(f.diagnostics[5], 41.5);
    EXPECT_EQ(f.diagnostics[13], 4500.0);
    EXPECT_EQ(f.diagnostics[14], 1234.0);
    EXPECT_EQ(f.line(), 0xC00);
    EXPECT_EQ(f.comPortNumber(), 3);
    EXPECT_EQ(f.linkSpeed, 115200.0);
    EXPECT_EQ(dottedAddress(f.sonarIpAddress), "10.1.2.3");
    EXPECT_EQ(dottedAddress(f.subnetMask), "255.255.0.0");
    EXPECT_EQ(dottedAddress(f.hostIpAddress), "10.1.9.9");
    EXPECT_TRUE(f.inBootloader());
    EXPECT_TRUE(f.hasPressureSensor());
    EXPECT_TRUE(f.overTemperature());
    EXPECT_TRUE(f.outOfWater());
}

TEST(LumoraStatusFields, ReadsTheRecordTheBackEndKeeps)
{
    VQF::LumoraStatusRecord record;
    record.firmwareVersion0 = 0x2021;
    record.firmwareVersion1 = 0x2014;
    // Bytes 4 and 5 of the record seen as one little-endian word: the sonar code sits in the high
    // byte, so code 29 is stored as 0x1D00.
    record.typeWord = static_cast<std::uint16_t>(29 << 8);
    record.sonarId = 12;
    // The three words follow each other in the order sonar, host, netmask, as they do at byte
    // offsets 177, 181 and 185.
    record.packetWords[7] = word(192, 0, 2, 1);
    record.packetWords[8] = word(192, 0, 2, 200);
    record.packetWords[9] = word(255, 255, 255, 0);
    record.statusWord = 2;
    record.alarmFlags = 4;
    const LumoraStatusFields f = readLumoraStatus(record);
    EXPECT_EQ(f.sonarType, 29);
    EXPECT_EQ(f.deviceId, 12);
    EXPECT_EQ(dottedAddress(f.sonarIpAddress), "192.0.2.1");
    EXPECT_EQ(dottedAddress(f.hostIpAddress), "192.0.2.200");
    EXPECT_EQ(dottedAddress(f.subnetMask), "255.255.255.0");
    EXPECT_EQ(f.headFlags, 2);
    EXPECT_TRUE(f.outOfWater());
}

TEST(LumoraStatusFields, RefusesABlockShorterThanTheFieldsRead)
{
    StatusRecordBytes r;
    // One byte too few is enough for an empty result, while exactly kBytesRead is accepted.
    EXPECT_FALSE(readLumoraStatus(r.bytes.data(), LumoraStatusFields::kBytesRead - 1));
    EXPECT_FALSE(readLumoraStatus(nullptr, 232));
    EXPECT_TRUE(readLumoraStatus(r.bytes.data(), LumoraStatusFields::kBytesRead));
}

TEST(LumoraStatusFields, TypeIdsBySonarCode)
{
    struct Case {
        int code;
        std::uint16_t headFlags;
        int fromStatus;
        int statusPath;
    };
    // The two functions differ in this table just for code 28, where the head flags decide: flag 1
    // is recognised by the first alone, flag 4 by the second alone and flag 2 by both. Codes
    // without a type, such as 3 and -1, give 0.
    const Case cases[] = {{0, 0, 11, 11},  {1, 0, 13, 13},  {2, 0, 17, 17},  {28, 1, 50, 0},  {28, 2, 50, 50},
                          {28, 4, 0, 50},  {28, 0, 0, 0},   {29, 0, 41, 41}, {30, 0, 14, 14}, {31, 0, 15, 15},
                          {33, 0, 16, 16}, {39, 0, 56, 56}, {40, 0, 60, 60}, {41, 0, 64, 64}, {49, 0, 65, 65},
                          {3, 0, 0, 0},    {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        const LumoraStatusFields f = StatusRecordBytes().sonarType(std::int8_t(c.code)).headFlags(c.headFlags).fields();
        EXPECT_EQ(lumoraDeviceTypeFromStatus(f), c.fromStatus) << "code " << c.code << " flags " << c.headFlags;
        EXPECT_EQ(lumoraDeviceTypeFromSonarType(c.code, c.headFlags), c.statusPath) << "code " << c.code;
    }
}

TEST(LumoraGainDefaults, CurvesByTypeAndFirmware)
{
    const GainDefaults newer {{{15, 21, 39, 90}, {15, 21, 39, 90}, {24, 30, 48, 90}, {24, 30, 48, 90}}};
    const GainDefaults older {{{15, 21, 39, 95}, {12, 18, 36, 95}, {30, 36, 54, 95}, {27, 33, 51, 95}}};
    const GainDefaults code41 {{{15, 21, 39, 90}, {15, 21, 39, 90}, {21, 27, 45, 87}, {21, 27, 45, 87}}};
    // The newer curves need both versions to be high enough: 0x2021 with 0x2014 qualifies, but
    // lowering either by one falls back to the older set. Code 41 gets its own curves even at
    // 0x0100.
    EXPECT_EQ(gainDefaultsFor(StatusRecordBytes().sonarType(29).versions(0x2021, 0x2014).fields()), newer);
    EXPECT_EQ(gainDefaultsFor(StatusRecordBytes().sonarType(29).versions(0x2021, 0x2013).fields()), older);
    EXPECT_EQ(gainDefaultsFor(StatusRecordBytes().sonarType(29).versions(0x2020, 0x2014).fields()), older);
    EXPECT_EQ(gainDefaultsFor(StatusRecordBytes().sonarType(41).versions(0x0100, 0x0100).fields()), code41);
    // A second version of 0 yields no defaults at all, and neither does a sonar code without
    // curves, such as 33.
    EXPECT_FALSE(gainDefaultsFor(StatusRecordBytes().sonarType(29).versions(0x2021, 0).fields()));
    EXPECT_FALSE(gainDefaultsFor(StatusRecordBytes().sonarType(33).versions(0x2021, 0x2014).fields()));
}

TEST(LumoraShutdownPolicy, ShutsDownOnlyAfterASuccessfulArchiveInItsMode)
{
    // Mode 26 and a successful archive are both required.
    EXPECT_TRUE(shutdownAfterArchiving(26, true));
    EXPECT_FALSE(shutdownAfterArchiving(26, false));
    EXPECT_FALSE(shutdownAfterArchiving(25, true));
}
