// The binary MTData2 message, whole: which items give the attitude, in which
// axes, and what a message cut short, damaged or carrying items of the wrong
// size gives.
#include "core/MtData2Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds binary MTData2 messages byte by byte and checks the attitude that decodeMtData2 reads
// from them, or that it gives none. Floats are written high byte first, so 1.0 becomes 3F 80 00
// 00. They are wrapped into items with an id and a size, the items are joined, and the message
// gets its header and checksum. Sizes and checksums can be falsified on purpose, which is how the
// damaged messages are made. The decoder is a plain function of a pointer and a size, so the cases
// do not depend on each other.
void appendFloat(Bytes& to, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 3; i >= 0; --i)
        to.push_back(uint8_t(bits >> (8 * i)));
}

// One data item: its id, its size byte as given, and these floats.
Bytes item(uint16_t id, const std::vector<float>& values, int size = -1)
{
    // The id goes high byte first. A negative size means the true one: id 0x2030 with three floats
    // starts 20 30 0C. A given size changes only this byte, not the number of floats that follow.
    Bytes out = {uint8_t(id >> 8), uint8_t(id), uint8_t(size < 0 ? values.size() * 4 : size_t(size))};
    for (const float v : values)
        appendFloat(out, v);
    return out;
}

// Joins items in the order given, which becomes their order in the message.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The whole message around these items, its checksum off by `checksumError`.
Bytes message(const Bytes& items, int checksumError = 0)
{
    Bytes out(4 + items.size());
    // The last header byte is the length of the items. It is a single byte and 0xFF in it marks
    // the extended length, so the items must stay below 255 bytes.
    const uint8_t head[] = {0xFA, 0xFF, 0x36, uint8_t(items.size())};
    std::copy(std::begin(head), std::end(head), out.begin());
    std::copy(items.begin(), items.end(), out.begin() + 4);
    unsigned sum = 0;
    // The first byte is left out of the sum.
    for (size_t i = 1; i < out.size(); ++i)
        sum += out[i];
    // Chosen so that the bytes after the first, checksum included, add up to 0 modulo 256. With no
    // items, FF + 36 + 00 ends in 35, so the checksum is CB. The outer mask turns 0x100 into 0
    // when the sum is already a multiple of 256.
    out.push_back(uint8_t((0x100 - (sum & 0xFF) + checksumError) & 0xFF));
    return out;
}

// The unit quaternion of a turn by yaw, then pitch, then roll (degrees).
std::vector<float> quaternionOf(double roll, double pitch, double yaw)
{
    // Dividing by 360 and not 180 converts to radians and halves the angle in one step, because a
    // quaternion is made of half angles.
    const double r = roll * M_PI / 360.0, p = pitch * M_PI / 360.0, y = yaw * M_PI / 360.0;
    // The scalar part comes first, so no turn at all gives 1, 0, 0, 0.
    return {float(std::cos(r) * std::cos(p) * std::cos(y) + std::sin(r) * std::sin(p) * std::sin(y)),
            float(std::sin(r) * std::cos(p) * std::cos(y) - std::cos(r) * std::sin(p) * std::sin(y)),
            float(std::cos(r) * std::sin(p) * std::cos(y) + std::sin(r) * std::cos(p) * std::sin(y)),
            float(std::cos(r) * std::cos(p) * std::sin(y) - std::sin(r) * std::sin(p) * std::cos(y))};
}

Bytes quaternionItem(uint16_t id, double roll, double pitch, double yaw, int size = -1)
{
    return item(id, quaternionOf(roll, pitch, yaw), size);
}

// Items a sensor sends beside its attitude: packet counter, sample time
// fine, status word, and an id this decoder does not know.
const Bytes kCounter = {0x10, 0x20, 2, 0x01, 0x02};
const Bytes kSampleTime = {0x10, 0x60, 4, 0, 1, 2, 3};
const Bytes kStatusWord = {0xE0, 0x20, 4, 0, 0, 0, 3};
// The size 5 is no multiple of four, so the item after it is found only by stepping over exactly
// the bytes the size states.
const Bytes kUnknown = {0x77, 0x77, 5, 9, 9, 9, 9, 9};

// The expected result in the decoder's order. The Euler items carry their floats the other way
// round: roll, pitch, yaw.
struct Attitude {
    double heading, pitch, roll;
};

TEST(MtData2Frame, TheAttitudeItemsAndWhatEachFrameGives)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // East-north-up yaw counts from east the other way round, so the heading is 90 - 30 = 60, and
    // the pitch changes sign from 2.5 to -2.5. Roll stays 4.
    const Bytes eulerUp = item(0x2030, {4.0f, 2.5f, 30.0f});
    // The same three angles sent as east-north-up give heading 90 - 135 = -45, wrapped to 315, and
    // pitch 20.
    const Bytes goodQuaternionDown = quaternionItem(0x2014, 10.0, -20.0, 135.0);
    struct Case {
        const char* what;
        Bytes frame;
        std::optional<Attitude> expected;
    };
    // An item of the wrong size is skipped and another may still give the attitude. A value that
    // is not a number, or an item cut short, discards the whole message even when a good attitude
    // stands beside it.
    const Case cases[] = {
        {"Euler angles, east-north-up, among counter, time and status",
         message(cat({kCounter, kSampleTime, eulerUp, kStatusWord})), Attitude{60.0, -2.5, 4.0}},
        {"Euler angles, north-east-down", message(item(0x2034, {-1.5f, 2.0f, 200.0f})), Attitude{200.0, 2.0, -1.5}},
        {"quaternion, north-east-down", message(goodQuaternionDown), Attitude{135.0, -20.0, 10.0}},
        {"quaternion, east-north-up", message(quaternionItem(0x2010, 10.0, -20.0, 135.0)), Attitude{315.0, 20.0, 10.0}},
        {"quaternion of no turn", message(item(0x2014, {1.0f, 0.0f, 0.0f, 0.0f})), Attitude{0.0, 0.0, 0.0}},
        {"quaternion among unknown items", message(cat({kUnknown, kCounter, goodQuaternionDown, kUnknown})),
         Attitude{135.0, -20.0, 10.0}},
        {"Euler angles taken over the quaternion", message(cat({goodQuaternionDown, eulerUp})), Attitude{60.0, -2.5, 4.0}},
        {"Euler angles of a wrong size skipped, the quaternion taken",
         message(cat({item(0x2030, {4.0f, 2.5f, 30.0f, 0.0f}), goodQuaternionDown})), Attitude{135.0, -20.0, 10.0}},
        {"only unknown and other items", message(cat({kCounter, kUnknown, kStatusWord})), std::nullopt},
        {"no items", message({}), std::nullopt},
        {"quaternion of a wrong size", message(item(0x2014, {1.0f, 0.0f, 0.0f}, 12)), std::nullopt},
        {"Euler angles of a wrong size", message(item(0x2034, {1.0f, 2.0f}, 8)), std::nullopt},
        {"double-precision quaternion", message(item(0x2013, {1.0f, 0.0f, 0.0f, 0.0f})), std::nullopt},
        {"quaternion far from unit length", message(item(0x2014, {0.5f, 0.0f, 0.0f, 0.0f})), std::nullopt},
        {"zero quaternion", message(item(0x2014, {0.0f, 0.0f, 0.0f, 0.0f})), std::nullopt},
        {"quaternion not a number", message(item(0x2014, {nan, 0.0f, 0.0f, 0.0f})), std::nullopt},
        {"quaternion not a number beside good Euler angles", message(cat({eulerUp, item(0x2014, {1.0f, nan, 0.0f, 0.0f})})),
         std::nullopt},
        {"Euler angle not a number", message(item(0x2034, {0.0f, nan, 10.0f})), std::nullopt},
        {"roll beyond 180", message(item(0x2034, {180.5f, 0.0f, 10.0f})), std::nullopt},
        {"item running past the data", message(Bytes{0x20, 0x14, 16, 0, 0, 0}), std::nullopt},
        {"item header cut short", message(cat({goodQuaternionDown, Bytes{0x20, 0x30}})), std::nullopt},
        {"bad checksum", message(goodQuaternionDown, 1), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto line = echowright::decodeMtData2(c.frame.data(), c.frame.size());
        // Must hold before the result is used: it stops the test if an attitude came where none
        // was expected, or the reverse.
        ASSERT_EQ(line.has_value(), c.expected.has_value());
        if (!line)
            continue;
        EXPECT_EQ(line->form, echowright::AttitudeForm::MtData2);
        // Heading, pitch and roll are each optional in the result, so their presence is checked
        // before they are read.
        ASSERT_TRUE(line->heading && line->pitch && line->roll);
        // The tolerance allows for the single-precision floats in the message. The comparison does
        // not wrap, so a heading of 359.9999 would not pass for 0.
        EXPECT_NEAR(*line->heading, c.expected->heading, 1e-3);
        EXPECT_NEAR(*line->pitch, c.expected->pitch, 1e-3);
        EXPECT_NEAR(*line->roll, c.expected->roll, 1e-3);
    }
}

TEST(MtData2Frame, AFrameWhoseSizeDisagreesWithItsLengthByteGivesNothing)
{
    const Bytes whole = message(quaternionItem(0x2014, 0.0, 0.0, 45.0));
    // Shows that the untouched message decodes, so each refusal below is due to the one change
    // made to it.
    ASSERT_TRUE(echowright::decodeMtData2(whole.data(), whole.size()));
    // Nothing, the header alone, and everything but the checksum.
    for (const size_t size : {size_t(0), size_t(4), whole.size() - 1}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(echowright::decodeMtData2(whole.data(), size));
    }
    Bytes longer = whole;
    // One byte too many is refused as well: the size must match the length byte exactly, not
    // merely be large enough.
    longer.push_back(0);
    EXPECT_FALSE(echowright::decodeMtData2(longer.data(), longer.size()));
    Bytes extended = whole;
    extended[3] = 0xFF;
    EXPECT_FALSE(echowright::decodeMtData2(extended.data(), extended.size())) << "the extended length is refused";
    EXPECT_FALSE(echowright::decodeMtData2(nullptr, whole.size()));
}

} // namespace
