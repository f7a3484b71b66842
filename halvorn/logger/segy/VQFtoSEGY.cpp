#include "logger/segy/VQFtoSEGY.h"

#include "logger/segy/PositionOffsets.h"
#include "logger/segy/ProfilerScan.h"
#include "logger/segy/SegyFormat.h"
#include "logger/segy/SegyLogRecords.h"
#include "logger/segy/SegyTraceWriter.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"
#include "vqf/SensorDataRecords.h"

#include <logger/Log.h>

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr long long kMaxSegySamples = 32767;
constexpr long long kMaxSegyInterval = 32767;   // microseconds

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
    const int fd = file.handle();
    std::vector<std::uint8_t> headers;
    const auto text = segy::textualHeader();
    const auto binary = segy::binaryHeader(si, n);
    headers.insert(headers.end(), text.begin(), text.end());
    headers.insert(headers.end(), binary.begin(), binary.end());
    segy::TraceShape shape;
    shape.samples = count;
    shape.sampleInterval = si;
    shape.fixedRange = m_fixedRangeOutput;
    shape.commonIntervalMicroseconds = scanned.sampleInterval;
    // The file's length is known: setting it first spares the file system growing it write by write.
    const std::size_t length = headers.size() + scanned.traces.size() * (240 + 2 * count);
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    bool written = ::ftruncate(fd, static_cast<off_t>(length)) == 0 &&
                   ::pwrite(fd, headers.data(), headers.size(), 0) == static_cast<ssize_t>(headers.size()) &&
                   segy::writeTraces(fd, headers.size(), scanned.traces, shape, threads);
    written = written && file.error() == QFileDevice::NoError;
    file.close();
    if (!written) {
        emit complete(-1, QStringLiteral("Unable to write output file '") + outputFile + QStringLiteral("'\n"));
        return;
    }
    emit complete(0, QString());
}
