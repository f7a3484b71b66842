// What each column binder shows of a fetched value.

#include "tracking/odbc/SqlColumnBinders.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

using namespace tracking::odbc;

// Values are written straight into a binder's buffer, in place of a driver's fetch, and read back
// through toValue, so no database is needed. Besides the text, toValue gives a type number: 0 for
// strings and times, 1 for reals, 2 for integers.
TEST(SqlColumnBinders, EachKindBindsItsCTypeAndShowsItsValue)
{
    auto text = SqlDataDefinerString("T", "SELECT t", 100).createResult();
    EXPECT_EQ(text->m_cType, SQL_C_CHAR);
    EXPECT_EQ(text->m_bufferLength, 100);
    EXPECT_EQ(text->m_expression, "SELECT t");
    std::strcpy(static_cast<char*>(text->buffer()), "abc");
    EXPECT_EQ(text->toValue().text, "abc");
    EXPECT_EQ(text->toValue().type, 0);

    auto integer = SqlDataDefinerInteger("I", "i").createResult();
    EXPECT_EQ(integer->m_cType, SQL_C_LONG);
    *static_cast<SQLINTEGER*>(integer->buffer()) = -5;
    EXPECT_EQ(integer->toValue().text, "-5");
    EXPECT_EQ(integer->toValue().type, 2);

    auto real = SqlDataDefinerDouble("R", "r", 2).createResult();
    EXPECT_EQ(real->m_cType, SQL_C_DOUBLE);
    *static_cast<double*>(real->buffer()) = 3.14159;
    EXPECT_EQ(real->toValue().text, "3.14");
    EXPECT_EQ(real->toValue().type, 1);
    *static_cast<double*>(real->buffer()) = 2.5;
    // The digit count is fixed, not a maximum: 3.14159 is cut to two decimals and 2.5 is padded to
    // two.
    EXPECT_EQ(real->toValue().text, "2.50");
}

TEST(SqlColumnBinders, RealsIgnoreTheProcessLocale)
{
    const char* chosen = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!chosen)
        chosen = std::setlocale(LC_ALL, "C.UTF-8");
    std::locale::global(std::locale(""));
    auto real = SqlDataDefinerDouble("R", "r", 3).createResult();
    *static_cast<double*>(real->buffer()) = 1234.5;
    // The text is kept while the locales are put back, so the comparison and later tests run under
    // the classic one.
    const std::string shown = real->toValue().text;
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(shown, "1234.500");
}

TEST(SqlColumnBinders, TimesShowHundredthsAndTwoDigitFields)
{
    // The last field counts nanoseconds. Hundredths are cut, not rounded: 256000000 shows .25, and
    // 999999999 stays .99 instead of carrying into the next second. An all-zero time still shows,
    // with its year padded to two digits.
    struct Case {
        SQL_TIMESTAMP_STRUCT value;
        const char* expected;
    } cases[] = {
        {{2019, 3, 7, 14, 5, 9, 256000000}, "2019/03/07 14:05:09.25"},
        {{2019, 3, 7, 14, 5, 9, 999999999}, "2019/03/07 14:05:09.99"},
        {{2019, 3, 7, 14, 5, 9, 0}, "2019/03/07 14:05:09.00"},
        {{0, 0, 0, 0, 0, 0, 0}, "00/00/00 00:00:00.00"},
    };
    for (const Case& c : cases) {
        auto time = SqlDataDefinerTimestamp("S", "s").createResult();
        EXPECT_EQ(time->m_cType, SQL_C_TYPE_TIMESTAMP);
        *static_cast<SQL_TIMESTAMP_STRUCT*>(time->buffer()) = c.value;
        EXPECT_EQ(time->toValue().text, c.expected);
        EXPECT_EQ(time->toValue().type, 0);
    }
}

TEST(SqlColumnBinders, NullShowsAsNullNotAsTheBufferLeftBehind)
{
    auto integer = SqlDataDefinerInteger("I", "i").createResult();
    *static_cast<SQLINTEGER*>(integer->buffer()) = 42;
    // ODBC reports a null through the indicator and not the buffer, so the 42 stays there and
    // toValue has to look at the indicator first. The type remains 2 although the text is empty.
    integer->m_indicator = SQL_NULL_DATA;
    const SqlValue v = integer->toValue();
    EXPECT_TRUE(v.null);
    EXPECT_EQ(v.text, "");
    EXPECT_EQ(v.type, 2);
}

} // namespace
