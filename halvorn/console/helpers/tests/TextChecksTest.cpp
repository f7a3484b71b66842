/*
 * Pins down the edge cases of small text helpers: hexadecimal and decimal formatting, number
 * checks, comma splitting and type name matching. Each test is a table or a list of inputs, with
 * empty text among them wherever text is checked or split.
 */
#include "console/helpers/TextChecks.h"
#include "console/helpers/TypeNames.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(TextChecks, HexadecimalFormattingPadsAndNeverTruncates)
{
    // The width is a minimum: 10 at width 4 is padded to 000A, while a value of eight digits at
    // width 2 keeps all eight.
    struct Case {
        uint32_t value;
        unsigned width;
        const char* text;
    } cases[] = {
        {255, 1, "FF"}, {10, 4, "000A"}, {0, 0, "0"}, {0, 3, "000"}, {0xABCDEF12u, 2, "ABCDEF12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHexString(c.value, c.width), c.text) << c.value << " width " << c.width;
}

TEST(TextChecks, NumericAndNumberTexts)
{
    // The flag of isNumberString demands a point and does not merely permit one: "125" fails with
    // true and "12.5" fails with false. A lone "." passes as numeric, so passing the check does
    // not mean that the text converts to a number.
    struct Case {
        const char* text;
        bool numeric;
        bool numberWithPoint;
        bool numberWithoutPoint;
    } cases[] = {
        {"12.5", true, true, false},
        {"125", true, false, true},
        {"-3", true, false, true},
        {"", false, false, false},
        {"1e5", false, false, false},
        {" 1", false, false, false},
        {"+1", false, false, false},
        {".", true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNumericString(c.text), c.numeric) << '"' << c.text << '"';
        EXPECT_EQ(isNumberString(c.text, true), c.numberWithPoint) << '"' << c.text << '"';
        EXPECT_EQ(isNumberString(c.text, false), c.numberWithoutPoint) << '"' << c.text << '"';
    }
}

TEST(TextChecks, HexTextNeedsOnlyHexDigits)
{
    for (const char* good : {"0", "09af", "ABCDEF"})
        EXPECT_TRUE(isHexString(good)) << good;
    // A prefix, a trailing blank and empty text are all refused; nothing is trimmed.
    for (const char* bad : {"", "0x1", "G", "12 "})
        EXPECT_FALSE(isHexString(bad)) << '"' << bad << '"';
}

TEST(TextChecks, IntegersAsDecimalText)
{
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(-42), "-42");
    EXPECT_EQ(intToString(2147483647), "2147483647");
}

TEST(TextChecks, CommaSeparatedFields)
{
    using Fields = std::vector<std::string>;
    // A comma ends a field, and nothing after the last comma means no further field: "a," gives
    // one field and "," gives one empty field. Callers cannot tell "a," from "a" by the result.
    // Blanks are kept.
    struct Case {
        const char* line;
        Fields fields;
    } cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"", {}},
        {"a", {"a"}},
        {"a,", {"a"}},
        {",a", {"", "a"}},
        {",", {""}},
        {"x, y", {"x", " y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommaSeparated(c.line), c.fields) << '"' << c.line << '"';
}

TEST(TypeNames, ImageTypesOfRecordedClientData)
{
    // Names must match whole and in the same case. The compressed type also counts as an image
    // type, so code that treats the two differently has to ask for compression first.
    struct Case {
        const char* name;
        bool compressed;
        bool image;
    } cases[] = {
        {"CompressedOpenCvMat", true, true},
        {"OpenCvMat", false, true},
        {"opencvmat", false, false},
        {"OpenCvMat ", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isCompressedOpenCvMatType(c.name), c.compressed) << c.name;
        EXPECT_EQ(isOpenCvMatType(c.name), c.image) << c.name;
    }
}

} // namespace
} // namespace console
