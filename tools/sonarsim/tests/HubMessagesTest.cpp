/*
 * Checks the byte layout of the serial hub's messages and the limits of their decoders. Each test
 * encodes a message with known fields, compares the bytes and decodes them again. Messages of
 * variable length are also given a wrong length or a missing byte, since their length or count
 * field must agree with the datagram.
 */
#include "sonarsim/HubMessages.h"

#include <gtest/gtest.h>

using namespace sonarsim;

TEST(SonarsimHubLayout, PortConfigBytes)
{
    // Port 2 at 9600 baud (index 5), 8 data bits (code 3), one stop bit (code 1).
    HubPortConfig m;
    m.header.deviceId = 0x0201;
    m.port = 2;
    m.baudIndex = 5;
    m.dataFormat = 3;
    m.stopBits = 1;
    const Bytes b = encode(m);
    EXPECT_EQ(b, (Bytes { 0xB0, 0x01, 0x01, 0x02, 0x00, 0x00, 0x02, 0x01, 2, 5, 3, 0, 1, 0 }));
    const auto back = decodeHubPortConfig(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->port, 2);
    EXPECT_EQ(back->baudIndex, 5);
    EXPECT_EQ(back->stopBits, 1);
    EXPECT_FALSE(decodeHubPortConfig(Bytes(b.begin(), b.end() - 1)));
}

TEST(SonarsimHubLayout, SerialCommandCarriesLengthAndSequence)
{
    HubSerialCommand m;
    m.port = 3;
    m.sequence = 0x0102;
    m.data = { 'a', 'b', '\r' };
    const Bytes b = encode(m);
    // The data length is at offset 10, the sequence at 12 and the data from 14 on. Both words are
    // sent low byte first.
    EXPECT_EQ(b, (Bytes { 0xB1, 1, 0, 0, 0, 0, 2, 1, 3, 0, 3, 0, 0x02, 0x01, 'a', 'b', '\r' }));
    const auto back = decodeHubSerialCommand(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data, m.data);
    EXPECT_EQ(back->sequence, 0x0102);

    Bytes lying = b;
    lying[10] = 4;   // claims one byte more than it carries
    EXPECT_FALSE(decodeHubSerialCommand(lying));
}

TEST(SonarsimHubLayout, SerialCommandKeepsAtMost1022Bytes)
{
    HubSerialCommand m;
    m.data.assign(1022, 0x55);
    const Bytes full = encode(m);
    EXPECT_EQ(full.size(), 14u + 1022u);
    EXPECT_TRUE(decodeHubSerialCommand(full));
    // The encoder does not fail on byte 1023 but leaves it out, so the datagram keeps its size of
    // 1036.
    m.data.push_back(0x55);
    EXPECT_EQ(encode(m).size(), 14u + 1022u);
    // Built by hand because encode() would shorten it. The length word agrees with the datagram,
    // so it is the limit of 1022 that is tested.
    Bytes tooLong(14 + 1023, 0);
    tooLong[0] = type::HubSerialCommand;
    putU16(tooLong, 10, 1023);
    EXPECT_FALSE(decodeHubSerialCommand(tooLong));
}

TEST(SonarsimHubLayout, LedTestAndSerialAck)
{
    HubLedTest led;
    led.on = 1;
    EXPECT_EQ(encode(led), (Bytes { 0xB3, 1, 0, 0, 0, 0, 2, 1, 0, 1 }));
    EXPECT_EQ(decodeHubLedTest(encode(led))->on, 1);

    HubSerialAck ack;
    ack.header.deviceId = 5;
    ack.port = 7;
    ack.sequence = 0x0304;
    const Bytes b = encode(ack);
    // Bytes 6 and 7 read 1, 2 here and 2, 1 in the commands above: the acknowledgement travels the
    // other way.
    EXPECT_EQ(b, (Bytes { 0xA2, 1, 5, 0, 0, 0, 1, 2, 7, 0, 0, 0, 0x04, 0x03, 0, 0 }));
    EXPECT_EQ(decodeHubSerialAck(b)->sequence, 0x0304);
}

TEST(SonarsimHubLayout, SerialDataEntriesWithFortyEightBitTimes)
{
    HubSerialData m;
    m.header.deviceId = 0x0A;
    m.entries = { { 2, 'A', 0x123456789ABCULL }, { 255, 0x0D, 1 } };
    const Bytes b = encode(m);
    // Sixteen bytes come before the entries and each entry takes eight: port, character and a
    // six-byte time, low byte first. Two entries give 16 + 2 * 8 = 32.
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(Bytes(b.begin() + 10, b.begin() + 12), (Bytes { 2, 0 }));
    EXPECT_EQ(Bytes(b.begin() + 16, b.begin() + 24), (Bytes { 2, 'A', 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12 }));
    EXPECT_EQ(Bytes(b.begin() + 24, b.begin() + 32), (Bytes { 255, 0x0D, 1, 0, 0, 0, 0, 0 }));
    const auto back = decodeHubSerialData(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->entries, m.entries);

    // The count still promises two entries, but the second lacks its last byte.
    Bytes cut(b.begin(), b.end() - 1);
    EXPECT_FALSE(decodeHubSerialData(cut));
}
