/*
 * Serialises a processing configuration into a fixed 469-byte block. The block starts zeroed;
 * members up to the source names go to named offsets, and everything after them is laid down by a
 * running cursor. Static assertions tie the regions' offsets together, so a changed size stops the
 * build.
 */
#include "devices/positioning/records/NavConfigWire.h"

#include "devices/positioning/records/LeBytes.h"

#include <algorithm>
#include <string>

namespace positioning {

namespace {

// Each region must end where the next begins: 77 + 4 * 24 = 173, 173 + 51 = 224, 224 + 5 = 229 and
// 229 + 4 * 60 = 469.
static_assert(navwire::SourceNames + 4 * kNavSourceNameSize == navwire::FixedParameters, "names");
static_assert(navwire::FixedParameters + 51 == navwire::Spare, "fixed parameters");
static_assert(navwire::Spare + 5 == navwire::Ports, "spare members");
static_assert(navwire::Ports + 4 * 60 == kNavConfigWireSize, "port entries");

// Writes no terminator itself: the slot must already be zero, as navConfigWire leaves it. A name
// of 30 characters keeps its first 23, and an empty one leaves the slot all NUL.
void putName(std::uint8_t* at, const std::string& name)
{
    // Cut to leave the slot's closing NUL.
    const std::size_t n = std::min(name.size(), kNavSourceNameSize - 1);
    std::copy_n(name.data(), n, at);
}

std::uint8_t flag(bool on) { return on ? 1 : 0; }

} // namespace

NavConfigWire navConfigWire(const Processor::NavConfig& c)
{
    NavConfigWire w{};
    std::uint8_t* b = w.data();
    // Units 0 and 3 give 1 + 8 = 9. Ids from 32 up are skipped, since shifting a 32-bit value that
    // far is undefined.
    std::uint32_t mask = 0;
    for (std::uint16_t unit : c.modemIds)
        if (unit < 32)
            mask |= 1u << unit;
    putAt(b, navwire::UnitMask, mask);
    putAt(b, navwire::Vos, c.vos);
    putAt(b, navwire::Range, c.range);
    putAt(b, navwire::PingRate, c.pingRate);
    b[navwire::Offline] = c.offline;
    b[navwire::SosMode] = c.sosSelection;
    putAt(b, navwire::FixedVos, c.fixedSos);
    putAt(b, navwire::Offsets, c.transducerXOffset);
    putAt(b, navwire::Offsets + 4, c.transducerYOffset);
    putAt(b, navwire::Offsets + 8, c.transducerZOffset);
    putAt(b, navwire::RotationOffset, c.transducerROffset);
    b[navwire::IsFixed] = flag(c.isFixed);
    putAt(b, navwire::FixedPosition, c.fixedPosition.latitude());
    putAt(b, navwire::FixedPosition + 8, c.fixedPosition.longitude());
    putAt(b, navwire::FixedPosition + 16, c.fixedPosition.altitude());
    b[navwire::PositionFilter] = flag(c.positionFilterOn);
    b[navwire::AttitudeEnabled] = flag(c.attitudeEnabled);
    b[navwire::UsblEnabled] = flag(c.usblEnabled);
    b[navwire::OutputFlags] = flag(c.remv4ForceRelative);
    b[navwire::OutputFlags + 1] = flag(c.remv4ShipRelative);
    b[navwire::OutputFlags + 2] = flag(c.remv4NorthUp);
    const std::string* names[] = {&c.headingSource, &c.attitudeSource, &c.gpsSource, &c.sosSource};
    for (std::size_t i = 0; i < 4; ++i)
        putName(b + navwire::SourceNames + i * kNavSourceNameSize, *names[i]);

    // From here the order of the statements is the layout, so moving one shifts all that follow.
    // The parameters other than the words take 23 of the 51 bytes; the words must fill the other
    // 28, seven of 4 bytes each, for the cursor to stand at 224 when spareWord is written.
    std::size_t at = navwire::FixedParameters;
    putAt(b, at, c.wordA), at += 4;
    b[at++] = c.flags[0];
    b[at++] = c.flags[1];
    b[at++] = c.configByte;
    for (std::int32_t word : c.words)
        putAt(b, at, word), at += 4;
    b[at++] = c.bytesA[0];
    b[at++] = c.bytesA[1];
    putAt(b, at, c.wordB), at += 4;
    putAt(b, at, c.factors[0]), at += 4;
    putAt(b, at, c.factors[1]), at += 4;
    b[at++] = c.bytesB[0];
    b[at++] = c.bytesB[1];
    putAt(b, at, c.spareWord), at += 4;
    b[at++] = c.spareByte;
    for (const Processor::NavPortEntry& port : c.ports) {
        const auto entry = Processor::encodePortEntry(port);
        std::copy(entry.begin(), entry.end(), b + at);
        at += entry.size();
    }
    return w;
}

} // namespace positioning
