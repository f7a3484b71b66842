#pragma once
// A UTM zone number with its latitude band letter. Zone 0 is unset, -1 marks
// a position on a fixed national grid that has no zones.

#include <cstdint>
#include <string>

class CLatLong;

class CUTMZone {
public:
    CUTMZone() = default;
    CUTMZone(const CLatLong& position, bool exceptions);
    CUTMZone(const std::string& text, bool flag);
    CUTMZone(int zone, char band, bool flag);

    void set(unsigned zone, char band);
    void clear();
    void setNone();

    int getZoneNumber() const { return m_zone; }
    char getBand() const { return m_band; }
    bool getFlag() const { return m_flag; }
    bool isValid() const { return m_zone != 0 && m_band != ' '; }
    bool isNone() const { return m_zone == -1; }
    bool isNorthern() const { return m_band != ' ' && m_band > 'M'; }

    bool operator==(const CUTMZone& other) const
    {
        return m_zone == other.m_zone && m_band == other.m_band && m_flag == other.m_flag;
    }
    bool operator!=(const CUTMZone& other) const { return !(*this == other); }

    std::string toString() const;

private:
    int32_t m_zone = 0;
    char m_band = ' ';
    bool m_flag = false;
};

CUTMZone getUTMZone(const CLatLong& position, bool exceptions);
