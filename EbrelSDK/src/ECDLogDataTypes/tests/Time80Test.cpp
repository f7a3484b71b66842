/*
 * Tests the time class, which holds seconds since 1970 as a double: its default value, its UTC
 * text and its local text. The local tests switch the TZ variable of the whole process through a
 * scoped helper, so the zone is put back when a block ends.
 */
#include "ECDLogDataTypes/Time80.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

TEST(Time80, DefaultIsTheCurrentWholeSecond)
{
    // Rounded down because the default time drops its fraction and could otherwise be smaller than
    // the moment taken before it.
    double before = std::floor(CTime80::currentSeconds());
    CTime80 t;
    double after = CTime80::currentSeconds();
    EXPECT_EQ(t.seconds(), std::floor(t.seconds()));
    EXPECT_GE(t.seconds(), before);
    EXPECT_LE(t.seconds(), after);
    EXPECT_GT(before, 1.6e9); // a date after 2020
}

TEST(Time80, FormatsInUtcWithTruncatedMilliseconds)
{
    struct Case {
        double seconds;
        const char* format;
        const char* text;
    };
    // Fractions are cut, not rounded: 1.9999 stays in second 01, and %F prints 999 milliseconds as
    // .999000.
    const Case cases[] = {
        {1706745599.0, "%Y%m%dT%H%M%S", "20240131T235959"},
        {1706745599.0, "%Y-%m-%d-%H%M%S", "2024-01-31-235959"},
        {1.9999, "%Y-%m-%d %H:%M:%S", "1970-01-01 00:00:01"},
        {1.9999, "%S%F", "01.999000"},
        {0.0, "%Y-%m-%d %H:%M:%S", "1970-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CTime80 t(c.seconds);
        EXPECT_EQ(t.toString(c.format), c.text);
    }
}

// Sets TZ for its lifetime, then restores the old value, or removes the variable if there was
// none. tzset() makes the C library pick up each change.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Holds a copy, because the text getenv() points to may change once setenv() runs.
    std::optional<std::string> m_old;
};

TEST(Time80, LocalFormattingFollowsTheZone)
{
    CTime80 t(1706745599.25);
    {
        ScopedTimeZone utc("UTC");
        EXPECT_EQ(t.toLocalString("%Y-%m-%d %H:%M:%S%F"), t.toString("%Y-%m-%d %H:%M:%S%F"));
    }
    {
        // POSIX zone strings count the offset westward, so -2 means two hours ahead of UTC, and
        // 23:59:59 moves into the next day.
        ScopedTimeZone plusTwo("XXX-2");
        EXPECT_EQ(t.toLocalString("%Y-%m-%d %H:%M:%S%F"), "2024-02-01 01:59:59.250000");
    }
}

} // namespace
