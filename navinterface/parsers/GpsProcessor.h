#pragma once
// Decodes one NMEA 0183 sentence into the latest position, velocity,
// heading, time and attitude values.

#include <cstdint>
#include <functional>
#include <string>

namespace zephalnav {

struct TGPSDataRec {
    uint8_t PosSource = 0;     // 0 none, 1 GLL, 2 RMC, 3 GGA
    uint8_t VelSource = 0;     // 0 none, 1 RMC, 2 VTG
    uint8_t HdgSource = 0;     // 0 none, 1 $GPHDT, 2 $HEHDT, 3 $PASHR
    uint8_t TimeSource = 0;    // 0 none, 1 GLL, 2 RMC, 3 GGA, 4 ZDA
    double Latitude = 0;
    double Longitude = 0;
    double Altitude = 0;
    double Course = 0;
    double Speed = 0;
    double Heading = 0;
    double FixTime = 0;        // days since 1899-12-30, UTC
    uint8_t Flags = 0;         // bit 0+1 position, 2 course, 3 speed, 4 heading, 5 time, 6 altitude, 7 attitude
    double AttHeading = 0;
    double Roll = 0;
    double Pitch = 0;
    double Heave = 0;
    uint8_t AttFlags = 0;
    double HeadingAccuracy = 0;
    double RollAccuracy = 0;
    double PitchAccuracy = 0;
    int32_t AttStatus = 0;
};

class GpsProcessor {
public:
    using Clock = std::function<double()>;   // current UTC as a date-time value

    explicit GpsProcessor(Clock utcNow = {});

    void processSentence(const std::string& sentence);
    bool hasData() const { return m_rec.Flags != 0; }
    const TGPSDataRec& record() const { return m_rec; }

    // Time text (hhmmss[.hh]) and optional date text (ddmmyy[yy]) to a
    // date-time value; false (with the current time in `out`) when invalid.
    bool convertTime(const std::string& time, const std::string* date, double& out) const;

private:
    void positionStep(uint8_t source, const std::string& lat, const std::string& ns, const std::string& lon,
                      const std::string& ew);
    void timeStep(uint8_t source, const std::string& time, const std::string* date);
    void velocityStep(uint8_t source, const std::string& course, const std::string& speed);

    Clock m_now;
    TGPSDataRec m_rec;
};

// A number field: not a number, |v| >= 1e100, or 1e-308 <= |v| <= 1e-30 read as 0.
double nmeaNumber(const std::string& text);
// ddmm.mmmm / dddmm.mmmm to decimal degrees.
double nmeaDegrees(const std::string& text);

} // namespace zephalnav
