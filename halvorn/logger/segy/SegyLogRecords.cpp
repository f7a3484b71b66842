/*
 * Reads the profiler's settings from a configuration's XML, then goes through log records one at a
 * time to pick out its scans and follow its position. take returns a scan when the record holds a
 * usable one; position records return nothing but update m_current through place. Along the way
 * m_result gathers the counts, largest range and sample interval over all accepted scans. Records
 * must be given in log order, since the current position and the count of unplaced traces depend
 * on what came before.
 */
#include "logger/segy/SegyLogRecords.h"

#include "charts/geodesy/LatLong.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace segy {

namespace {

constexpr int kProfilerType = 25;
constexpr std::uint16_t kHighestProfilerNode = 19;
constexpr std::uint8_t kScanReplyKind = 2;
constexpr std::size_t kScanKindAt = 5;
// Smallest record whose fields may be read: the last one used, the source name, ends at byte 329.
constexpr std::size_t kGpsRecordBytes = 336;
constexpr std::uint8_t kScanDataKind = 3;
constexpr std::uint8_t kGpsKind = 1;
constexpr std::uint8_t kNavigationKind = 4;
constexpr std::size_t kGpsSourceAt = 313;
constexpr std::size_t kGpsSourceBytes = 16;
constexpr std::size_t kNavUnitAt = 85;
constexpr std::size_t kNavLongitudeAt = 167;
constexpr std::size_t kNavLatitudeAt = 175;
constexpr std::size_t kNavHeightAt = 183;
constexpr std::size_t kGpsHeightAt = 16;
// Likewise for navigation records, where the height ends at byte 191.
constexpr std::size_t kNavBytes = 199;

// The first value of a key anywhere below a node.
boost::optional<std::string> findValue(const boost::property_tree::ptree& node, const std::string& key)
{
    // Depth first in document order, so a match nested in an earlier child comes before a direct
    // child further on. XML attributes are found too, as the parser stores them as child nodes.
    for (const auto& [name, child] : node) {
        if (name == key)
            return child.get_value<std::string>();
        if (auto found = findValue(child, key))
            return found;
    }
    return boost::none;
}

ProfilerSettings settingsOf(const boost::property_tree::ptree& tree)
{
    ProfilerSettings settings;
    const auto log = tree.get_child_optional("halvornLog");
    if (!log)
        return settings;
    // Each level is optional: if one is absent, the search goes on from the node reached so far.
    // The pointers refer into the tree, which must outlive them.
    const boost::property_tree::ptree* node = &*log;
    if (const auto gui = node->get_child_optional("GuiCurrentSettings"))
        node = &*gui;
    if (const auto devices = node->get_child_optional("devices"))
        node = &*devices;
    for (const auto& entry : *node) {
        // Named, not a structured binding: clang before 16 cannot capture one in the lambda below.
        const boost::property_tree::ptree& device = entry.second;
        if (entry.first != "device" || device.get("type", 0) != kProfilerType)
            continue;
        // An id outside 16 bits, such as 70000, leaves deviceId unset, and take then goes by the
        // node range instead.
        if (const auto id = device.get_optional<long>("id"); id && *id >= 0 && *id <= 0xFFFF)
            settings.deviceId = static_cast<std::uint16_t>(*id);
        settings.label = device.get("label", std::string());
        // A missing key and text that is not a number both give the fallback, so one bad entry
        // does not lose the other settings.
        const auto number = [&](const char* key, double fallback) {
            const auto text = findValue(device, key);
            try {
                return text ? std::stod(*text) : fallback;
            } catch (const std::exception&) {
                return fallback;
            }
        };
        settings.positionReference = static_cast<int>(number("position_reference", 0));
        settings.fixedLatitude = number("fixedLatDegrees", settings.fixedLatitude);
        settings.fixedLongitude = number("fixedLonDegrees", settings.fixedLongitude);
        settings.gpsSource = findValue(device, "gps_source").value_or(std::string());
        settings.modemSource = static_cast<int>(number("modem_source", 0));
        settings.offsets = {number("x_offset", 0.0), number("y_offset", 0.0), number("z_offset", 0.0)};
        // Only the first profiler in the list counts.
        break;
    }
    return settings;
}

// Copied rather than cast, because fields such as the one at 167 are not aligned for a double. The
// bytes are taken in the host's own order.
double readDouble(const std::uint8_t* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

ProfilerSettings readProfilerSettings(std::istream& xml)
{
    boost::property_tree::ptree tree;
    try {
        boost::property_tree::read_xml(xml, tree);
    } catch (const std::exception&) {
        // Malformed XML gives the same result as a file that cannot be opened, so callers cannot
        // tell the two apart.
        return {};   // the defaults
    }
    return settingsOf(tree);
}

ProfilerSettings loadProfilerSettings(const std::string& configurationFile)
{
    std::ifstream file(configurationFile);
    if (!file)
        return {};
    return readProfilerSettings(file);
}

LogRecordScanner::LogRecordScanner(const ProfilerSettings& settings) : m_settings(settings)
{
    // A fixed reference chosen before any position was entered holds the
    // unset (91, 181): that is no position, not one to write into every trace.
    if (m_settings.positionReference == 1 && CLatLong(m_settings.fixedLatitude, m_settings.fixedLongitude, 0.0).isValid())
        place(applyPositionOffsets({m_settings.fixedLatitude, m_settings.fixedLongitude, 0.0}, m_settings.offsets));
}

// A profiler log usually opens with a few scans before the first fix is
// logged; the first fix is the nearest known position for them, where (0, 0)
// would put them off the Gulf of Guinea.
void LogRecordScanner::place(const GeoPosition& position)
{
    m_current = position;
    // Only the first position clears the count, and take stops counting once m_placed is set. A
    // count above zero at the end therefore means that no position was found at all.
    if (!m_placed) {
        m_result.unplacedTraces = 0;
        m_placed = true;
    }
}

std::optional<ProfilerScan> LogRecordScanner::take(bool deviceReply, std::uint16_t node, std::uint8_t kind,
                                                   const std::uint8_t* data, std::size_t size)
{
    if (deviceReply) {
        if (kind != kScanDataKind)
            return std::nullopt;
        // With a known device id only that node passes; without one, nodes 0 to 19 do.
        if (m_settings.deviceId ? node != *m_settings.deviceId : node > kHighestProfilerNode) {
            ++m_result.otherDevicesScans;
            return std::nullopt;
        }
        auto scan = readProfilerScan(data, size);
        if (!scan) {
            // Counts only replies that are scans with a full header but too few sample bytes;
            // anything else unreadable is passed over uncounted.
            if (size >= kScanHeaderBytes && data[kScanKindAt] == kScanReplyKind)
                ++m_result.shortScans;
            return std::nullopt;
        }
        const double a = static_cast<double>(scan->count);
        const double r = scan->rangeMetres;
        m_result.mostSamples = std::max(m_result.mostSamples, scan->count);
        // A starting value from the first scan, so that an interval is known even if every range
        // is 0 and the density test below never applies.
        if (m_result.sampleInterval == 0.0)
            m_result.sampleInterval = scan->intervalMicroseconds;
        m_result.maxRange = std::max(m_result.maxRange, r);
        // The interval follows the scan with the most samples per metre: 1000 samples over 50 m
        // give 20, and a later 1000 over 25 m give 40 and replace it. The test for r also prevents
        // a division by zero.
        if (r > 0.0 && a / r > m_result.maxBinsPerMetre) {
            m_result.maxBinsPerMetre = a / r;
            m_result.sampleInterval = scan->intervalMicroseconds;
        }
        ++m_result.traces;
        if (!m_placed)
            ++m_result.unplacedTraces;
        return scan;
    }
    if (kind == kGpsKind && size >= kGpsRecordBytes) {
        // The name may fill all 16 bytes without a terminator, so its length is bounded by the
        // field.
        std::string source(reinterpret_cast<const char*>(data + kGpsSourceAt),
                           strnlen(reinterpret_cast<const char*>(data + kGpsSourceAt), kGpsSourceBytes));
        // A record without a source name counts as "GPS". The name compared is thus never empty,
        // and an empty gps_source setting matches no record.
        if (source.empty())
            source = "GPS";
        if (source == m_settings.gpsSource)
            place(applyPositionOffsets({readDouble(data), readDouble(data + 8), readDouble(data + kGpsHeightAt)},
                                       m_settings.offsets));
    } else if (kind == kNavigationKind && size >= kNavBytes) {
        const bool navSource = m_settings.gpsSource == "ZephalNav" || m_settings.gpsSource == "ZephalNav 200";
        std::uint16_t unit = 0;
        std::memcpy(&unit, data + kNavUnitAt, sizeof unit);
        // Longitude comes before latitude in this record, the reverse of the GPS record above.
        const double longitude = readDouble(data + kNavLongitudeAt);
        const double latitude = readDouble(data + kNavLatitudeAt);
        // Both coordinates at exactly 0 mean no fix yet; a single 0, as on the equator, is still
        // accepted. The unit must also match, so that another modem's position is not taken for
        // the profiler's.
        if (navSource && unit == m_settings.modemSource && !(longitude == 0.0 && latitude == 0.0))
            place(applyPositionOffsets({latitude, longitude, readDouble(data + kNavHeightAt)}, m_settings.offsets));
    }
    return std::nullopt;
}

} // namespace segy
