/*
 * Turns the data replies of a bathymetric unit into depth readings and output lines. process()
 * sends barometer text to takeBarometerBytes() and leaves the rest to V4PacketProcessor, then runs
 * the data replies it published through takeDataReply() and writeOutputs(). A reading depends on
 * the settings last given to configure(), on the last barometer pressure and on m_profile, which
 * it fills and whose running means it takes back. A reading refused on the way leaves the profile
 * untouched.
 */
#include "core/BathymetricProcessor.h"

#include "Echowright/Echowright.h"

#include "core/BathyOutputSentences.h"
#include "core/ProcessorRequest.h"
#include "core/SeawaterFormulas.h"
#include "core/V4Frame.h"
#include "logger/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace echowright {

namespace {

constexpr double kPsiPerMbar = 0.0145037738;
constexpr double kDbarPerMbar = 0.01;
constexpr double kStandardGravity = 9.80665;

// Milliseconds since midnight with no time zone applied. The remainder is at most 86399999, so it
// fits 32 bits.
uint32_t systemTimeOfDayMs()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<uint32_t>(ms % 86400000);
}

double doubleAt(const uint8_t* bytes, size_t at)
{
    double value = 0.0;
    // Copied byte by byte, because a double inside a packet need not be aligned.
    std::memcpy(&value, bytes + at, sizeof(value));
    return value;
}

// Copies the record exactly as it lies in memory, so T must be a plain struct without pointers or
// containers.
template <typename T>
DecodedItem itemOf(Processor::EProcessorDecodedType type, const T& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return {type, std::vector<uint8_t>(bytes, bytes + sizeof(T))};
}

bool finite(double value) { return std::isfinite(value); }

bool finiteValues(const VQF::DuskfinBathyRec& r)
{
    for (double value : {r.depthM, r.altitudeM, r.salinityPpt, r.conductivityMsCm, r.temperatureC, r.localSosMs,
                         r.meanSosMs, r.densityGcm3, r.meanDensityGcm3, r.barometricPressureMbar})
        if (!finite(value))
            return false;
    return true;
}

} // namespace

// Only the first number in the line is tried: "P=1013.25 mbar" gives 1013.25. A '-' directly
// before the first digit belongs to the number, which lets the caller refuse a negative pressure
// instead of reading it as positive.
std::optional<double> barometerPressureOf(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit)
            continue;
        const size_t start = i > 0 && line[i - 1] == '-' ? i - 1 : i;
        char* end = nullptr;
        const double value = std::strtod(line.c_str() + start, &end);
        if (end != line.c_str() + start && finite(value))
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

// An empty function falls back to the system clock, so m_timeOfDayMs can be called without a test.
BathymetricProcessor::BathymetricProcessor(std::function<uint32_t()> timeOfDayMs)
    : m_timeOfDayMs(timeOfDayMs ? std::move(timeOfDayMs) : systemTimeOfDayMs)
    , m_profile(std::make_unique<BathyProfile>())
{
}

std::optional<Processor::EProcessorDecodedType> BathymetricProcessor::packetType(uint8_t messageType) const
{
    // A data reply is published as it came (a sign of life) besides the reading it gives.
    if (messageType == kBathyDataReplyType)
        return Processor::DecodedNodeReply;
    // Type 23 items of this processor are barometer samples, never packets.
    if (messageType == 0x17)
        return std::nullopt;
    return V4PacketProcessor::packetType(messageType);
}

void BathymetricProcessor::process(const uint8_t* bytes, size_t length, uint32_t stringKind,
                                   std::vector<DecodedItem>& out)
{
    // Barometer text is taken out before the base class runs, so it does not mix with the packet
    // stream.
    if (stringKind == kBarometerStringKind) {
        takeBarometerBytes(bytes, length, out);
        return;
    }
    // The range covers only the items added by this call. `last` is fixed before the loop because
    // the loop appends to `out` itself, and indices are used because such an append may move the
    // elements.
    const size_t first = out.size();
    V4PacketProcessor::process(bytes, length, stringKind, out);
    const size_t last = out.size();
    for (size_t i = first; i < last; ++i) {
        if (out[i].type != Processor::DecodedNodeReply || out[i].bytes.size() <= V4NodeOffset)
            continue;
        if (out[i].bytes[V4MessageTypeOffset] == kBathyVersionReplyType) {
            takeVersionReply(out[i], out);
            continue;
        }
        if (out[i].bytes[V4MessageTypeOffset] != kBathyDataReplyType)
            continue;
        if (const auto reading = takeDataReply(out[i].bytes.data(), out[i].bytes.size())) {
            // The reading follows the reply it came from and precedes its output lines.
            // takeDataReply() returns it by value, so nothing still points into `out` when it
            // grows here.
            out.push_back(itemOf(Processor::DecodedBathyRecord, *reading));
            writeOutputs(*reading, out);
        }
    }
}

void BathymetricProcessor::takeVersionReply(const DecodedItem& item, std::vector<DecodedItem>& out)
{
    // Only a version reply from the awaited node completes the change; replies from other nodes
    // leave it pending.
    if (!m_nodeChangeTo || item.bytes[V4NodeOffset] != *m_nodeChangeTo)
        return;
    // `item` is an element of `out`, so it must not be read after the push_back below, which may
    // move it. The reset makes the change reported once.
    const uint16_t node = *m_nodeChangeTo;
    m_nodeChangeTo.reset();
    const uint8_t bytes[2] = {static_cast<uint8_t>(node), static_cast<uint8_t>(node >> 8)};
    out.push_back({Processor::DecodedNodeChange, std::vector<uint8_t>(bytes, bytes + sizeof(bytes))});
}

void BathymetricProcessor::writeOutputs(const VQF::DuskfinBathyRec& reading, std::vector<DecodedItem>& out) const
{
    if (!m_routing)
        return;
    for (uint32_t i = 0; i < 4; ++i) {
        const BathyOutputEntry& entry = m_routing->entries[i];
        if (entry.enabled == 0)
            continue;
        // The slot index picks the item type, so the third entry goes out as the third output even
        // when the first two are disabled. An entry with an unknown format or mode writes nothing.
        if (auto line = bathyOutputLine(entry.format, entry.mode, reading, m_lastAbsoluteMbar))
            out.push_back({static_cast<Processor::EProcessorDecodedType>(Processor::DecodedDataOutput1 + i),
                           std::move(*line)});
    }
}

void BathymetricProcessor::takeBarometerBytes(const uint8_t* bytes, size_t length, std::vector<DecodedItem>& out)
{
    // A line may arrive in pieces over several calls; m_barometerLine holds the unfinished part
    // until a CR or LF comes.
    for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c != '\n' && c != '\r') {
            // Characters beyond the limit are dropped and counted as refused one by one, which
            // bounds the buffer when no line end comes.
            if (m_barometerLine.size() < kBarometerLineLimit)
                m_barometerLine.push_back(c);
            else
                ++m_counts.refused;
            continue;
        }
        // CR LF ends a line twice; the second character finds the buffer empty and is skipped.
        if (m_barometerLine.empty())
            continue;
        const auto pressure = barometerPressureOf(m_barometerLine);
        m_barometerLine.clear();
        // A refused line leaves the last good pressure in use.
        if (!pressure || *pressure <= 0.0) {
            ++m_counts.refused;
            continue;
        }
        m_lastBarometerMbar = *pressure;
        VQF::BarometerDataRecord sample;
        sample.pressureMbar = *pressure;
        ++m_counts.items;
        out.push_back(itemOf(Processor::DecodedBarometerRecord, sample));
    }
}

double BathymetricProcessor::atmosphericMbar() const
{
    // Until the first good sample arrives, the configured pressure is used even with the barometer
    // enabled.
    if (m_config.useAutoBaro && m_barometer.enabled && m_lastBarometerMbar)
        return *m_lastBarometerMbar;
    return static_cast<double>(m_config.atmosphericPressureMbar);
}

std::optional<VQF::DuskfinBathyRec> BathymetricProcessor::takeDataReply(const uint8_t* packet, size_t length)
{
    if (!packet || length <= kBathyReplyMark)
        return std::nullopt;
    const uint8_t mark = packet[kBathyReplyMark];
    // Mark and length must agree, since the fields below are read at fixed offsets without length
    // checks of their own.
    if (!((mark == kBathyV3Mark && length == kBathyV3ReplySize) ||
          (mark == kBathyV7Mark && length == kBathyV7ReplySize))) {
        SYS_LOG(debug) << "Bathymetric data reply of " << length << " bytes with mark " << int(mark) << " dropped";
        ++m_counts.refused;
        return std::nullopt;
    }
    const uint8_t flags = packet[kBathyReplyFlags];
    uint32_t sensorTime = 0;
    std::memcpy(&sensorTime, packet + kBathyReplyTime, sizeof(sensorTime));
    const double absoluteMbar = doubleAt(packet, kBathyReplyPressure);
    const double temperature = doubleAt(packet, kBathyReplyTemperature);
    const double conductivity = doubleAt(packet, kBathyReplyConductivity);
    const double altitude = doubleAt(packet, kBathyReplyAltitude);
    if (!finite(absoluteMbar) || !finite(temperature) || !finite(conductivity) || !finite(altitude)) {
        ++m_counts.refused;
        return std::nullopt;
    }
    const bool hasCt = (flags & kBathyReplyHasCt) != 0;
    // Kept for writeOutputs(), which needs the absolute pressure while the reading holds only
    // values derived from it. It is set after the finite check, so a refused NaN does not replace
    // it.
    m_lastAbsoluteMbar = absoluteMbar;

    VQF::DuskfinBathyRec reading;
    reading.nodeId = packet[V4NodeOffset];
    const double atmospheric = atmosphericMbar();
    // Below atmospheric pressure the gauge value is held at 0, which also keeps the profile row
    // from going negative. For example, 2013.25 mbar absolute under 1013.25 gives 1000 mbar, 10
    // dbar and about 14.5 psi.
    const double gaugeMbar = std::max(0.0, absoluteMbar - atmospheric);
    const double gaugeDbar = gaugeMbar * kDbarPerMbar;
    const double pressurePsi = gaugeMbar * kPsiPerMbar;

    reading.temperatureC = temperature;
    reading.conductivityMsCm = hasCt ? conductivity : 0.0;
    reading.salinityPpt = hasCt ? seawater::salinityPss78(conductivity, temperature, gaugeDbar) : 0.0;
    // The division turns kg/m3 into the g/cm3 used by the record and the settings.
    const double computedDensity =
        hasCt ? seawater::densityEos80Surface(reading.salinityPpt, temperature) / 1000.0 : 0.0;
    reading.densityGcm3 = m_config.useAutoDensity ? computedDensity : static_cast<double>(m_config.density);
    // Automatic density without conductivity leaves the reading's density at 0. Depth then uses
    // the configured density, while the reading itself stays marked as having none.
    const double densityForDepth = reading.densityGcm3 > 0.0 ? reading.densityGcm3 : m_config.density;
    if (m_config.applyUnescoDepth) {
        reading.depthM = seawater::unescoDepthM(gaugeDbar, m_config.latitudeDeg);
    } else {
        const double gravity = m_config.localGravity > 0.0 ? m_config.localGravity : kStandardGravity;
        // The factors bring mbar to pascals and g/cm3 to kg/m3: 1000 mbar at density 1.025 and
        // standard gravity gives about 9.95 m.
        reading.depthM = densityForDepth > 0.0 ? gaugeMbar * 100.0 / (densityForDepth * 1000.0 * gravity) : 0.0;
    }
    // Needs the salinity and depth worked out above, so it has to come after them.
    reading.localSosMs = m_config.useAutoVos && hasCt
                             ? seawater::mackenzieSoundVelocity(temperature, reading.salinityPpt, reading.depthM)
                             : m_config.manualVos;
    reading.altitudeM = altitude;
    reading.barometricPressureMbar = atmospheric;
    reading.depthValid = 1;
    reading.altitudeValid = (flags & kBathyReplyHasAltitude) ? 1 : 0;
    reading.conductivityValid = hasCt ? 1 : 0;
    reading.salinityValid = hasCt ? 1 : 0;
    // A density or sound velocity set by hand is valid even when the reply carries no
    // conductivity.
    reading.densityValid = (hasCt || !m_config.useAutoDensity) ? 1 : 0;
    reading.sosValid = (hasCt || !m_config.useAutoVos) ? 1 : 0;
    // The time is either the host's clock on arrival or the sensor's own counter folded into one
    // day.
    reading.timeOfDayMs = m_config.applySurfaceTime ? m_timeOfDayMs() : sensorTime % 86400000u;

    // Finite inputs can still overflow the formulas (a temperature of 1e100
    // degrees); such a reading is refused before it reaches the profile.
    if (!finiteValues(reading)) {
        SYS_LOG(debug) << "Bathymetric reading refused: its derived values are not finite";
        ++m_counts.refused;
        return std::nullopt;
    }
    // A pressure beyond the table (or too large for an int) fills its last row.
    const int row = pressurePsi < BathyProfile::kRows - 1 ? static_cast<int>(std::floor(pressurePsi))
                                                          : BathyProfile::kRows - 1;
    // One row stands for one whole psi of gauge pressure, so 14.5 psi belongs to row 14.
    reading.profileProgressPsi = row;
    // Density 0 marks an empty row in the profile, so a reading without a density must not be
    // stored there.
    if (reading.densityGcm3 > 0.0 && !fillProfileRow(row, reading, pressurePsi)) {
        SYS_LOG(debug) << "Bathymetric reading refused: the profile's means would not be finite";
        ++m_counts.refused;
        return std::nullopt;
    }
    // Read after the fill, so the means include this reading. A 0 means the row has no mean yet,
    // and the local value takes its place.
    reading.meanSosMs = m_profile->at(BathyProfile::MeanSos, row);
    reading.meanDensityGcm3 = m_profile->at(BathyProfile::MeanDensity, row);
    if (reading.meanSosMs == 0.0)
        reading.meanSosMs = reading.localSosMs;
    if (reading.meanDensityGcm3 == 0.0)
        reading.meanDensityGcm3 = reading.densityGcm3;
    ++m_counts.items;
    return reading;
}

bool BathymetricProcessor::fillProfileRow(int row, const VQF::DuskfinBathyRec& reading, double pressurePsi)
{
    BathyProfile& p = *m_profile;
    // Rows skipped by a fast descent take this reading, so the profile stays contiguous.
    int from = row;
    // With rows 0 to 10 filled, a reading at row 14 starts at 11 and fills four rows. If row 13 is
    // already filled, only row 14 is written.
    while (from > 0 && p.at(BathyProfile::LocalDensity, from - 1) == 0.0)
        --from;
    // The means are running sums: a reading that would overflow them leaves the profile as it was.
    double densityTotal = 0.0;
    double sosTotal = 0.0;
    for (int r = 0; r < from; ++r) {
        densityTotal += p.at(BathyProfile::LocalDensity, r);
        sosTotal += p.at(BathyProfile::LocalSos, r);
    }
    // The reading counts once for each row it will fill. Working out the totals before the first
    // write is what allows a refusal without undoing anything.
    densityTotal += reading.densityGcm3 * (row - from + 1);
    sosTotal += reading.localSosMs * (row - from + 1);
    if (!finite(densityTotal) || !finite(sosTotal))
        return false;
    for (int r = from; r <= row; ++r) {
        p.at(BathyProfile::LocalDensity, r) = reading.densityGcm3;
        // Skipped rows take their own index as pressure; only the last row has the measured one.
        p.at(BathyProfile::PressurePsi, r) = r == row ? pressurePsi : r;
        p.at(BathyProfile::Temperature, r) = reading.temperatureC;
        p.at(BathyProfile::Salinity, r) = reading.salinityPpt;
        p.at(BathyProfile::LocalSos, r) = reading.localSosMs;
    }
    double densitySum = 0.0;
    double sosSum = 0.0;
    for (int r = 0; r <= row; ++r) {
        densitySum += p.at(BathyProfile::LocalDensity, r);
        sosSum += p.at(BathyProfile::LocalSos, r);
        // Rows before `from` only feed the sums and keep their own means. In the example of 9.95 m
        // at 14.5 psi, a skipped row 11 gets a depth of about 7.55 m.
        if (r >= from) {
            p.at(BathyProfile::MeanDensity, r) = densitySum / (r + 1);
            p.at(BathyProfile::MeanSos, r) = sosSum / (r + 1);
            // The row's depth is the reading's; rows it skipped share it in proportion to their pressure.
            p.at(BathyProfile::Depth, r) =
                r == row || pressurePsi <= 0.0 ? reading.depthM : reading.depthM * r / pressurePsi;
        }
    }
    return true;
}

uint32_t BathymetricProcessor::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    if (!record || size != sizeof(PointerConfig))
        return V4PacketProcessor::configure(size, record, out);
    PointerConfig request;
    std::memcpy(&request, record, sizeof(request));
    // May be null: clearing and querying the profile need no payload, and the cases that read one
    // test it first.
    const auto* data = static_cast<const uint8_t*>(request.pointer);
    switch (request.header.kind) {
    case BathyRequestConfig:
        if (!data || request.header.size != sizeof(Processor::BathyConfig))
            return ErrBadArgument;
        // The whole configuration is replaced at once and applies from the next reading; rows
        // already in the profile are not worked out again.
        std::memcpy(&m_config, data, sizeof(m_config));
        return Ok;
    case BathyRequestBarometer:
        if (!data || request.header.size != sizeof(Processor::BarometerConfig))
            return ErrBadArgument;
        std::memcpy(&m_barometer, data, sizeof(m_barometer));
        return Ok;
    case BathyRequestClearProfile:
        *m_profile = BathyProfile();
        return Ok;
    case BathyRequestLoadProfile: {
        if (!data)
            return ErrBadArgument;
        // Loaded into a separate object, so that a refused profile leaves the current one in
        // place.
        auto loaded = std::make_unique<BathyProfile>();
        std::memcpy(loaded.get(), data, sizeof(BathyProfile));
        // A profile that is no numbers would make every later reading's means none.
        if (!std::all_of(std::begin(loaded->values), std::end(loaded->values), finite))
            return ErrBadArgument;
        m_profile = std::move(loaded);
        return Ok;
    }
    case BathyRequestQueryProfile: {
        // The item holds a copy of the profile as it is now; later readings do not change it.
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_profile.get());
        out.push_back({Processor::DecodedBathyProfile, std::vector<uint8_t>(bytes, bytes + sizeof(BathyProfile))});
        return Ok;
    }
    case BathyRequestRouting: {
        BathyOutputRouting routing;
        if (!data || request.header.size != sizeof(routing))
            return ErrBadArgument;
        std::memcpy(&routing, data, sizeof(routing));
        // The routing also states its own size, which must agree with the header before it
        // replaces the old one.
        if (routing.size != sizeof(routing))
            return ErrBadArgument;
        m_routing = routing;
        return Ok;
    }
    case BathyRequestNodeChange: {
        if (!data || request.header.size < sizeof(uint16_t))
            return ErrBadArgument;
        const uint8_t payload[2] = {data[0], data[1]};
        // The new number comes low byte first, so bytes 7 and 0 mean node 7. It is only remembered
        // here: the packet goes to the node named in the header, and the change is reported by
        // takeVersionReply() once the new node answers.
        m_nodeChangeTo = static_cast<uint16_t>(data[0] | data[1] << 8);
        out.push_back({Processor::DecodedPortWrite, framedPacket(request.header.node, BathyRequestNodeChange,
                                                                 payload, sizeof(payload))});
        return Ok;
    }
    default:
        return V4PacketProcessor::configure(size, record, out);
    }
}

} // namespace echowright
