#include "logger/segy/VQFtoSEGY.h"

#include "logger/segy/PositionOffsets.h"
#include "logger/segy/ProfilerScan.h"
#include "logger/segy/SegyFormat.h"
#include "logger/segy/SegyLogRecords.h"
#include "logger/segy/SegyOutputFile.h"
#include "logger/segy/SegyTraceWriter.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"
#include "common/UsableProcessors.h"
#include "vqf/SensorDataRecords.h"

#include <logger/Log.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr long long kMaxSegySamples = 32767;
constexpr long long kMaxSegyInterval = 32767;   // microseconds
constexpr int kMaxMoves = 3;   // of the traces written so far, before the log is read again instead
constexpr std::size_t kFileHeaderBytes = 3200 + 400;

// What every trace of the file shares, from the figures of the scans read so far.
struct Layout {
    long long samples = 0;
    long long interval = 0;   // microseconds, rounded
    double commonInterval = 0.0;
    bool fits() const { return samples <= kMaxSegySamples && interval <= kMaxSegyInterval; }
    segy::TraceShape shape(bool fixedRange) const
    {
        segy::TraceShape shape;
        shape.samples = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::max(samples, 0LL)));
        shape.sampleInterval = static_cast<std::int16_t>(std::max(interval, 0LL));
        shape.fixedRange = fixedRange;
        shape.commonIntervalMicroseconds = fixedRange ? commonInterval : 0.0;
        return shape;
    }
};

Layout layoutOf(const segy::Scanned& scanned, bool returnTime, bool fixedRange)
{
    Layout layout;
    layout.samples = static_cast<long long>(scanned.mostSamples);
    if (fixedRange)
        layout.samples = segy::roundHalfEven(scanned.maxBinsPerMetre * scanned.maxRange);
    layout.interval = segy::roundHalfEven(scanned.sampleInterval * (returnTime ? 2.0 : 1.0));
    layout.commonInterval = scanned.sampleInterval;
    return layout;
}

// The single-file reader leaves a running replay's reader alone; null when the log cannot be opened.
void* openLog(const std::string& logFile)
{
    void* reader = nullptr;
    if (VQF::CreateSingleFileLogReader(&reader, logFile.c_str()) != VQF::kOk)
        return nullptr;
    return reader;
}

// Reads the open log's records in order, and closes it: every scan goes to
// the scanner, and to the writer `writerFor` gives for the figures so far, if
// any; the first position goes to the writer there is then.
void readLog(void* reader, segy::LogRecordScanner& scanner, const std::unique_ptr<segy::TraceWriter>& writer,
             const std::function<segy::TraceWriter*()>& writerFor)
{
    VQF::VqfRecord record;
    while (VQF::GetNextRecord(reader, record) == VQF::kOk && record.header()) {
        const std::uint8_t type = record.header()->type;
        if (type != VQF::kTypeV4Reply && type != VQF::kTypeV4ReplyAlt99)
            continue;
        const auto* reply = static_cast<const VQF::GLogV4ReplyMessage*>(record.record);
        const std::vector<std::uint8_t>& data = reply->data.payload;
        const bool wasPlaced = scanner.placed();
        const std::optional<segy::ProfilerScan> scan =
            scanner.take(type == VQF::kTypeV4Reply, reply->header.nodeId, reply->data.payloadKind, data.data(),
                         data.size());
        if (!wasPlaced && scanner.placed() && writer)
            writer->place(scanner.position(), writer->traces());
        if (scan) {
            // The scan's levels are the reader's bytes: the writer copies them before the next record.
            if (segy::TraceWriter* to = writerFor())
                to->add(*scan, reply->header.time, scanner.position());
        }
    }
    VQF::CloseLogFileHandler(reader);
}

} // namespace

VQFtoSEGY::VQFtoSEGY(bool sampleIntervalAsReturnTime, bool fixedRangeOutput, unsigned writerThreads)
    : m_sampleIntervalAsReturnTime(sampleIntervalAsReturnTime),
      m_fixedRangeOutput(fixedRangeOutput),
      m_writerThreads(writerThreads)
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
    m_outputFile = outputFile;
    m_thread = QThread::create([=] { run(outputFile, logFile, configurationFile, logName); });
    m_thread->start();
}

void VQFtoSEGY::run(const QString& outputFile, const std::string& logFile, const std::string& configurationFile,
                    const QString& logName)
{
    const segy::ProfilerSettings settings = segy::loadProfilerSettings(configurationFile);
    // Three threads converting beside the one reading: the file system takes
    // one write at a time, and more converters only queue for it.
    const unsigned threads =
        m_writerThreads > 0 ? m_writerThreads : std::clamp(rdx::usableProcessors() - 1, 1u, 3u);
    const bool returnTime = m_sampleIntervalAsReturnTime;
    const bool fixedRange = m_fixedRangeOutput;

    // The first reading writes the traces with the first scan's figures for
    // as long as they hold, into a file of the export's own (one that takes
    // the place of a file already there only once the export is whole); a
    // file that must be written in place is opened only once the whole log
    // has been checked. A later scan that only lengthens the traces or changes
    // their interval has those written so far moved to their new places in
    // the file, a few times at most (each move rewrites all of them); any
    // other change leaves the rest to a second reading.
    segy::SegyOutputFile file(outputFile);
    std::unique_ptr<segy::TraceWriter> writer;
    bool guessing = true;
    int moves = 0;
    segy::LogRecordScanner scanner(settings);
    const auto guess = [&]() -> segy::TraceWriter* {
        if (!guessing)
            return nullptr;
        const Layout layout = layoutOf(scanner.result(), returnTime, fixedRange);
        const segy::TraceShape next = layout.shape(fixedRange);
        if (writer && writer->shape() != next) {
            const segy::TraceShape was = writer->shape();
            const std::size_t written = writer->traces();
            const bool moved = moves < kMaxMoves && layout.fits() && segy::canRelayout(was, next) &&
                               writer->finish() && segy::relayoutTraces(file.handle(), kFileHeaderBytes, was, next, written);
            writer.reset();
            if (!moved) {
                guessing = false;   // the rest is only read
                return nullptr;
            }
            ++moves;
            writer = std::make_unique<segy::TraceWriter>(file.handle(), kFileHeaderBytes, next, threads, written);
        } else if (!writer) {
            // Read as well as written: moving the traces reads them back.
            if (!layout.fits() || !file.openNew()) {
                guessing = false;
                return nullptr;
            }
            writer = std::make_unique<segy::TraceWriter>(file.handle(), kFileHeaderBytes, layout.shape(fixedRange),
                                                         threads);
        }
        return writer.get();
    };
    void* reader = openLog(logFile);
    if (!reader) {
        emit complete(-1, QStringLiteral("Unable to read log file '") + logName + QStringLiteral("'\n"));
        return;
    }
    readLog(reader, scanner, writer, guess);
    bool written = writer && writer->finish();
    const auto discard = [&] {
        writer.reset();
        file.discard();
    };

    const segy::Scanned& scanned = scanner.result();
    if (scanned.shortScans > 0) {
        SYS_LOG(warning) << scanned.shortScans << " scans in '" << logName.toStdString()
                         << "' claim more sample bytes than were recorded; they are left out";
    }
    if (scanned.otherDevicesScans > 0) {
        SYS_LOG(info) << scanned.otherDevicesScans << " scans of other devices in '" << logName.toStdString()
                      << "' are left out: only the profiler's are exported"
                      << (settings.deviceId ? " (id " + std::to_string(*settings.deviceId) + ")" : std::string());
    }
    if (scanned.traces == 0) {
        discard();
        emit complete(-1, QStringLiteral("No sub-bottom profiler data found in '") + logName + QStringLiteral("'\n"));
        return;
    }
    const Layout layout = layoutOf(scanned, returnTime, fixedRange);
    // The file gives the count in 16 bits: a larger count would be written as
    // another one and every trace read back misaligned, so it is refused.
    if (layout.samples > kMaxSegySamples) {
        discard();
        // One pass over the pattern, so that a "%1" in the log's name stays text.
        emit complete(-1, QStringLiteral("Too many samples per trace (%1) for SEG-Y in '%2': at most %3 can be written\n")
                              .arg(QString::number(layout.samples), logName, QString::number(kMaxSegySamples)));
        return;
    }
    // The interval has 16 bits too: the head's longest (65535 x 640 ns, twice
    // that as return time) does not fit, and is refused the same way.
    if (layout.interval > kMaxSegyInterval) {
        discard();
        emit complete(-1, QStringLiteral("Sample interval (%1 us) too long for SEG-Y in '%2': at most %3 us can be written\n")
                              .arg(QString::number(layout.interval), logName, QString::number(kMaxSegyInterval)));
        return;
    }
    if (scanned.unplacedTraces > 0) {
        SYS_LOG(warning) << "'" << logName.toStdString() << "' holds no position for the profiler; its "
                         << scanned.unplacedTraces << " traces are written at latitude and longitude 0";
    }
    const segy::TraceShape shape = layout.shape(fixedRange);
    SYS_LOG(debug) << "Max range=" << scanned.maxRange << ", Max bins /m=" << scanned.maxBinsPerMetre
                   << ", NSamp=" << shape.samples << ", Sample interval=" << scanned.sampleInterval;

    const bool guessed = writer && writer->shape() == shape && writer->traces() == scanned.traces;
    int writeError = writer && !written ? writer->error() : 0;

    // Reads the log again and writes every trace with the final figures: into
    // the file open already, else a new one of the export's own or the one at
    // the path, written in place (only that one with inPlace). A file written
    // in place is touched only once the log is open again.
    enum class Again { Written, ReadFailed, OpenFailed, WriteFailed };
    const auto readAgain = [&](bool inPlace) {
        writer.reset();
        if (m_beforeSecondReading)
            m_beforeSecondReading();
        void* again = openLog(logFile);
        if (!again)
            return Again::ReadFailed;
        if (!(inPlace ? file.openInPlace() : (file.isOpen() || file.openNew() || file.openInPlace()))) {
            VQF::CloseLogFileHandler(again);
            return Again::OpenFailed;
        }
        segy::LogRecordScanner rescanned(settings);
        const int fd = file.handle();
        if (::ftruncate(fd, 0) != 0) {
            writeError = errno;
            VQF::CloseLogFileHandler(again);
            return Again::WriteFailed;
        }
        readLog(again, rescanned, writer, [&]() -> segy::TraceWriter* {
            if (!writer)
                writer = std::make_unique<segy::TraceWriter>(fd, kFileHeaderBytes, shape, threads);
            return writer.get();
        });
        if (writer && !writer->finish()) {
            writeError = writer->error();
            return Again::WriteFailed;
        }
        // A log that no longer holds the traces the first reading counted is a failed reading.
        return writer && writer->traces() == scanned.traces ? Again::Written : Again::ReadFailed;
    };
    // A log that cannot be opened again is a failed reading, not a failed write.
    const auto readFailed = [&] {
        discard();
        emit complete(-1, QStringLiteral("Unable to read log file '") + logName + QStringLiteral("'\n"));
    };
    const auto openFailed = [&] {
        emit complete(-1, QStringLiteral("Unable to open output file '") + outputFile + QStringLiteral("'\n"));
    };
    const auto writeHeaders = [&] {
        std::array<std::uint8_t, kFileHeaderBytes> headers;
        const auto text = segy::textualHeader();
        const auto binary = segy::binaryHeader(shape.sampleInterval, static_cast<std::int16_t>(shape.samples));
        std::copy(text.begin(), text.end(), headers.begin());
        std::copy(binary.begin(), binary.end(), headers.begin() + text.size());
        if (::pwrite(file.handle(), headers.data(), headers.size(), 0) == static_cast<ssize_t>(headers.size()))
            return true;
        writeError = errno;
        return false;
    };

    if (!guessed) {
        // Written with figures a later scan changed, or not at all: the log is read again with the final ones.
        const Again again = readAgain(false);
        if (again == Again::ReadFailed)
            return readFailed();
        if (again == Again::OpenFailed)
            return openFailed();
        written = again == Again::Written;
    }
    written = written && writeHeaders();
    // A file that takes the place of one already there needs room beside it:
    // without that room it is written in place, if it fits there.
    if (!written && file.writesBeside() && (writeError == ENOSPC || writeError == EDQUOT)) {
        const std::uint64_t bytes = kFileHeaderBytes + scanned.traces * (segy::kTraceHeaderBytes + 2 * shape.samples);
        discard();
        if (file.fitsInPlace(bytes)) {
            SYS_LOG(info) << "No room beside '" << outputFile.toStdString()
                          << "' for the SEG-Y export: it is written in place";
            const Again again = readAgain(true);
            if (again == Again::ReadFailed)
                return readFailed();
            if (again == Again::OpenFailed)
                return openFailed();
            written = again == Again::Written && writeHeaders();
        }
    }
    writer.reset();
    if (!written)
        discard();
    // Only a whole file takes the place of one already there.
    written = written && file.commit();
    if (!written) {
        emit complete(-1, QStringLiteral("Unable to write output file '") + outputFile + QStringLiteral("'\n"));
        return;
    }
    emit complete(0, QString());
}
