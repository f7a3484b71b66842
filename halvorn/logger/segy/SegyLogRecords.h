#pragma once
// What the SEG-Y export reads of a recorded profiler log: the profiler's
// settings from the log set's configuration, and, record by record, the
// scans with the position current when each was recorded (from the chosen
// GPS fix or navigation unit, moved by the mounting offsets). Every record is
// checked against the bytes it holds before it is read; a scan that claims
// more sample bytes than it carries is left out and counted. The scans are
// not kept: each one taken is handed back to be written while it is read.

#include "logger/segy/PositionOffsets.h"
#include "logger/segy/ProfilerScan.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace segy {

struct ProfilerSettings {
    // The profiler exported, as the configuration lists it: its id (the node
    // its replies are recorded from) and its label. A configuration without
    // the id (an older log set) leaves the scans of any node up to 19 taken.
    std::optional<std::uint16_t> deviceId;
    std::string label;
    int positionReference = 0;
    // The profiler's own unset position until one is entered.
    double fixedLatitude = 91.0;
    double fixedLongitude = 181.0;
    std::string gpsSource;
    int modemSource = 0;   // the profiler's own default unit
    GridOffsets offsets;
};

// The first profiler device (type 25) of the configuration; the defaults when
// the file cannot be read or is no well-formed XML. Only that profiler's
// scans are exported: the scanning sonar speaks the same protocol and its
// scans are recorded with the same data kind.
ProfilerSettings loadProfilerSettings(const std::string& configurationFile);
ProfilerSettings readProfilerSettings(std::istream& xml);

struct Scanned {
    std::size_t traces = 0;        // scans taken
    std::size_t mostSamples = 0;
    double maxRange = 0.0;
    double maxBinsPerMetre = 0.0;
    double sampleInterval = 0.0;   // of the scan with the most samples per metre
    std::size_t shortScans = 0;    // scans left out: fewer sample bytes than counted
    std::size_t otherDevicesScans = 0;   // scans of other devices (a scanning sonar's) left out
    // Scans recorded before the log's first position take that position; with
    // none in the whole log they keep latitude and longitude 0 and are counted here.
    std::size_t unplacedTraces = 0;
};

class LogRecordScanner {
public:
    explicit LogRecordScanner(const ProfilerSettings& settings);
    // One log record: a device reply (else a position record), its node, data
    // kind and bytes. A scan of the profiler's is returned, its levels in
    // `data`; it belongs at position(). A scan of another node is not.
    std::optional<ProfilerScan> take(bool deviceReply, std::uint16_t node, std::uint8_t kind, const std::uint8_t* data,
                                     std::size_t size);
    const Scanned& result() const { return m_result; }
    // Once a position is known; until then position() is latitude and
    // longitude 0, and the scans taken so far belong at the first position.
    bool placed() const { return m_placed; }
    const GeoPosition& position() const { return m_current; }

private:
    ProfilerSettings m_settings;
    void place(const GeoPosition& position);

    GeoPosition m_current;
    bool m_placed = false;
    Scanned m_result;
};

} // namespace segy
