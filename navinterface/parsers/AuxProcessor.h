#pragma once
// Decodes the text lines of a serial auxiliary input (depth sounders,
// altimeters, pressure and heading sensors, CTD probes and sondes).

#include "parsers/CtdProcessor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zephalnav {

struct TAuxDataRec {
    std::string Text;
    double Depth = 0;        bool DepthValid = false;          // bit 0
    double SounderRange = 0; bool SounderRangeValid = false;   // bit 1
    double Heading = 0;      bool HeadingValid = false;        // bit 2
    double Pitch = 0;        bool PitchValid = false;          // bit 3
    double Roll = 0;         bool RollValid = false;           // bit 4
    double Pressure = 0;     bool PressureValid = false;       // bit 5, psi
    double Altitude = 0;     bool AltitudeValid = false;       // bit 6
    double PCITValue = 0;    bool PCITValid = false;           // bit 7
    uint8_t Flags = 0;
};

class AuxProcessor {
public:
    AuxProcessor();
    explicit AuxProcessor(std::unique_ptr<CtdProcessor> ctd);

    // Payload of a serial auxiliary message: a 16-bit character count and
    // the characters. The count is bounded by the bytes present.
    void processMessage(const uint8_t* payload, std::size_t size, double timeStamp);
    void processText(const std::string& text, double timeStamp);

    const TAuxDataRec& record() const { return m_rec; }
    CtdProcessor& ctd() { return *m_ctd; }
    double timeStamp() const { return m_time; }

private:
    void oneField(const std::string& text, const std::string& field);
    void manyFields(const std::string& text, const std::vector<std::string>& fields);

    TAuxDataRec m_rec;
    double m_time = 0;
    std::unique_ptr<CtdProcessor> m_ctd;
};

} // namespace zephalnav
