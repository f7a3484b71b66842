/*
 * Checks how single values become text in a settings node and are read back. NodeWriter and the
 * text functions give one fixed form in any locale. NodeReader returns whether a text was accepted
 * and leaves the field alone if it was not, so most tests put a marker value in the field first
 * and expect it back after a refusal. The same tests serve the ordinary run and the comma run.
 */
#include "TreeSupport.h"

#include "application/records/SettingsNode.h"
#include "application/records/TreeText.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdint>
#include <limits>
#include <sstream>

namespace devset {
namespace {

TEST(TreeText, RunsUnderTheLocaleItWasAskedFor)
{
    // Proves the comma run really changes what a default stream writes.
    std::ostringstream plain;
    // A stream takes the global C++ locale when it is constructed, so this one shows what the test
    // main has set.
    plain << 1.5;
    EXPECT_EQ(plain.str(), test::commaLocaleActive() ? "1,5" : "1.5");
}

TEST(TreeText, WritesNumbersInTheClassicForm)
{
    struct Case {
        std::string written;
        std::string expected;
    };
    // Floats get up to 9 significant digits and doubles up to 17, enough to read the same value
    // back; the short form has 6 and loses digits, as 1234567 becoming 1.23457e+06 shows. Trailing
    // zeros are dropped. No form has grouping marks, which the comma run would reveal in 1234567.
    const Case cases[] = {
        {text::fromFloat(1.0f), "1"},
        {text::fromFloat(1.1f), "1.10000002"},
        {text::fromFloat(0.75f), "0.75"},
        {text::fromFloat(1475.0f), "1475"},
        {text::fromDouble(1475.0), "1475"},
        {text::fromDouble(9.8042), "9.8041999999999998"},
        {text::fromDouble(-3.25), "-3.25"},
        {text::fromDouble(1234567.0), "1234567"},
        {text::fromShortDouble(1234567.0), "1.23457e+06"},
        {text::fromShortDouble(0.00002), "2e-05"},
        {text::fromShortDouble(0.123456789), "0.123457"},
        {text::fromSigned(-100), "-100"},
        {text::fromSigned(1234567), "1234567"},
        {text::fromUnsigned(4294901760u), "4294901760"},
        {text::fromBool(true), "true"},
        {text::fromBool(false), "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected);
}

TEST(TreeText, ReadsSignedIntegersOnlyWhenTheWholeTextFits)
{
    struct Case {
        const char* text;
        bool accepted;
        std::int32_t value;
    };
    // Blanks, tabs and line ends around the number are allowed, but everything between them must
    // be digits with at most one sign. "1.0" and "1e3" are therefore refused although their value
    // is whole. The limits of the type are accepted and the next number beyond each is refused,
    // not clipped.
    const Case cases[] = {
        {"12", true, 12},         {" 12 ", true, 12},       {"-7", true, -7},   {"+7", true, 7},
        {"\t42\n", true, 42},     {"12abc", false, 0},      {"1e3", false, 0},  {"", false, 0},
        {" ", false, 0},          {"-", false, 0},          {"1 2", false, 0},  {"1.0", false, 0},
        {"2147483647", true, 2147483647}, {"2147483648", false, 0},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min()}, {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        ptree node;
        node.put("key", std::string(c.text));
        // 555 is not the value of any case, so a refused read that still wrote to the field would
        // show.
        std::int32_t field = 555;
        EXPECT_EQ(NodeReader(node).read("key", field), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(field, c.accepted ? c.value : 555) << '"' << c.text << '"';
    }
}

TEST(TreeText, ReadsUnsignedIntegersWithTwosComplementForALeadingMinus)
{
    struct Case {
        const char* text;
        bool accepted16;
        std::uint16_t value16;
        bool accepted32;
        std::uint32_t value32;
    };
    // The digits after a minus must fit the type by themselves, and the value is then taken from 2
    // to the power of the width: -100 gives 65536 - 100 = 65436 in 16 bits. -65535 gives 1, but
    // -65536 is refused there because 65536 needs a 17th bit; in 32 bits it gives 4294901760.
    const Case cases[] = {
        {"-100", true, 65436, true, 4294967196u},
        {"65535", true, 65535, true, 65535},
        {"65536", false, 0, true, 65536},
        {"-65535", true, 1, true, 4294901761u},
        {"-65536", false, 0, true, 4294901760u},
        {"4294967295", false, 0, true, 4294967295u},
        {"4294967296", false, 0, false, 0},
        {"x", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        ptree node;
        node.put("key", std::string(c.text));
        std::uint16_t narrow = 7;
        std::uint32_t wide = 7;
        EXPECT_EQ(NodeReader(node).read("key", narrow), c.accepted16) << c.text;
        EXPECT_EQ(narrow, c.accepted16 ? c.value16 : 7) << c.text;
        EXPECT_EQ(NodeReader(node).read("key", wide), c.accepted32) << c.text;
        EXPECT_EQ(wide, c.accepted32 ? c.value32 : 7u) << c.text;
    }
}

TEST(TreeText, ReadsEightBitFieldsAsNumbers)
{
    struct Case {
        const char* text;
        bool acceptedUnsigned;
        std::uint8_t unsignedValue;
        bool acceptedSigned;
        std::int8_t signedValue;
    };
    // Unlike the wider unsigned types, an unsigned 8-bit field refuses a leading minus, so "-1"
    // fits only the signed one. "7" is the number 7 and not the code of the character, and "A" is
    // refused for both.
    const Case cases[] = {
        {"255", true, 255, false, 0}, {"256", false, 0, false, 0}, {"-1", false, 0, true, -1},
        {"127", true, 127, true, 127}, {"-128", false, 0, true, -128}, {"-129", false, 0, false, 0},
        {"200", true, 200, false, 0}, {"7", true, 7, true, 7}, {"A", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        ptree node;
        node.put("key", std::string(c.text));
        std::uint8_t u = 3;
        std::int8_t s = 3;
        EXPECT_EQ(NodeReader(node).read("key", u), c.acceptedUnsigned) << c.text;
        EXPECT_EQ(u, c.acceptedUnsigned ? c.unsignedValue : 3) << c.text;
        EXPECT_EQ(NodeReader(node).read("key", s), c.acceptedSigned) << c.text;
        EXPECT_EQ(s, c.acceptedSigned ? c.signedValue : 3) << c.text;
    }
    ptree written;
    // 8-bit integers are character types in C++, and a plain stream would write 65 as "A". The
    // writer has to treat them as numbers.
    NodeWriter(written).put("u", std::uint8_t(65));
    NodeWriter(written).put("s", std::int8_t(-5));
    EXPECT_EQ(written.get<std::string>("u"), "65");
    EXPECT_EQ(written.get<std::string>("s"), "-5");
}

TEST(TreeText, ReadsBoolsOnlyFromTheFourWords)
{
    struct Case {
        const char* text;
        bool accepted;
        bool value;
    };
    const Case cases[] = {
        {"1", true, true}, {"true", true, true}, {" true ", true, true}, {"0", true, false}, {"false", true, false},
        {"TRUE", false, false}, {"yes", false, false}, {"2", false, false}, {"", false, false}, {"truex", false, false},
    };
    // Running the table from both start values shows that a refused text keeps the field, and does
    // not merely set it to false. The words are case-sensitive, and blanks around them are
    // allowed.
    for (const bool start : {false, true}) {
        for (const Case& c : cases) {
            ptree node;
            node.put("key", std::string(c.text));
            bool field = start;
            EXPECT_EQ(NodeReader(node).read("key", field), c.accepted) << c.text;
            EXPECT_EQ(field, c.accepted ? c.value : start) << c.text;
        }
    }
}

TEST(TreeText, ReadsRealNumbersInAnyDecimalOrExponentForm)
{
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    // The decimal separator is "." in both runs, so "3,25" is refused even under the comma locale.
    // 1e999 is beyond the range of a double and is refused, not read as infinity.
    const Case cases[] = {
        {"9.8041999999999998", true, 9.8042}, {"1500.5", true, 1500.5}, {"1.5e3", true, 1500.0},
        {" -3.25 ", true, -3.25},            {"3,25", false, 0.0},     {"", false, 0.0},
        {"abc", false, 0.0},                 {"1.5x", false, 0.0},     {"1e999", false, 0.0},
    };
    for (const Case& c : cases) {
        ptree node;
        node.put("key", std::string(c.text));
        double field = 42.0;
        EXPECT_EQ(NodeReader(node).read("key", field), c.accepted) << c.text;
        EXPECT_EQ(field, c.accepted ? c.value : 42.0) << c.text;
    }
    ptree node;
    node.put("key", "1.10000002");
    float f = 0.0f;
    ASSERT_TRUE(NodeReader(node).read("key", f));
    // 1.10000002 is not exactly 1.1f, but 1.1f is the float nearest to it, so the comparison can
    // be exact.
    EXPECT_EQ(f, 1.1f);
}

TEST(TreeText, SavedRealNumbersReadBackExactly)
{
    const double doubles[] = {9.8042, 0.1, 1.0 / 3.0, -1e-300, 6.02214076e23, 1475.0};
    for (double value : doubles) {
        ptree node;
        NodeWriter(node).put("key", value);
        double back = 0.0;
        ASSERT_TRUE(NodeReader(node).read("key", back)) << value;
        EXPECT_EQ(back, value);
    }
    // The list goes to the edges of the type: 3.4e38f is close to the largest float, and 1e-38f is
    // below the smallest normal one. A reader that took such a tiny value for an underflow would
    // fail here.
    const float floats[] = {1.1f, 0.75f, 1.0f / 3.0f, 3.4e38f, 1e-38f};
    for (float value : floats) {
        ptree node;
        NodeWriter(node).put("key", value);
        float back = 0.0f;
        ASSERT_TRUE(NodeReader(node).read("key", back)) << value;
        EXPECT_EQ(back, value);
    }
}

TEST(TreeText, SignedSixteenBitsReadAsUnsignedKeepTheirPattern)
{
    ptree node;
    NodeWriter(node).put("offset", std::int16_t(-100));
    EXPECT_EQ(node.get<std::string>("offset"), "-100");
    std::int16_t field = 0;
    // "-100" is read as the unsigned 16-bit number 65436, whose bits in a signed 16-bit field are
    // -100 again.
    ASSERT_TRUE(NodeReader(node).readUnsigned16Into("offset", field));
    EXPECT_EQ(field, -100);
}

TEST(TreeText, TheFirstOfRepeatedKeysIsRead)
{
    ptree node;
    NodeWriter w(node);
    // The writer's put appends, whereas the tree's own put would replace the first value. Writing
    // a key twice therefore does not update it: the reader keeps finding the 1.
    w.put("key", std::int32_t(1));
    w.put("key", std::int32_t(2));
    EXPECT_EQ(node.size(), 2u);
    std::int32_t field = 0;
    ASSERT_TRUE(NodeReader(node).read("key", field));
    EXPECT_EQ(field, 1);
}

TEST(TreeText, ColoursKeepTheirWrittenKind)
{
    ptree node;
    NodeWriter w(node);
    // All three writers pack alpha, red, green and blue into 32 bits. Opaque yellow is 0xFFFFFF00,
    // which is -256 as a signed number, and opaque green is 0xFF00FF00, or -16711936. Red is
    // written unsigned as 4294901760. Only the last writer is given a transparent colour: its
    // alpha of 0 leaves 0x00FF0000, or 16711680.
    w.putRgbSigned("yellow", QColor(Qt::yellow));
    w.putRgbSigned("green", QColor(0, 255, 0));
    w.putRgbUnsigned("red", QColor(Qt::red));
    w.putRgbaUnsigned("clear", QColor(255, 0, 0, 0));
    EXPECT_EQ(node.get<std::string>("yellow"), "-256");
    EXPECT_EQ(node.get<std::string>("green"), "-16711936");
    EXPECT_EQ(node.get<std::string>("red"), "4294901760");
    EXPECT_EQ(node.get<std::string>("clear"), "16711680");

    const NodeReader r(node);
    // The alpha of 4 is there to be lost: reading a missing key keeps red, green and blue but
    // still changes the field, unlike the number and bool readers.
    QColor colour(1, 2, 3, 4);
    r.readRgbSigned("missing", colour);   // a missing key still makes the colour opaque
    EXPECT_EQ(colour, QColor(1, 2, 3));
    r.readRgbSigned("yellow", colour);
    EXPECT_EQ(colour, QColor(Qt::yellow));
    // The same stored number is read in two ways. The reader with alpha takes the 0 and gives a
    // transparent red; the one without ignores that byte and gives an opaque red. A key has to be
    // read with the kind it was written with, or its transparency is lost.
    r.readRgbaUnsigned("clear", colour);
    EXPECT_EQ(colour, QColor(255, 0, 0, 0));
    r.readRgbUnsigned("clear", colour);
    EXPECT_EQ(colour, QColor(255, 0, 0));
}

} // namespace
} // namespace devset
