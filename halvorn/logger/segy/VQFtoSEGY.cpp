#include "logger/segy/VQFtoSEGY.h"

#include "logger/segy/PositionOffsets.h"
#include "logger/segy/ProfilerScan.h"
#include "logger/segy/SegyFormat.h"
#include "logger/segy/SegyLogRecords.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"
#include "vqf/SensorDataRecords.h"

#include <logger/Log.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr long long kMaxSegySamples = 32767;
constexpr long long kMaxSegyInterval = 32767;   // microseconds

void putBigEndian16(char* at, std::int16_t value)
{
    at[0] = static_cast<char>(static_cast<std::uint16_t>(value) >> 8);
    at[1] = static_cast<char>(value & 0xFF);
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
    const segy::ProfilerSettings settings = segy::loadProfilerSettings(configurationFile);
    void* reader = nullptr;
    // The single-file reader leaves a running replay's reader alone.
    if (VQF::CreateSingleFileLogReader(&reader, logFile.c_str()) != VQF::kOk || !reader) {
        emit complete(-1, QStringLiteral("Unable to read log file '") + logName + QStringLiteral("'\n"));
        return;
    }
    segy::LogRecordScanner scanner(settings);
    VQF::VqfRecord record;
    while (VQF::GetNextRecord(reader, record) == VQF::kOk && record.header()) {
        const std::uint8_t type = record.header()->type;
        if (type != VQF::kTypeV4Reply && type != VQF::kTypeV4ReplyAlt99)
            continue;
        const auto* reply = static_cast<const VQF::GLogV4ReplyMessage*>(record.record);
        const std::vector<std::uint8_t>& data = reply->data.payload;
        scanner.take(type == VQF::kTypeV4Reply, reply->header.nodeId, reply->data.payloadKind, data.data(), data.size(),
                     reply->header.time);
    }
    VQF::CloseLogFileHandler(reader);
    const segy::Scanned& scanned = scanner.result();
    if (scanned.shortScans > 0)
        SYS_LOG(warning) << scanned.shortScans << " scans in '" << logName.toStdString()
                         << "' claim more sample bytes than were recorded; they are left out";
    if (scanned.traces.empty()) {
        emit complete(-1, QStringLiteral("No sub-bottom profiler data found in '") + logName + QStringLiteral("'\n"));
        return;
    }
    long long samples = static_cast<long long>(scanned.mostSamples);
    if (m_fixedRangeOutput)
        samples = segy::roundHalfEven(scanned.maxBinsPerMetre * scanned.maxRange);
    // The file gives the count in 16 bits: a larger count would be written as
    // another one and every trace read back misaligned, so it is refused.
    if (samples > kMaxSegySamples) {
        emit complete(-1, QStringLiteral("Too many samples per trace (%1) for SEG-Y in '%2': at most %3 can be written\n")
                              .arg(samples)
                              .arg(logName)
                              .arg(kMaxSegySamples));
        return;
    }
    // The interval has 16 bits too: the head's longest (65535 x 640 ns, twice
    // that as return time) does not fit, and is refused the same way.
    const double interval = scanned.sampleInterval * (m_sampleIntervalAsReturnTime ? 2.0 : 1.0);
    const long long roundedInterval = segy::roundHalfEven(interval);
    if (roundedInterval > kMaxSegyInterval) {
        emit complete(-1, QStringLiteral("Sample interval (%1 us) too long for SEG-Y in '%2': at most %3 us can be written\n")
                              .arg(roundedInterval)
                              .arg(logName)
                              .arg(kMaxSegyInterval));
        return;
    }
    const auto si = static_cast<std::int16_t>(std::max(roundedInterval, 0LL));
    if (scanned.unplacedTraces > 0)
        SYS_LOG(warning) << "'" << logName.toStdString() << "' holds no position for the profiler; its "
                         << scanned.unplacedTraces << " traces are written at latitude and longitude 0";
    const auto n = static_cast<std::int16_t>(std::max(samples, 0LL));
    const std::size_t count = static_cast<std::uint16_t>(n);
    SYS_LOG(debug) << "Max range=" << scanned.maxRange << ", Max bins /m=" << scanned.maxBinsPerMetre
                   << ", NSamp=" << n << ", Sample interval=" << scanned.sampleInterval;

    QFile file(outputFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit complete(-1, QStringLiteral("Unable to open output file '") + outputFile + QStringLiteral("'\n"));
        return;
    }
    // Written in large blocks: a write per trace header and per trace body
    // costs more in the file layer than converting the samples does.
    constexpr std::size_t kBlockBytes = 4u << 20;
    std::vector<char> block;
    block.reserve(kBlockBytes + 2 * count + 512);
    const auto put = [&block](const void* bytes, std::size_t size) {
        const auto* from = static_cast<const char*>(bytes);
        block.insert(block.end(), from, from + size);
    };
    const auto flush = [&file, &block] {
        if (!block.empty())
            file.write(block.data(), static_cast<qint64>(block.size()));
        block.clear();
    };
    const auto text = segy::textualHeader();
    put(text.data(), text.size());
    const auto binary = segy::binaryHeader(si, n);
    put(binary.data(), binary.size());
    std::int32_t index = 0;
    std::array<std::int16_t, 256> levels{};
    int levelsFor = -1;   // (span << 8) | low of the table in `levels`
    segy::LocalClock clock;
    for (const segy::Trace& trace : scanned.traces) {
        segy::TraceFields fields;
        fields.index = index++;
        fields.latitude = trace.position.latitude;
        fields.longitude = trace.position.longitude;
        fields.time = trace.time;
        // Each trace states what it holds: the written count at the common interval.
        fields.samples = n;
        fields.sampleInterval = si;
        const auto header = segy::traceHeader(fields, clock);
        put(header.data(), header.size());
        const segy::ProfilerScan& scan = trace.scan;
        const int key = (scan.span << 8) | scan.low;
        if (key != levelsFor) {
            levels = segy::sampleLevels(scan.span, scan.low);
            levelsFor = key;
        }
        const std::size_t bodyAt = block.size();
        block.resize(bodyAt + 2 * count);
        char* body = block.data() + bodyAt;
        for (std::size_t k = 0; k < count; ++k) {
            std::size_t p = k;
            if (m_fixedRangeOutput) {
                const double tau = static_cast<double>(k) * scanned.sampleInterval;
                p = scan.intervalMicroseconds > 0.0 ? static_cast<std::size_t>(tau / scan.intervalMicroseconds)
                                                    : scan.samples.size();
            }
            const std::int16_t value = p < scan.samples.size() ? levels[scan.samples[p]] : 0;
            putBigEndian16(body + 2 * k, value);
        }
        if (block.size() >= kBlockBytes)
            flush();
    }
    flush();
    const bool written = file.error() == QFileDevice::NoError;
    file.close();
    if (!written) {
        emit complete(-1, QStringLiteral("Unable to write output file '") + outputFile + QStringLiteral("'\n"));
        return;
    }
    emit complete(0, QString());
}
