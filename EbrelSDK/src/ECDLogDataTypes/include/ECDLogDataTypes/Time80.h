#pragma once
// A point in time as seconds since 1970-01-01 00:00:00 UTC, with text forms.

#include <string>

class CTime80 {
public:
    // The current UTC time in whole seconds.
    CTime80();
    explicit CTime80(double seconds) : m_seconds(seconds) {}
    virtual ~CTime80() = default;
    CTime80(const CTime80&) = default;
    CTime80& operator=(const CTime80&) = default;

    double seconds() const { return m_seconds; }
    void setSeconds(double seconds) { m_seconds = seconds; }

    // Current UTC time with microsecond resolution.
    static double currentSeconds();

    // Formats with date-time facet flags ("%Y-%m-%d-%H%M%S"); milliseconds
    // are truncated, not rounded.
    std::string toString(std::string format) const;
    std::string toLocalString(std::string format) const;

    double m_seconds = 0.0;
};
