// Time of the SEG-Y export of a recorded profiler log (10,000 scans of 1500
// samples by default, the profiler's id in the log's configuration as the
// window records it) beside, in the same run, reading the same log alone
// through the log reader and `dd` of the log's bytes to /dev/null. Each is
// run a number of rounds and its median printed with the ratios.
// Arguments: [scans] [samples] [rounds] [writer threads, 0 for the export's own choice]
// [a scan given 100 more samples, for a log whose scans change length, -1 for none]
// [1: export over a file already at the path (the previous round's output)].

#include "logger/segy/VQFtoSEGY.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"
#include "vqf/SensorDataRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes a synthetic log into a temporary folder, then times three ways of going through it, and
// passes every record through logRecord. The order matters: one position record and then the scans
// are logged, the writer is closed, the configuration file is written, and only then do the rounds
// open the log. The timing functions return milliseconds, or -1 for a failure, and main stops at
// the first negative value, so none reaches a median. The log and configuration stay the same
// across the rounds, while the output file is removed or written over in each.
void logRecord(void* writer, std::uint8_t type, std::uint16_t node, std::uint8_t kind,
               std::vector<std::uint8_t> payload, double time)
{
    VQF::GLogV4ReplyMessage record;
    record.header.type = type;
    record.header.nodeId = node;
    record.header.time = time;
    record.data.payloadKind = kind;
    record.data.payloadLength = static_cast<std::uint16_t>(payload.size());
    record.data.payload = std::move(payload);
    while (VQF::LogV4Data(writer, record) == VQF::kNotAccepted)
        std::this_thread::yield();
}

// A scan reply as the head sends it: range 20 m, interval 100 x 640 ns, span 100, low 0.
std::vector<std::uint8_t> scan(std::size_t samples, unsigned seed)
{
    // The samples start at byte 39, after the header. Their count is split over bytes 37 and 38,
    // low byte first: 1500 samples give 220 and 5, as 5 * 256 + 220 = 1500.
    std::vector<std::uint8_t> bytes(39 + samples, 0);
    bytes[5] = 2;
    bytes[15] = 200;
    bytes[24] = 100;
    bytes[28] = 100;
    bytes[37] = static_cast<std::uint8_t>(samples);
    bytes[38] = static_cast<std::uint8_t>(samples >> 8);
    // The seed shifts the pattern, so neighbouring scans differ: sample 10 of scan 3 is 70 + 39 =
    // 109.
    for (std::size_t i = 0; i < samples; ++i)
        bytes[39 + i] = static_cast<std::uint8_t>((i * 7 + seed * 13) & 0xFF);
    return bytes;
}

// Takes its own copy, so sorting leaves the caller's rounds in order. An even count gives the
// upper of the two middle values, index 2 of 4. The vector must not be empty, which main ensures
// by refusing fewer than one round.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The time covers opening, reading to the end and closing. The record count starts again at zero
// on each call, so main prints that of the last round.
double readLog(const std::string& path, std::size_t& records)
{
    QElapsedTimer timer;
    timer.start();
    void* reader = nullptr;
    if (VQF::CreateSingleFileLogReader(&reader, path.c_str()) != VQF::kOk || !reader)
        return -1.0;
    VQF::VqfRecord record;
    std::size_t bytes = 0;
    records = 0;
    while (VQF::GetNextRecord(reader, record) == VQF::kOk && record.header()) {
        // The cast relies on this log holding nothing but the V4 replies that logRecord wrote.
        const auto* reply = static_cast<const VQF::GLogV4ReplyMessage*>(record.record);
        bytes += reply->data.payload.size();
        ++records;
    }
    VQF::CloseLogFileHandler(reader);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // A log that gave no payload at all counts as a failure, not as a very fast read.
    return bytes > 0 ? ms : -1.0;
}

// The time includes starting the process. A dd that cannot start, runs past two minutes or exits
// with an error gives -1.
double ddLog(const std::string& path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess dd;
    dd.start(QStringLiteral("dd"), {QStringLiteral("if=") + QString::fromStdString(path), QStringLiteral("of=/dev/null"),
                                    QStringLiteral("bs=1M")});
    if (!dd.waitForFinished(120000) || dd.exitCode() != 0)
        return -1.0;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double exportLog(const std::string& path, const std::string& cfg, const QString& output, unsigned writers, bool over)
{
    // All of this comes before the timer starts, so removing the old output is not counted. When
    // exporting over a file, the first round has no earlier output and puts a small one there;
    // later rounds find the previous export.
    if (!over) {
        QFile::remove(output);
    } else if (!QFile::exists(output)) {
        QFile earlier(output);
        if (!earlier.open(QIODevice::WriteOnly) || earlier.write("an earlier export") <= 0)
            return -1.0;
    }
    QElapsedTimer timer;
    timer.start();
    VQFtoSEGY exporter(false, false, writers);
    QEventLoop loop;
    // Stays non-zero until the exporter reports, so only a reported result of 0 counts as a
    // success.
    int code = -2;
    // With the loop as the context object, the handler runs in this thread even if the signal
    // comes from another one, so code needs no lock.
    QObject::connect(&exporter, &VQFtoSEGY::complete, &loop, [&](int result, QString) {
        code = result;
        loop.quit();
    });
    exporter.convertFile(output, path, cfg, QStringLiteral("bench.vqf"));
    loop.exec();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return code == 0 ? ms : -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::size_t scans = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    const std::size_t samples = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1500;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    const auto writers = static_cast<unsigned>(argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 0);
    const long long longerAt = argc > 5 ? std::atoll(argv[5]) : -1;
    const bool over = argc > 6 && std::atoi(argv[6]) == 1;
    // Text that is not a number parses as 0, so a mistyped scan, sample or round count ends here
    // too.
    if (scans == 0 || samples == 0 || samples > 65535 || rounds <= 0) {
        std::fprintf(stderr, "usage: profiler_export_bench [scans] [samples 1-65535] [rounds] [writer threads] "
                             "[longer scan] [over a file: 1]\n");
        return 2;
    }
    QTemporaryDir folder;
    void* writer = nullptr;
    const char* current = nullptr;
    if (!folder.isValid() ||
        VQF::CreateLogFileWriter(&writer, folder.path().toUtf8().constData(), nullptr, nullptr, 4000, &current) !=
            VQF::kOk) {
        std::fprintf(stderr, "cannot write the log\n");
        return 1;
    }
    // Copied into a string of its own, because the path is still needed after the writer is
    // closed.
    const std::string log = current;
    std::vector<std::uint8_t> gps(sizeof(VQF::GpsDataRecord), 0);
    const double latitude = 57.5, longitude = -5.25;
    // Relies on GpsDataRecord beginning with latitude and then longitude, each an 8-byte double.
    // The rest of the record stays zero.
    std::memcpy(gps.data(), &latitude, 8);
    std::memcpy(gps.data() + 8, &longitude, 8);
    logRecord(writer, VQF::kTypeV4ReplyAlt99, 245, 1, gps, 1600000000.0);
    // Scans follow the position by a tenth of a second and then come ten a second, so scan 9 is
    // stamped one second after it. A longerAt of -1 matches no index; a valid one gives that scan
    // 1600 samples instead of 1500.
    for (std::size_t i = 0; i < scans; ++i)
        logRecord(writer, VQF::kTypeV4Reply, 15, 3,
                  scan(static_cast<long long>(i) == longerAt ? samples + 100 : samples, static_cast<unsigned>(i)),
                  1600000000.1 + i * 0.1);
    VQF::CloseLogFileHandler(writer);
    const std::string cfg = (folder.path() + "/log.cfg").toStdString();
    {
        // The inner scope closes the file, which flushes it before the first export reads it. The
        // id 15 in the text has to match the node id the scans were logged with.
        QFile file(QString::fromStdString(cfg));
        file.open(QIODevice::WriteOnly);
        file.write("<halvornLog><GuiCurrentSettings><devices><device><type>25</type><id>15</id><settings><gps_source>GPS"
                   "</gps_source></settings></device></devices></GuiCurrentSettings></halvornLog>");
    }
    const QString output = folder.path() + "/bench.sgy";
    std::vector<double> reads, dds, exports;
    std::size_t records = 0;
    for (int r = 0; r < rounds; ++r) {
        // Running all three in every round spreads a drift in the machine's load over them,
        // instead of putting it on one.
        reads.push_back(readLog(log, records));
        dds.push_back(ddLog(log));
        exports.push_back(exportLog(log, cfg, output, writers, over));
        if (reads.back() < 0 || dds.back() < 0 || exports.back() < 0) {
            std::fprintf(stderr, "round %d failed (read %.1f, dd %.1f, export %.1f)\n", r, reads.back(), dds.back(),
                         exports.back());
            return 1;
        }
    }
    const double read = median(reads), copy = median(dds), out = median(exports);
    std::printf("log %lld bytes, %zu records; SEG-Y %lld bytes%s; %d rounds\n",
                static_cast<long long>(QFileInfo(QString::fromStdString(log)).size()), records,
                static_cast<long long>(QFileInfo(output).size()), over ? " over a file already there" : "", rounds);
    std::printf("reader alone  %9.2f ms (median)\n", read);
    std::printf("dd            %9.2f ms (median)\n", copy);
    std::printf("export        %9.2f ms (median)\n", out);
    // The ratios are of speed, so times are divided the other way round: a reader at 50 ms and an
    // export at 100 ms give 0.50, just on the goal. Missing the goal does not change the exit
    // code.
    std::printf("speed export / reader %.2f (goal >= 0.5), export / dd %.3f\n", read / out, copy / out);
    return 0;
}
