/*
 * Decides, from a stored configuration block, which parts of a GPS sentence are used. configure
 * checks and stores the block; after that takesFrom tells whether a sentence has anything to give,
 * and select strips from a decoded fix the parts that are not taken from it. Both rest on the same
 * position, motion and time tests, so they agree on those parts. Headings go through takesHeading
 * alone.
 */
#include "core/GpsSelection.h"

#include "Echowright/Echowright.h"
#include "core/RecordText.h"

#include <cstring>

namespace echowright {

namespace {

// The sentence a selection names, or "" for Auto (any) and None.
std::string_view positionSentence(int32_t selection)
{
    switch (selection) {
    case Processor::GpsPosGll: return "GLL";
    case Processor::GpsPosRmc: return "RMC";
    case Processor::GpsPosGga: return "GGA";
    default: return {};
    }
}

std::string_view motionSentence(int32_t selection)
{
    return selection == Processor::GpsCogSogRmc ? "RMC" : selection == Processor::GpsCogSogVtg ? "VTG" : "";
}

std::string_view timeSentence(int32_t selection)
{
    switch (selection) {
    case Processor::GpsTimeGll: return "GLL";
    case Processor::GpsTimeRmc: return "RMC";
    case Processor::GpsTimeGga: return "GGA";
    case Processor::GpsTimeZda: return "ZDA";
    default: return {};
    }
}

// Auto takes the part from every sentence that has it; None from none.
bool takes(int32_t selection, int32_t none, int32_t automatic, std::string_view named, std::string_view formatter)
{
    // None and Auto both come with an empty name, so they are told apart by number before the
    // names are compared.
    if (selection == none)
        return false;
    return selection == automatic || named == formatter;
}

// The callers pass their Auto value as last, so a selection numbered above Auto is refused.
bool inList(int32_t value, int32_t last) { return value >= 0 && value <= last; }

} // namespace

GpsSelection::GpsSelection()
{
    // Clears the name and the fields not set below, so the name is empty until a block arrives.
    std::memset(&m_config, 0, sizeof m_config);
    m_config.posMsg = Processor::GpsPosAuto;
    m_config.cogSogMsg = Processor::GpsCogSogAuto;
    m_config.hdgMsg = Processor::GpsHdgAuto;
    m_config.satMsg = Processor::GpsSatAuto;
    m_config.timeMsg = Processor::GpsTimeAuto;
    m_config.ellipsoid = Processor::EllipsoidWgs84;
}

uint32_t GpsSelection::configure(const Processor::GpsConfig& config)
{
    // All five selections are checked before anything is stored, so a refused block leaves the
    // former settings and checksum rule in force.
    if (!inList(config.posMsg, Processor::GpsPosAuto) || !inList(config.cogSogMsg, Processor::GpsCogSogAuto) ||
        !inList(config.hdgMsg, Processor::GpsHdgAuto) || !inList(config.satMsg, Processor::GpsSatAuto) ||
        !inList(config.timeMsg, Processor::GpsTimeAuto))
        return ErrBadArgument;
    m_config = config;
    m_config.verifyChecksum = flagAt(&config, offsetof(Processor::GpsConfig, verifyChecksum));
    m_config.isOsgb = flagAt(&config, offsetof(Processor::GpsConfig, isOsgb));
    terminateSlot(m_config.name);
    m_checksums = m_config.verifyChecksum ? ChecksumRule::Required : ChecksumRule::NotVerified;
    return Ok;
}

bool GpsSelection::takesPosition(std::string_view formatter) const
{
    // VTG and ZDA carry no position.
    if (formatter != "GLL" && formatter != "RMC" && formatter != "GGA")
        return false;
    return takes(m_config.posMsg, Processor::GpsPosNone, Processor::GpsPosAuto, positionSentence(m_config.posMsg),
                 formatter);
}

bool GpsSelection::takesMotion(std::string_view formatter) const
{
    if (formatter != "RMC" && formatter != "VTG")
        return false;
    return takes(m_config.cogSogMsg, Processor::GpsCogSogNone, Processor::GpsCogSogAuto,
                 motionSentence(m_config.cogSogMsg), formatter);
}

bool GpsSelection::takesTime(std::string_view formatter) const
{
    // Under Auto every formatter except VTG passes this test, so it is meant to be asked about fix
    // sentences only.
    if (formatter == "VTG")
        return false;
    return takes(m_config.timeMsg, Processor::GpsTimeNone, Processor::GpsTimeAuto, timeSentence(m_config.timeMsg),
                 formatter);
}

bool GpsSelection::takesFrom(std::string_view formatter) const
{
    return takesPosition(formatter) || takesMotion(formatter) || takesTime(formatter) ||
           (formatter == "GGA" && takesSatellites());
}

void GpsSelection::select(std::string_view formatter, PositionFields& fix) const
{
    // Only valid bits are cleared; the values stay in place. With position set to GGA and motion
    // to Auto, an RMC fix loses its position and altitude bits but keeps course and speed.
    if (!takesPosition(formatter))
        fix.valid &= ~(ValidLatLon | ValidAltitude);
    if (!takesMotion(formatter))
        fix.valid &= ~(ValidCourse | ValidSpeed);
    if (!takesTime(formatter))
        fix.valid &= ~ValidTime;
    if (!takesSatellites())
        fix.valid &= ~(ValidHdop | ValidSatellites);
}

bool GpsSelection::takesHeading(std::string_view formatter) const
{
    // HDM and THS pass only under Auto, which accepts any formatter and relies on the caller to
    // ask about heading sentences.
    switch (m_config.hdgMsg) {
    case Processor::GpsHdgHdt: return formatter == "HDT";
    case Processor::GpsHdgHdg: return formatter == "HDG";
    case Processor::GpsHdgAuto: return true;
    default: return false;
    }
}

} // namespace echowright
