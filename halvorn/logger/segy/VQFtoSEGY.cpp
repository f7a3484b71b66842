#include "logger/segy/VQFtoSEGY.h"

#include "logger/segy/PositionOffsets.h"

#include "logger/segy/ProfilerScan.h"
#include "logger/segy/SegyFormat.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"
#include "vqf/SensorDataRecords.h"

#include <logger/Log.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QFile>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kProfilerType = 25;
constexpr std::uint16_t kHighestProfilerNode = 19;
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
constexpr std::size_t kNavBytes = 199;

// What the export reads of the profiler's recorded settings.
struct ProfilerSettings {
    int positionReference = 0;
    double fixedLatitude = 0.0;
    double fixedLongitude = 0.0;
    std::string gpsSource;
    int modemSource = -1;
    segy::GridOffsets offsets;
};

using Position = segy::GeoPosition;

struct Trace {
    segy::ProfilerScan scan;
    double time = 0.0;
    Position position;
};

// The first value of a key anywhere below a node.
boost::optional<std::string> findValue(const boost::property_tree::ptree& node, const std::string& key)
{
    for (const auto& [name, child] : node) {
        if (name == key)
            return child.get_value<std::string>();
        if (auto found = findValue(child, key))
            return found;
    }
    return boost::none;
}

ProfilerSettings loadProfilerSettings(const std::string& configurationFile)
{
    ProfilerSettings settings;
    boost::property_tree::ptree tree;
    try {
        boost::property_tree::read_xml(configurationFile, tree);
    } catch (const std::exception&) {
        return settings;   // the defaults
    }
    const auto log = tree.get_child_optional("halvornLog");
    if (!log)
        return settings;
    const boost::property_tree::ptree* node = &*log;
    if (const auto gui = node->get_child_optional("GuiCurrentSettings"))
        node = &*gui;
    if (const auto devices = node->get_child_optional("devices"))
        node = &*devices;
    for (const auto& [name, device] : *node) {
        if (name != "device" || device.get("type", 0) != kProfilerType)
            continue;
        const auto number = [&](const char* key, double fallback) {
            const auto text = findValue(device, key);
            try {
                return text ? std::stod(*text) : fallback;
            } catch (const std::exception&) {
                return fallback;
            }
        };
        settings.positionReference = static_cast<int>(number("position_reference", 0));
        settings.fixedLatitude = number("fixedLatDegrees", 0.0);
        settings.fixedLongitude = number("fixedLonDegrees", 0.0);
        settings.gpsSource = findValue(device, "gps_source").value_or(std::string());
        settings.modemSource = static_cast<int>(number("modem_source", -1));
        settings.offsets = {number("x_offset", 0.0), number("y_offset", 0.0), number("z_offset", 0.0)};
        break;
    }
    return settings;
}

double readDouble(const std::uint8_t* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

struct Scanned {
    std::vector<Trace> traces;
    std::size_t mostSamples = 0;
    double maxRange = 0.0;
    double maxBinsPerMetre = 0.0;
    double sampleInterval = 0.0;
};

Scanned scanTraces(void* reader, const ProfilerSettings& settings)
{
    Scanned result;
    Position current;
    if (settings.positionReference == 1)
        current = segy::applyPositionOffsets({settings.fixedLatitude, settings.fixedLongitude, 0.0}, settings.offsets);
    VQF::VqfRecord record;
    while (VQF::GetNextRecord(reader, record) == VQF::kOk && record.header()) {
        const std::uint8_t type = record.header()->type;
        if (type != VQF::kTypeV4Reply && type != VQF::kTypeV4ReplyAlt99)
            continue;
        const auto* reply = static_cast<const VQF::GLogV4ReplyMessage*>(record.record);
        const std::vector<std::uint8_t>& data = reply->data.payload;
        if (type == VQF::kTypeV4Reply) {
            if (reply->header.nodeId > kHighestProfilerNode || reply->data.payloadKind != kScanDataKind)
                continue;
            auto scan = segy::readProfilerScan(data.data(), data.size());
            if (!scan)
                continue;
            const double a = static_cast<double>(scan->samples.size());
            const double r = scan->rangeMetres;
            result.mostSamples = std::max(result.mostSamples, scan->samples.size());
            if (result.sampleInterval == 0.0)
                result.sampleInterval = scan->intervalMicroseconds;
            result.maxRange = std::max(result.maxRange, r);
            if (r > 0.0 && a / r > result.maxBinsPerMetre) {
                result.maxBinsPerMetre = a / r;
                result.sampleInterval = scan->intervalMicroseconds;
            }
            result.traces.push_back({std::move(*scan), reply->header.time, current});
        } else if (reply->data.payloadKind == kGpsKind && data.size() >= sizeof(VQF::GpsDataRecord)) {
            std::string source(reinterpret_cast<const char*>(data.data() + kGpsSourceAt),
                               strnlen(reinterpret_cast<const char*>(data.data() + kGpsSourceAt), kGpsSourceBytes));
            if (source.empty())
                source = "GPS";
            if (source == settings.gpsSource)
                current = segy::applyPositionOffsets(
                    {readDouble(data.data()), readDouble(data.data() + 8), readDouble(data.data() + kGpsHeightAt)},
                    settings.offsets);
        } else if (reply->data.payloadKind == kNavigationKind && data.size() >= kNavBytes) {
            const bool navSource = settings.gpsSource == "ZephalNav" || settings.gpsSource == "ZephalNav 200";
            std::uint16_t unit = 0;
            std::memcpy(&unit, data.data() + kNavUnitAt, sizeof unit);
            const double longitude = readDouble(data.data() + kNavLongitudeAt);
            const double latitude = readDouble(data.data() + kNavLatitudeAt);
            if (navSource && unit == settings.modemSource && !(longitude == 0.0 && latitude == 0.0))
                current = segy::applyPositionOffsets({latitude, longitude, readDouble(data.data() + kNavHeightAt)},
                                                     settings.offsets);
        }
    }
    return result;
}

void writeBigEndian16(QFile& file, std::int16_t value)
{
    const char bytes[2] = {static_cast<char>(static_cast<std::uint16_t>(value) >> 8), static_cast<char>(value & 0xFF)};
    file.write(bytes, 2);
}

} // namespace

VQFtoSEGY::VQFtoSEGY(bool sampleIntervalAsReturnTime, bool fixedRangeOutput)
    : m_sampleIntervalAsReturnTime(sampleIntervalAsReturnTime), m_fixedRangeOutput(fixedRangeOutput)
{
}

VQFtoSEGY::~VQFtoSEGY()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void VQFtoSEGY::convertFile(const QString& outputFile, const std::string& logFile,
                            const std::string& configurationFile, const QString& logName)
{
    if (m_thread)
        return;   // one export per object
    m_thread = QThread::create([=] { run(outputFile, logFile, configurationFile, logName); });
    m_thread->start();
}

void VQFtoSEGY::run(const QString& outputFile, const std::string& logFile, const std::string& configurationFile,
                    const QString& logName)
{
    const ProfilerSettings settings = loadProfilerSettings(configurationFile);
    void* reader = nullptr;
    // The single-file reader leaves a running replay's reader alone.
    if (VQF::CreateSingleFileLogReader(&reader, logFile.c_str()) != VQF::kOk || !reader) {
        emit complete(-1, QStringLiteral("Unable to read log file '") + logName + QStringLiteral("'\n"));
        return;
    }
    const Scanned scanned = scanTraces(reader, settings);
    VQF::CloseLogFileHandler(reader);
    if (scanned.traces.empty()) {
        emit complete(-1, QStringLiteral("No sub-bottom profiler data found in '") + logName + QStringLiteral("'\n"));
        return;
    }
    long long samples = static_cast<long long>(scanned.mostSamples);
    if (m_fixedRangeOutput)
        samples = segy::roundHalfEven(scanned.maxBinsPerMetre * scanned.maxRange);
    const auto n = static_cast<std::int16_t>(samples);
    const std::size_t count = static_cast<std::uint16_t>(n);
    SYS_LOG(debug) << "Max range=" << scanned.maxRange << ", Max bins /m=" << scanned.maxBinsPerMetre
                   << ", NSamp=" << n << ", Sample interval=" << scanned.sampleInterval;

    QFile file(outputFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit complete(-1, QStringLiteral("Unable to open output file '") + outputFile + QStringLiteral("'\n"));
        return;
    }
    const double interval = scanned.sampleInterval * (m_sampleIntervalAsReturnTime ? 2.0 : 1.0);
    const auto si = static_cast<std::int16_t>(segy::roundHalfEven(interval));
    const auto text = segy::textualHeader();
    file.write(reinterpret_cast<const char*>(text.data()), text.size());
    const auto binary = segy::binaryHeader(si, n);
    file.write(reinterpret_cast<const char*>(binary.data()), binary.size());
    std::int32_t index = 0;
    for (const Trace& trace : scanned.traces) {
        segy::TraceFields fields;
        fields.index = index++;
        fields.latitude = trace.position.latitude;
        fields.longitude = trace.position.longitude;
        fields.time = trace.time;
        // Each trace states what it holds: the written count at the common interval.
        fields.samples = n;
        fields.sampleInterval = si;
        const auto header = segy::traceHeader(fields);
        file.write(reinterpret_cast<const char*>(header.data()), header.size());
        const segy::ProfilerScan& scan = trace.scan;
        for (std::size_t k = 0; k < count; ++k) {
            std::size_t p = k;
            if (m_fixedRangeOutput) {
                const double tau = static_cast<double>(k) * scanned.sampleInterval;
                p = scan.intervalMicroseconds > 0.0 ? static_cast<std::size_t>(tau / scan.intervalMicroseconds)
                                                    : scan.samples.size();
            }
            const std::int16_t value =
                p < scan.samples.size() ? segy::convertSample(scan.samples[p], scan.span, scan.low) : 0;
            writeBigEndian16(file, value);
        }
    }
    const bool written = file.error() == QFileDevice::NoError;
    file.close();
    if (!written) {
        emit complete(-1, QStringLiteral("Unable to write output file '") + outputFile + QStringLiteral("'\n"));
        return;
    }
    emit complete(0, QString());
}
