#pragma once
// Which sentence a GPS receiver's processor takes each part of a fix from
// (position, course and speed, heading, satellites, time), whether it checks
// checksums and the name its records carry, from the receiver's
// configuration block. Until a block arrives every part is taken from every
// sentence that has it, and checksums are required.

#include "Echowright/SensorConfigs.h"
#include "core/NmeaSentence.h"
#include "core/SentenceFields.h"

#include <string_view>

namespace echowright {

class GpsSelection {
public:
    GpsSelection();

    // An Echowright status word; a block with a selection out of its list is refused.
    uint32_t configure(const Processor::GpsConfig& config);

    // True when the selection takes anything from a fix sentence.
    bool takesFrom(std::string_view formatter) const;
    // Clears the parts of `fix` (from a sentence `formatter`) the selection does not take.
    void select(std::string_view formatter, PositionFields& fix) const;
    bool takesHeading(std::string_view formatter) const;
    bool takesSatellites() const { return m_config.satMsg != Processor::GpsSatNone; }
    ChecksumRule checksumRule() const { return m_checksums; }
    const char (&name() const)[24] { return m_config.name; }

private:
    bool takesPosition(std::string_view formatter) const;
    bool takesMotion(std::string_view formatter) const;
    bool takesTime(std::string_view formatter) const;

    Processor::GpsConfig m_config;
    ChecksumRule m_checksums = ChecksumRule::Required;
};

} // namespace echowright
