/*
 * Fixes the 68-byte ping configuration message: its default contents, the offset of its fields and
 * what its decoder refuses. The offset test gives most fields their own offset as value, so a
 * misplaced field shows up as a wrong number, then decodes the same bytes to check the methods
 * that pick parts out of packed words.
 */
#include "sonarsim/PingConfigMessage.h"

#include <gtest/gtest.h>

using namespace sonarsim;

TEST(PingConfigCodec, ANewSonarsConfigurationByteForByte)
{
    PingConfig c;
    c.header.linkVersion = 2;
    c.header.deviceId = 0x0102;
    c.header.destination = 2;
    // These are mostly the defaults, since the test sets three header fields only. For example, 98
    // 3A at offset 48 is 15000, the default of speedOfSound10.
    const Bytes expected {
        0x21, 0x02, 0x02, 0x01, 0x00, 0x00, 0x02, 0x01,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x21, 0x00, 0x40, 0x0D, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00,
        0xE8, 0x03, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x98, 0x3A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x1D, 0x00, 0x00,
        0x05, 0x00, 0x1E, 0x11 };
    EXPECT_EQ(encode(c), expected);
}

TEST(PingConfigCodec, EveryFieldAtItsOffset)
{
    PingConfig c;
    // The low byte of the value equals the field's offset and is sent first: 0x0908 puts 08 at
    // offset 8 and 09 at offset 9.
    c.rxAddress1 = 0x0908;
    c.txAddress1 = 0x0B0A;
    c.rxAddress2 = 0x0D0C;
    c.txAddress2 = 0x0F0E;
    c.runModeWord = runmode::Run | runmode::FrequencyBit | (2 << runmode::SectorShift) | 1;
    c.extModeWord = 0x8004;
    c.startRange = 0x1514;
    c.endRange = 0x1716;
    c.interPingPeriod = 0x1B1A1918;
    c.txLengthWord = 0x1D1C;
    c.txAngle = 0x1F1E;
    c.mainGainWord = 0x2120;
    c.absorptionGain = 0x2322;
    c.softGain = 0x27262524;
    c.spreadingGain = 0x2928;
    c.autoGain = 0x2B2A;
    c.rangeCodeWord = 0x8005;
    c.shadeBank = 0x2F2E;
    c.speedOfSound10 = 0x3130;
    c.velocimeterMode = 0x3332;
    c.rangeCompressionWord = 0x0103;
    c.runLengthThreshold = 0x3736;
    c.channelSample = 0x3938;
    c.velocimeterGain = 0x3B3A;
    c.velocimeterTxLength = 0x3C;
    c.txMark = 0x3D;
    c.beamFormerFlags = 0x3F3E;
    c.powerManagement = 0x40;
    c.softwareGainRamp = 0x41;
    c.velocimeterTxPeriod = 0x42;
    c.velocimeterTxMark = 0x43;
    const Bytes b = encode(c);
    ASSERT_EQ(b.size(), kPingConfigSize);
    // Fields filled with their own offsets read back as such.
    for (std::size_t at : { 8, 10, 12, 14, 20, 22, 24, 28, 30, 32, 34, 36, 40, 42, 46, 48, 50, 54, 56, 58, 60, 61, 62, 64,
                            65, 66, 67 })
        EXPECT_EQ(b[at], at) << "offset " << at;
    // The run mode parts combine to 0x8051, sent as 51 80.
    EXPECT_EQ(b[16], 0x51);
    EXPECT_EQ(b[17], 0x80);
    EXPECT_EQ(b[52], 0x03);
    EXPECT_EQ(b[53], 0x01);

    const auto d = decodePingConfig(b);
    ASSERT_TRUE(d);
    EXPECT_EQ(encode(*d), b);
    EXPECT_EQ(d->pingMode(), 1);
    EXPECT_EQ(d->transducerSector(), 2);
    EXPECT_TRUE(d->frequencyBit());
    EXPECT_TRUE(d->runBit());
    // The top bit of 0x8005 is not part of the range code, and the level below likewise takes 3
    // out of 0x0103.
    EXPECT_EQ(d->rangeCode(), 5);
    EXPECT_TRUE(d->chirp());
    EXPECT_EQ(d->compressionLevel(), 3);
    // 0x0202 is endRange minus startRange, 0x1716 - 0x1514, without adding one.
    EXPECT_EQ(d->rangeLineCount(), 0x0202);
}

TEST(PingConfigCodec, DecoderNeedsExactlySixtyEightBytesOfTypeBang)
{
    Bytes b = encode(PingConfig {});
    EXPECT_TRUE(decodePingConfig(b));
    // The buffer is complete, but the decoder must go by the length it is told.
    EXPECT_FALSE(decodePingConfig(b.data(), 67));
    b.push_back(0);
    EXPECT_FALSE(decodePingConfig(b));
    // Restores the valid length, so that the changed type is the sole reason for the last refusal.
    b.pop_back();
    b[0] = 0x22;
    EXPECT_FALSE(decodePingConfig(b));
}
