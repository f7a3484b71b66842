/*
 * Flattens the device's persisted settings into the one configuration record the processing takes,
 * and turns a set of unit numbers into flags. Both functions build a fresh value from their
 * arguments and keep no state, so they can be called again whenever a setting changes.
 */
#include "devices/positioning/records/NavConfigOf.h"

#include "devices/positioning/records/NavRecords.h"

#include <algorithm>

namespace positioning {

Processor::NavConfig navConfigOf(const devset::DeviceZephalNavSettings& s, bool offline)
{
    // The copy is member by member because the two records name and nest things differently: the
    // settings' numeric group is spread out here, unitIds becomes modemIds, sosMode becomes
    // sosSelection. A new setting reaches the processing only once it has a line here.
    Processor::NavConfig c;
    c.vos = s.vos;
    c.range = s.range;
    c.wordA = s.numeric.wordA;
    std::copy(std::begin(s.numeric.flags), std::end(s.numeric.flags), std::begin(c.flags));
    c.configByte = s.numeric.configByte;
    std::copy(std::begin(s.numeric.words), std::end(s.numeric.words), std::begin(c.words));
    std::copy(std::begin(s.numeric.bytesA), std::end(s.numeric.bytesA), std::begin(c.bytesA));
    c.wordB = s.numeric.wordB;
    std::copy(std::begin(s.numeric.factors), std::end(s.numeric.factors), std::begin(c.factors));
    std::copy(std::begin(s.numeric.bytesB), std::end(s.numeric.bytesB), std::begin(c.bytesB));
    c.modemIds = s.unitIds;
    c.spareWord = s.word;
    c.spareByte = s.flag;
    c.attitudeEnabled = s.attitudeEnabled;
    c.usblEnabled = s.usblEnabled;
    c.headingSource = s.headingSource;
    c.attitudeSource = s.attitudeSource;
    c.gpsSource = s.gpsSource;
    c.sosSource = s.sosSource;
    c.sosSelection = s.sosMode;
    c.fixedSos = s.fixedVos;
    c.ports = s.ports;
    c.isFixed = s.isFixed;
    c.fixedPosition = s.fixedPosition;
    c.transducerXOffset = s.transducerXOffset;
    c.transducerYOffset = s.transducerYOffset;
    c.transducerZOffset = s.transducerZOffset;
    c.pingRate = s.pingRate;
    c.positionFilterOn = s.positionFilterOn;
    c.offline = offline ? 1 : 0;
    c.transducerROffset = s.transducerROffset;
    c.remv4ForceRelative = s.outputForceRelative;
    c.remv4ShipRelative = s.outputShipRelative;
    c.remv4NorthUp = s.outputNorthUp;
    return c;
}

std::array<bool, 17> selectedUnits(const std::set<std::uint16_t>& ids)
{
    // Starts all false, so an empty set selects nothing. The bound below keeps an id of 17 or more
    // from indexing past the array: {0, 5, 40} sets flags 0 and 5 only.
    std::array<bool, kUnitCount> selected{};
    for (std::uint16_t id : ids)
        if (id < kUnitCount)
            selected[id] = true;
    return selected;
}

} // namespace positioning
