// SEG-Y export of the profiler scans of a recorded data file, read back by an
// independent reader written from the SEG-Y revision 1 standard
// (segy_reader.py): textual, binary and trace headers and the samples.

#include "logger/segy/PositionOffsets.h"
#include "logger/segy/SegyFormat.h"
#include "logger/segy/SegyLogRecords.h"
#include "logger/segy/VQFtoSEGY.h"

#include "mainwindow/startup/MetaTypes.h"

#include "support/SmallFilesystem.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"
#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegExp>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <tuple>
#include <cstring>
#include <fstream>
#include <thread>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr double kTime = 1600000000.0;   // 2020-09-13 12:26:40 UTC

std::vector<std::uint8_t> scanReply(std::size_t samples, std::uint16_t rangeDecimetres, std::uint16_t interval,
                                    std::uint8_t level)
{
    std::vector<std::uint8_t> bytes(39 + samples, 0);
    bytes[5] = 2;
    bytes[15] = static_cast<std::uint8_t>(rangeDecimetres);
    bytes[16] = static_cast<std::uint8_t>(rangeDecimetres >> 8);
    bytes[24] = 100;   // span
    bytes[25] = 0;     // low
    bytes[28] = static_cast<std::uint8_t>(interval);
    bytes[29] = static_cast<std::uint8_t>(interval >> 8);
    bytes[37] = static_cast<std::uint8_t>(samples);
    bytes[38] = static_cast<std::uint8_t>(samples >> 8);
    for (std::size_t i = 0; i < samples; ++i)
        bytes[39 + i] = i == 0 ? 0 : level;
    return bytes;
}

void log(void* writer, std::uint8_t type, std::uint16_t node, std::uint8_t kind, std::vector<std::uint8_t> payload,
         double time)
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

// The export's one report as the window gets it: queued to this thread. (A
// QSignalSpy would take it on the export's own thread, beside the one waiting.)
class ExportSpy : public QList<QList<QVariant>> {
public:
    explicit ExportSpy(VQFtoSEGY& exporter)
    {
        QObject::connect(
            &exporter, &VQFtoSEGY::complete, &m_context,
            [this](int code, const QString& message) { append(QList<QVariant>{code, message}); },
            Qt::QueuedConnection);
    }
    bool wait(int milliseconds)
    {
        const int before = size();
        return QTest::qWaitFor([&] { return size() > before; }, milliseconds);
    }

private:
    QObject m_context;
};

// The names in a folder, hidden ones included, in order.
std::vector<std::string> entriesOf(const QString& folder)
{
    std::vector<std::string> names;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

QJsonObject readSegy(const QString& path, bool runs = false)
{
    QProcess python;
    QStringList arguments{QStringLiteral(HALVORN_SEGY_READER), path};
    if (runs)
        arguments << QStringLiteral("--runs");
    python.start("python3", arguments);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class SegyExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::registerMetaTypes();
        ASSERT_TRUE(folder.isValid());
        void* writer = nullptr;
        const char* current = nullptr;
        ASSERT_EQ(VQF::CreateLogFileWriter(&writer, folder.path().toUtf8().constData(), nullptr, nullptr, 100,
                                           &current),
                  VQF::kOk);
        dataFile = current;
        VQF::GpsDataRecord fix;
        std::vector<std::uint8_t> gps(sizeof fix, 0);
        const double latitude = 57.5;
        const double longitude = -5.25;
        std::memcpy(gps.data(), &latitude, 8);
        std::memcpy(gps.data() + 8, &longitude, 8);
        log(writer, VQF::kTypeV4ReplyAlt99, 245, 1, gps, kTime);   // no source name: "GPS"
        log(writer, VQF::kTypeV4Reply, 3, 3, scanReply(100, 100, 100, 100), kTime + 1);
        log(writer, VQF::kTypeV4Reply, 20, 3, scanReply(150, 100, 100, 100), kTime + 2);   // not a profiler node
        log(writer, VQF::kTypeV4Reply, 19, 3, scanReply(200, 200, 100, 100), kTime + 3);
        ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
        configuration = folder.path() + "/log.cfg";
        QFile cfg(configuration);
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("<halvornLog><GuiCurrentSettings><devices><device><type>25</type>"
                  "<settings><gps_source>GPS</gps_source></settings></device></devices></GuiCurrentSettings>"
                  "</halvornLog>");
    }
    std::pair<int, QString> convert(bool returnTime, bool fixedRange, const QString& output)
    {
        VQFtoSEGY exporter(returnTime, fixedRange);
        ExportSpy done(exporter);
        exporter.convertFile(output, dataFile, configuration.toStdString(), "log_A.vqf");
        EXPECT_TRUE(done.wait(60000) || done.size() == 1);
        EXPECT_EQ(done.size(), 1);
        return done.isEmpty() ? std::make_pair(-2, QString())
                              : std::make_pair(done.at(0).at(0).toInt(), done.at(0).at(1).toString());
    }
    QTemporaryDir folder;
    std::string dataFile;
    QString configuration;
};

TEST(SegyFormatTest, RoundingAndSampleLevels)
{
    struct Row {
        double x;
        long long rounded;
    };
    for (const Row& row : {Row {0.5, 0}, Row {1.5, 2}, Row {2.5, 2}, Row {2.4999, 2}, Row {2.6, 3}, Row {-0.4, 0},
                          Row {-2.3, -2}, Row {-2.5, -2}, Row {-3.5, -4}, Row {-18900000.0, -18900000}})
        EXPECT_EQ(segy::roundHalfEven(row.x), row.rounded) << row.x;
    EXPECT_EQ(segy::convertSample(0, 100, 0), -1);
    EXPECT_EQ(segy::convertSample(100, 100, 0), 16127);
    EXPECT_EQ(segy::convertSample(255, 100, 0), 16127);   // above span + low: clipped to the top
    // The export's per-trace table gives the same levels, span 0 and a top above 255 included.
    for (const auto& [span, low] : {std::pair<int, int>{100, 0}, {0, 0}, {60, 30}, {200, 120}}) {
        const auto levels = segy::sampleLevels(static_cast<std::uint8_t>(span), static_cast<std::uint8_t>(low));
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(levels[static_cast<std::size_t>(v)],
                      segy::convertSample(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(span),
                                          static_cast<std::uint8_t>(low)))
                << "level " << v << " span " << span << " low " << low;
    }
}

// The trace clock keeps a zone's offset for a quarter hour: across summer-time
// changes, half-hour changes and a quarter-hour zone it gives what the C
// library gives for every instant.
TEST(SegyFormatTest, TheTraceClockGivesLocalTimeAcrossOffsetChanges)
{
    const QByteArray saved = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    struct Case {
        const char* zone;
        double around;   // a change of offset in that zone, s since 1970
    };
    const Case cases[] = {
        {"Europe/Oslo", 1585443600.0},          // 2020-03-29 01:00 UTC, +1 to +2
        {"Europe/Oslo", 1603587600.0},          // 2020-10-25 01:00 UTC, back to +1
        {"Australia/Lord_Howe", 1586012400.0},  // 2020-04-04 15:00 UTC, +11 to +10:30
        {"Asia/Kathmandu", 1600000000.0},       // +5:45 all year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        qputenv("TZ", c.zone);
        tzset();
        segy::LocalClock clock;
        for (double t = c.around - 3 * 3600.0 + 0.25; t < c.around + 3 * 3600.0; t += 97.0) {
            const QDateTime expected = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t * 1000.0), Qt::LocalTime);
            const segy::LocalClock::Fields got = clock.local(t);
            ASSERT_EQ(std::make_tuple(got.year, got.dayOfYear, got.hour, got.minute, got.second),
                      std::make_tuple(expected.date().year(), expected.date().dayOfYear(), expected.time().hour(),
                                      expected.time().minute(), expected.time().second()))
                << QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t * 1000.0), Qt::UTC).toString(Qt::ISODate).toStdString();
        }
    }
    if (hadZone)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

TEST_F(SegyExport, TheReaderFindsTheHeadersTracesPositionsAndSamples)
{
    const QString output = folder.path() + "/log_A.sgy";
    const auto [code, message] = convert(true, false, output);
    ASSERT_EQ(code, 0) << message.toStdString();
    const QJsonObject file = readSegy(output);
    const QJsonArray lines = file["lines"].toArray();
    ASSERT_EQ(lines.size(), 40);
    EXPECT_TRUE(lines[0].toString().startsWith("C 1 CLIENT"));
    EXPECT_TRUE(lines[3].toString().startsWith("C 4 INSTRUMENT: VELLMORA SBP"));
    EXPECT_EQ(lines[39].toString().trimmed(), "C40 END EBCDIC");

    const QJsonObject binary = file["binary"].toObject();
    EXPECT_EQ(binary["line"].toInt(), 1);
    EXPECT_EQ(binary["format"].toInt(), 3);
    EXPECT_EQ(binary["samples"].toInt(), 200);
    // Interval 100 x 640 ns = 64 us, doubled as return time.
    EXPECT_EQ(binary["sample_interval"].toInt(), 128);
    EXPECT_EQ(binary["measurement"].toInt(), 1);

    const QJsonArray traces = file["traces"].toArray();
    ASSERT_EQ(traces.size(), 2);   // node 20's scan is not a profiler's
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((kTime + 1) * 1000), Qt::LocalTime);
    for (int t = 0; t < 2; ++t) {
        const QJsonObject trace = traces[t].toObject();
        EXPECT_EQ(trace["sequence_in_line"].toInt(), t);
        EXPECT_EQ(trace["coordinate_scalar"].toInt(), -1000);
        EXPECT_EQ(trace["units"].toInt(), 2);
        EXPECT_DOUBLE_EQ(trace["source_y"].toDouble(), 57.5 * 3600);
        EXPECT_DOUBLE_EQ(trace["group_x"].toDouble(), -5.25 * 3600);
        EXPECT_EQ(trace["samples"].toInt(), 200);
    }
    const QJsonObject first = traces[0].toObject();
    EXPECT_EQ(first["year"].toInt(), local.date().year());
    EXPECT_EQ(first["day"].toInt(), local.date().dayOfYear());
    EXPECT_EQ(first["second"].toInt(), local.time().second());
    const QJsonArray samples = first["data"].toArray();
    ASSERT_EQ(samples.size(), 200);
    EXPECT_EQ(samples[0].toInt(), -1);
    EXPECT_EQ(samples[1].toInt(), 16127);
    EXPECT_EQ(samples[99].toInt(), 16127);
    EXPECT_EQ(samples[100].toInt(), 0);   // the shorter scan is padded
    EXPECT_EQ(traces[1].toObject()["data"].toArray()[199].toInt(), 16127);
}

// The scanning sonar speaks the profiler's protocol and its scans are recorded
// with the same data kind: only the scans of the profiler the log set's
// configuration lists are exported. A configuration that lists the profiler
// without its id (an older log set) keeps the rule of any node up to 19.
TEST(SegyExportOfTheChosenProfiler, OnlyTheConfiguredProfilersScansBecomeTraces)
{
    app::registerMetaTypes();
    struct Case {
        const char* what;
        const char* device;                      // the configuration's profiler entry, inside <device>
        std::vector<int> tracesFrom;             // the nodes of the traces, in log order
    };
    const Case cases[] = {
        {"the profiler's id", "<type>25</type><id>15</id><label>Simulated profiler</label>", {15, 15}},
        {"another profiler's id", "<type>25</type><id>19</id><label>Second profiler</label>", {19}},
        {"no id", "<type>25</type><label>Simulated profiler</label>", {2, 15, 2, 19, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        void* writer = nullptr;
        const char* current = nullptr;
        ASSERT_EQ(VQF::CreateLogFileWriter(&writer, folder.path().toUtf8().constData(), nullptr, nullptr, 100,
                                           &current),
                  VQF::kOk);
        const std::string dataFile = current;
        // Each node's scans carry a level of their own, to tell the traces apart.
        const auto levelOf = [](int node) { return std::uint8_t(node == 2 ? 40 : node == 15 ? 100 : 70); };
        for (const int node : {2, 15, 2, 19, 15, 20})
            log(writer, VQF::kTypeV4Reply, std::uint16_t(node), 3, scanReply(100, 100, 100, levelOf(node)),
                kTime + node);
        ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
        const QString configuration = folder.path() + "/log.cfg";
        {
            QFile cfg(configuration);
            ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
            cfg.write(QByteArray("<halvornLog><GuiCurrentSettings><devices>"
                                 "<device><type>8</type><id>2</id><label>Scanning sonar</label></device><device>") +
                      c.device + "</device></devices></GuiCurrentSettings></halvornLog>");
        }
        std::ifstream xml(configuration.toStdString());
        const segy::ProfilerSettings settings = segy::readProfilerSettings(xml);
        EXPECT_EQ(settings.label, QString(c.device).contains("Second") ? "Second profiler" : "Simulated profiler");

        const QString output = folder.path() + "/out.sgy";
        VQFtoSEGY exporter(false, false);
        ExportSpy done(exporter);
        exporter.convertFile(output, dataFile, configuration.toStdString(), "log.vqf");
        ASSERT_TRUE(done.wait(60000) || done.size() == 1);
        ASSERT_EQ(done.at(0).at(0).toInt(), 0) << done.at(0).at(1).toString().toStdString();
        const QJsonArray traces = readSegy(output)["traces"].toArray();
        ASSERT_EQ(traces.size(), int(c.tracesFrom.size()));
        for (int t = 0; t < traces.size(); ++t) {
            const int level = segy::convertSample(levelOf(c.tracesFrom[std::size_t(t)]), 100, 0);
            EXPECT_EQ(traces[t].toObject()["data"].toArray()[1].toInt(), level) << "trace " << t;
        }
    }
}

TEST_F(SegyExport, FixedRangeOutputResamplesToTheFinestScanOverTheLongestRange)
{
    const QString output = folder.path() + "/fixed.sgy";
    ASSERT_EQ(convert(false, true, output).first, 0);
    const QJsonObject file = readSegy(output);
    // Finest: 100 samples over 10 m (10/m); longest range 20 m: 200 samples.
    EXPECT_EQ(file["binary"].toObject()["samples"].toInt(), 200);
    EXPECT_EQ(file["binary"].toObject()["sample_interval"].toInt(), 64);
}

// Fixed-range output takes the finest scan's samples per metre over the
// longest range: 200 samples over 20 m beside a 30 m scan give 300 samples at
// the finest scan's interval. Each trace is resampled onto that interval: the
// 20 m scan's samples as they are, padded past its own 200; the 30 m scan's
// 100 samples at three times the interval, each standing for three.
TEST(SegyExportFixedRange, TwoHundredSamplesOverTwentyMetresBesideAThirtyMetreScanGiveThreeHundred)
{
    QTemporaryDir dir;
    void* writer = nullptr;
    const char* current = nullptr;
    ASSERT_EQ(VQF::CreateLogFileWriter(&writer, dir.path().toUtf8().constData(), nullptr, nullptr, 100, &current),
              VQF::kOk);
    const std::string name = current;
    const auto ramp = [](std::size_t samples, std::uint16_t rangeDecimetres, std::uint16_t interval) {
        std::vector<std::uint8_t> reply = scanReply(samples, rangeDecimetres, interval, 0);
        for (std::size_t i = 0; i < samples; ++i)
            reply[39 + i] = static_cast<std::uint8_t>(i % 101);   // every level of the span, one per sample
        return reply;
    };
    log(writer, VQF::kTypeV4Reply, 15, 3, ramp(200, 200, 100), kTime);       // 10 a metre, 64 us
    log(writer, VQF::kTypeV4Reply, 15, 3, ramp(100, 300, 300), kTime + 1);   // 3.3 a metre, 192 us
    ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);

    VQFtoSEGY exporter(false, true);
    ExportSpy done(exporter);
    const QString output = dir.path() + "/fixed.sgy";
    exporter.convertFile(output, name, "", "log_F.vqf");
    ASSERT_TRUE(done.wait(60000) || done.size() == 1);
    ASSERT_EQ(done.at(0).at(0).toInt(), 0) << done.at(0).at(1).toString().toStdString();

    const QJsonObject file = readSegy(output);
    EXPECT_EQ(file["binary"].toObject()["samples"].toInt(), 300);
    EXPECT_EQ(file["binary"].toObject()["sample_interval"].toInt(), 64);
    const QJsonArray traces = file["traces"].toArray();
    ASSERT_EQ(traces.size(), 2);
    const auto level = [](std::size_t i) { return segy::convertSample(static_cast<std::uint8_t>(i % 101), 100, 0); };
    const QJsonArray fine = traces[0].toObject()["data"].toArray();
    const QJsonArray coarse = traces[1].toObject()["data"].toArray();
    ASSERT_EQ(fine.size(), 300);
    ASSERT_EQ(coarse.size(), 300);
    for (int k = 0; k < 300; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fine[k].toInt(), k < 200 ? level(std::size_t(k)) : 0);
        EXPECT_EQ(coarse[k].toInt(), level(std::size_t(k / 3)));
    }
}

TEST_F(SegyExport, FailuresAreReportedOnceWithTheirReason)
{
    // No profiler scans in the log.
    void* writer = nullptr;
    const char* current = nullptr;
    QTemporaryDir other;
    ASSERT_EQ(VQF::CreateLogFileWriter(&writer, other.path().toUtf8().constData(), nullptr, nullptr, 100, &current),
              VQF::kOk);
    const std::string empty = current;
    log(writer, VQF::kTypeV4Reply, 30, 3, scanReply(10, 10, 10, 10), kTime);
    ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
    {
        VQFtoSEGY exporter(false, false);
        ExportSpy done(exporter);
        exporter.convertFile(other.path() + "/x.sgy", empty, "", "log_B.vqf");
        ASSERT_TRUE(done.wait(60000) || done.size() == 1);
        EXPECT_EQ(done.at(0).at(0).toInt(), -1);
        EXPECT_EQ(done.at(0).at(1).toString(), "No sub-bottom profiler data found in 'log_B.vqf'\n");
        EXPECT_FALSE(QFile::exists(other.path() + "/x.sgy"));
    }
    // With fixed-range output the finest scan over the longest range needs more samples than the file can count.
    {
        QTemporaryDir wide;
        ASSERT_EQ(VQF::CreateLogFileWriter(&writer, wide.path().toUtf8().constData(), nullptr, nullptr, 100, &current),
                  VQF::kOk);
        const std::string log2 = current;
        log(writer, VQF::kTypeV4Reply, 15, 3, scanReply(400, 1, 100, 50), kTime);        // 4000 samples a metre
        log(writer, VQF::kTypeV4Reply, 15, 3, scanReply(100, 16383, 100, 50), kTime + 1);   // over 1638.3 m
        ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
        VQFtoSEGY exporter(false, true);
        ExportSpy done(exporter);
        // The log's name is shown as it is, a "%1" in it included.
        exporter.convertFile(wide.path() + "/wide.sgy", log2, "", "log_%1_C.vqf");
        ASSERT_TRUE(done.wait(60000) || done.size() == 1);
        EXPECT_EQ(done.at(0).at(0).toInt(), -1);
        EXPECT_EQ(done.at(0).at(1).toString(),
                  "Too many samples per trace (6553200) for SEG-Y in 'log_%1_C.vqf': at most 32767 can be written\n");
        EXPECT_FALSE(QFile::exists(wide.path() + "/wide.sgy"));

        // A file already at the chosen path is left as it was.
        const QString kept = wide.path() + "/kept.sgy";
        {
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("an earlier export");
        }
        VQFtoSEGY again(false, true);
        ExportSpy refused(again);
        again.convertFile(kept, log2, "", "log_C.vqf");
        ASSERT_TRUE(refused.wait(60000) || refused.size() == 1);
        EXPECT_EQ(refused.at(0).at(0).toInt(), -1);
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("an earlier export"));
    }
    // An output that cannot be opened.
    const auto [code, message] = convert(false, false, folder.path() + "/missing/folder/out.sgy");
    EXPECT_EQ(code, -1);
    EXPECT_EQ(message, "Unable to open output file '" + folder.path() + "/missing/folder/out.sgy'\n");
}

// A log of its own in a folder of its own: (GPS fix or scan reply) in order.
struct LogEntry {
    bool fix;
    std::uint16_t interval;
};

std::string writeLog(const QTemporaryDir& dir, const std::vector<LogEntry>& entries)
{
    void* writer = nullptr;
    const char* current = nullptr;
    EXPECT_EQ(VQF::CreateLogFileWriter(&writer, dir.path().toUtf8().constData(), nullptr, nullptr, 100, &current),
              VQF::kOk);
    const std::string name = current;
    double time = kTime;
    for (const LogEntry& e : entries) {
        if (e.fix) {
            std::vector<std::uint8_t> gps(sizeof(VQF::GpsDataRecord), 0);
            const double latitude = -33.25;
            const double longitude = 18.5;
            std::memcpy(gps.data(), &latitude, 8);
            std::memcpy(gps.data() + 8, &longitude, 8);
            log(writer, VQF::kTypeV4ReplyAlt99, 245, 1, gps, time);
        } else {
            log(writer, VQF::kTypeV4Reply, 15, 3, scanReply(50, 100, e.interval, 100), time);
        }
        time += 1.0;
    }
    EXPECT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
    return name;
}

std::pair<int, QString> convertLog(const std::string& log, const QString& output, bool returnTime,
                                   const std::string& configuration)
{
    VQFtoSEGY exporter(returnTime, false);
    ExportSpy done(exporter);
    exporter.convertFile(output, log, configuration, "log_D.vqf");
    EXPECT_TRUE(done.wait(60000) || done.size() == 1);
    if (done.size() != 1)
        return {-2, QString()};
    return {done.at(0).at(0).toInt(), done.at(0).at(1).toString()};
}

} // namespace

// The interval field has 16 bits like the count: an interval that does not
// fit is refused with its reason, one that fits is written as it is.
TEST_F(SegyExport, ASampleIntervalBeyondSixteenBitsIsRefused)
{
    struct Case {
        std::uint16_t raw;   // in 640 ns steps
        bool returnTime;
        int code;
        int interval;
    };
    const Case cases[] = {
        {25000, true, 0, 32000},     // 16000 us, doubled
        {51198, false, 0, 32767},    // 32766.72 us rounds to the largest
        {51200, false, -1, 32768},
        {30000, true, -1, 38400},    // fits only once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << (c.returnTime ? " as return time" : ""));
        QTemporaryDir dir;
        const std::string name = writeLog(dir, {{true, 0}, {false, c.raw}});
        const QString output = dir.path() + "/interval.sgy";
        const auto [code, message] = convertLog(name, output, c.returnTime, configuration.toStdString());
        ASSERT_EQ(code, c.code) << message.toStdString();
        if (c.code == 0) {
            const QJsonObject file = readSegy(output);
            EXPECT_EQ(file["binary"].toObject()["sample_interval"].toInt(), c.interval);
            EXPECT_EQ(file["traces"].toArray()[0].toObject()["interval"].toInt(), c.interval);
        } else {
            EXPECT_EQ(message, QStringLiteral("Sample interval (%1 us) too long for SEG-Y in 'log_D.vqf': at most "
                                              "32767 us can be written\n")
                                   .arg(c.interval));
            EXPECT_FALSE(QFile::exists(output));
        }
    }
}

// Scans before the log's first fix take that fix; with no fix at all the
// traces are written at latitude and longitude 0. A fixed reference whose
// position was never entered (the profiler's unset 91, 181) or is no position
// at all is the same as no fixed position.
TEST_F(SegyExport, ScansBeforeTheFirstFixTakeThatFix)
{
    struct Settings {
        const char* what;
        const char* xml;
    };
    const Settings settings[] = {
        {"the GPS followed", "<gps_source>GPS</gps_source>"},
        {"a fixed reference with no position entered",
         "<gps_source>GPS</gps_source><position_reference>1</position_reference>"
         "<fixedLatDegrees>91</fixedLatDegrees><fixedLonDegrees>181</fixedLonDegrees>"},
        {"a fixed reference without its position keys",
         "<gps_source>GPS</gps_source><position_reference>1</position_reference>"},
        {"a fixed reference with a longitude beyond 180",
         "<gps_source>GPS</gps_source><position_reference>1</position_reference>"
         "<fixedLatDegrees>45</fixedLatDegrees><fixedLonDegrees>200</fixedLonDegrees>"},
    };
    struct Case {
        const char* what;
        std::vector<LogEntry> entries;
        double latitude, longitude;
    };
    const Case cases[] = {
        {"two scans before the fix, one after", {{false, 100}, {false, 100}, {true, 0}, {false, 100}}, -33.25, 18.5},
        {"no fix in the log", {{false, 100}, {false, 100}, {false, 100}}, 0.0, 0.0},
    };
    for (const Settings& s : settings) {
        SCOPED_TRACE(s.what);
        QTemporaryDir dir;
        const QString cfgPath = dir.path() + "/placed.cfg";
        {
            QFile cfg(cfgPath);
            ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
            cfg.write(QByteArray("<halvornLog><GuiCurrentSettings><devices><device><type>25</type><settings>") +
                      s.xml + "</settings></device></devices></GuiCurrentSettings></halvornLog>");
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QTemporaryDir logDir;
            const std::string name = writeLog(logDir, c.entries);
            const QString output = logDir.path() + "/placed.sgy";
            const auto [code, message] = convertLog(name, output, false, cfgPath.toStdString());
            ASSERT_EQ(code, 0) << message.toStdString();
            const QJsonArray traces = readSegy(output)["traces"].toArray();
            ASSERT_EQ(traces.size(), 3);
            for (const auto& t : traces) {
                const QJsonObject trace = t.toObject();
                EXPECT_DOUBLE_EQ(trace["source_y"].toDouble(), c.latitude * 3600);
                EXPECT_DOUBLE_EQ(trace["source_x"].toDouble(), c.longitude * 3600);
                EXPECT_DOUBLE_EQ(trace["group_y"].toDouble(), c.latitude * 3600);
                EXPECT_DOUBLE_EQ(trace["group_x"].toDouble(), c.longitude * 3600);
            }
        }
    }
}

namespace {

// A position record as logged: a GPS fix (kind 1) with its source name, or a
// navigation message (kind 4) from a unit.
struct PositionRecord {
    std::uint8_t kind;
    const char* source;
    std::uint16_t unit;
    double latitude, longitude;
};

std::vector<std::uint8_t> positionBytes(const PositionRecord& p)
{
    if (p.kind == 1) {
        std::vector<std::uint8_t> gps(sizeof(VQF::GpsDataRecord), 0);
        std::memcpy(gps.data(), &p.latitude, 8);
        std::memcpy(gps.data() + 8, &p.longitude, 8);
        std::memcpy(gps.data() + 313, p.source, std::min<std::size_t>(std::strlen(p.source), 16));
        return gps;
    }
    std::vector<std::uint8_t> nav(199, 0);
    std::memcpy(nav.data() + 85, &p.unit, 2);
    std::memcpy(nav.data() + 167, &p.longitude, 8);
    std::memcpy(nav.data() + 175, &p.latitude, 8);
    return nav;
}

} // namespace

// The traces follow the position source the profiler was set to: a fix of
// another source, or a navigation message of another unit or with no
// position, leaves the position as it was. A configuration that names the
// navigation source but not its unit follows the profiler's first unit, 0.
TEST_F(SegyExport, TracesFollowOnlyTheConfiguredPositionSource)
{
    struct Case {
        const char* what;
        const char* xml;
        PositionRecord first;    // followed: places the first trace
        PositionRecord second;   // placed before the second trace
        bool secondTaken;
    };
    const PositionRecord gps{1, "", 0, -33.25, 18.5};
    const Case cases[] = {
        {"a fix of another source", "<gps_source>GPS</gps_source>", gps, {1, "Left GPS", 0, 10.0, 20.0}, false},
        {"a fix naming the source", "<gps_source>GPS</gps_source>", gps, {1, "GPS", 0, 10.0, 20.0}, true},
        {"an unnamed fix is GPS's", "<gps_source>Left GPS</gps_source>", {1, "Left GPS", 0, -33.25, 18.5},
         {1, "", 0, 10.0, 20.0}, false},
        {"a navigation message while following a GPS", "<gps_source>GPS</gps_source><modem_source>3</modem_source>",
         gps, {4, "", 3, 10.0, 20.0}, false},
        {"another unit", "<gps_source>ZephalNav</gps_source><modem_source>3</modem_source>",
         {4, "", 3, -33.25, 18.5}, {4, "", 4, 10.0, 20.0}, false},
        {"no position", "<gps_source>ZephalNav</gps_source><modem_source>3</modem_source>",
         {4, "", 3, -33.25, 18.5}, {4, "", 3, 0.0, 0.0}, false},
        {"on the equator", "<gps_source>ZephalNav</gps_source><modem_source>3</modem_source>",
         {4, "", 3, -33.25, 18.5}, {4, "", 3, 0.0, 20.0}, true},
        {"the second navigation unit kind", "<gps_source>ZephalNav 200</gps_source><modem_source>3</modem_source>",
         {4, "", 3, -33.25, 18.5}, {4, "", 3, 10.0, 20.0}, true},
        {"no unit configured", "<gps_source>ZephalNav</gps_source>", {4, "", 0, -33.25, 18.5},
         {4, "", 0, 10.0, 20.0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString cfgPath = dir.path() + "/sources.cfg";
        {
            QFile cfg(cfgPath);
            ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
            cfg.write(QByteArray("<halvornLog><GuiCurrentSettings><devices><device><type>25</type><settings>") +
                      c.xml + "</settings></device></devices></GuiCurrentSettings></halvornLog>");
        }
        void* writer = nullptr;
        const char* current = nullptr;
        ASSERT_EQ(VQF::CreateLogFileWriter(&writer, dir.path().toUtf8().constData(), nullptr, nullptr, 100, &current),
                  VQF::kOk);
        const std::string name = current;
        log(writer, VQF::kTypeV4ReplyAlt99, 245, c.first.kind, positionBytes(c.first), kTime);
        log(writer, VQF::kTypeV4Reply, 15, 3, scanReply(50, 100, 100, 100), kTime + 1);
        log(writer, VQF::kTypeV4ReplyAlt99, 245, c.second.kind, positionBytes(c.second), kTime + 2);
        log(writer, VQF::kTypeV4Reply, 15, 3, scanReply(50, 100, 100, 100), kTime + 3);
        ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);

        const QString output = dir.path() + "/sources.sgy";
        const auto [code, message] = convertLog(name, output, false, cfgPath.toStdString());
        ASSERT_EQ(code, 0) << message.toStdString();
        const QJsonArray traces = readSegy(output)["traces"].toArray();
        ASSERT_EQ(traces.size(), 2);
        const PositionRecord& last = c.secondTaken ? c.second : c.first;
        const double expected[2][2] = {{c.first.latitude, c.first.longitude}, {last.latitude, last.longitude}};
        for (int t = 0; t < 2; ++t) {
            const QJsonObject trace = traces[t].toObject();
            EXPECT_DOUBLE_EQ(trace["source_y"].toDouble(), expected[t][0] * 3600) << "trace " << t;
            EXPECT_DOUBLE_EQ(trace["source_x"].toDouble(), expected[t][1] * 3600) << "trace " << t;
        }
    }
}

namespace {

// Latitude and longitude of a position moved by (east, north) metres in a UTM
// zone on WGS 84, worked out by PROJ's cs2cs.
std::pair<double, double> movedByCs2cs(double latitude, double longitude, int zone, double east, double north)
{
    const QString utm = QStringLiteral("+proj=utm +zone=%1 +datum=WGS84").arg(zone);
    const auto run = [](const QStringList& args, const QByteArray& input) {
        QProcess cs2cs;
        cs2cs.start("cs2cs", args);
        EXPECT_TRUE(cs2cs.waitForStarted(30000));
        cs2cs.write(input);
        cs2cs.closeWriteChannel();
        EXPECT_TRUE(cs2cs.waitForFinished(30000));
        return QString::fromUtf8(cs2cs.readAllStandardOutput()).split(QRegExp("\\s+"), Qt::SkipEmptyParts);
    };
    const QStringList grid = run(QStringLiteral("+proj=longlat +datum=WGS84 +to %1 -f %.6f").arg(utm).split(' '),
                                 QByteArray::number(longitude, 'f', 12) + ' ' + QByteArray::number(latitude, 'f', 12) + '\n');
    if (grid.size() < 2)
        return {0.0, 0.0};
    const QStringList back =
        run(QStringLiteral("%1 +to +proj=longlat +datum=WGS84 -f %.12f").arg(utm).split(' '),
            QByteArray::number(grid[0].toDouble() + east, 'f', 6) + ' ' +
                QByteArray::number(grid[1].toDouble() + north, 'f', 6) + '\n');
    return back.size() < 2 ? std::make_pair(0.0, 0.0) : std::make_pair(back[1].toDouble(), back[0].toDouble());
}

} // namespace

// The profiler's mounting offsets move every trace's position in its UTM zone,
// the recorded fix and the fixed position alike; the file's coordinates are
// checked against cs2cs through the independent reader.
TEST_F(SegyExport, TraceCoordinatesCarryTheMountingOffsetsInTheirUtmZone)
{
    struct Case {
        const char* what;
        const char* settings;
        double latitude, longitude;
        int zone;
        double east, north;
    };
    const Case cases[] = {
        {"the recorded fix, zone 30", "<gps_source>GPS</gps_source><x_offset>250.5</x_offset><y_offset>-120</y_offset>"
                                      "<z_offset>3</z_offset>",
         57.5, -5.25, 30, 250.5, -120.0},
        {"a fixed position in south-west Norway, zone 32 by the exception",
         "<gps_source>None</gps_source><position_reference>1</position_reference><fixedLatDegrees>60.5"
         "</fixedLatDegrees><fixedLonDegrees>4.9</fixedLonDegrees><x_offset>-40</x_offset><y_offset>75</y_offset>",
         60.5, 4.9, 32, -40.0, 75.0},
        {"no offsets", "<gps_source>GPS</gps_source>", 57.5, -5.25, 30, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile cfg(configuration);
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cfg.write(QByteArray("<halvornLog><GuiCurrentSettings><devices><device><type>25</type><settings>") + c.settings +
                  "</settings></device></devices></GuiCurrentSettings></halvornLog>");
        cfg.close();
        const QString output = folder.path() + "/offsets.sgy";
        QFile::remove(output);
        const auto [code, message] = convert(false, false, output);
        ASSERT_EQ(code, 0) << message.toStdString();
        const auto [latitude, longitude] = movedByCs2cs(c.latitude, c.longitude, c.zone, c.east, c.north);
        ASSERT_NE(latitude, 0.0);
        if (c.east != 0.0) {
            EXPECT_GT(std::abs(longitude - c.longitude) * 3600, 1.0);   // the move is far above the tolerance
        }
        const QJsonArray traces = readSegy(output)["traces"].toArray();
        ASSERT_EQ(traces.size(), 2);
        for (const auto& t : traces) {
            const QJsonObject trace = t.toObject();
            // Stored in thousandths of an arc second; 0.005" is about 15 cm.
            EXPECT_NEAR(trace["source_y"].toDouble(), latitude * 3600, 0.005);
            EXPECT_NEAR(trace["source_x"].toDouble(), longitude * 3600, 0.005);
            EXPECT_NEAR(trace["group_y"].toDouble(), latitude * 3600, 0.005);
            EXPECT_NEAR(trace["group_x"].toDouble(), longitude * 3600, 0.005);
        }
    }
}

TEST(SegyPositionOffsets, PositionsWithoutAGridPointStayAsTheyWere)
{
    const segy::GridOffsets offsets{100.0, 100.0, 5.0};
    for (const segy::GeoPosition& p : {segy::GeoPosition{91.0, 181.0, 0.0}, segy::GeoPosition{85.0, 10.0, 0.0},
                                       segy::GeoPosition{-81.0, 10.0, 2.0}, segy::GeoPosition{0.0, 200.0, 0.0}}) {
        const segy::GeoPosition moved = segy::applyPositionOffsets(p, offsets);
        EXPECT_EQ(moved.latitude, p.latitude) << p.latitude << ", " << p.longitude;
        EXPECT_EQ(moved.longitude, p.longitude) << p.latitude << ", " << p.longitude;
        EXPECT_EQ(moved.height, p.height);
    }
    const segy::GeoPosition moved = segy::applyPositionOffsets({57.5, -5.25, 1.0}, offsets);
    EXPECT_DOUBLE_EQ(moved.height, 6.0);
    EXPECT_GT(moved.latitude, 57.5);
}

// A log long enough that the traces are converted and written in many
// batches, by several threads at once: every trace stands at its place in the
// file with its own samples.
TEST(SegyExportLong, EveryTraceOfALongLogStandsInOrderWithItsOwnSamples)
{
    app::registerMetaTypes();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    void* writer = nullptr;
    const char* current = nullptr;
    ASSERT_EQ(VQF::CreateLogFileWriter(&writer, folder.path().toUtf8().constData(), nullptr, nullptr, 400, &current),
              VQF::kOk);
    const std::string dataFile = current;
    constexpr int kTraces = 3000;       // about 9.7 MB of traces: some 19 batches
    constexpr int kSamples = 1500;
    const auto echoLength = [](int trace) { return 1 + (trace * 37) % (kSamples - 1); };
    for (int t = 0; t < kTraces; ++t) {
        // Level 100 down to a depth of the trace's own, level 0 below it.
        std::vector<std::uint8_t> scan = scanReply(kSamples, 200, 100, 0);
        std::fill_n(scan.begin() + 39, echoLength(t), std::uint8_t{100});
        log(writer, VQF::kTypeV4Reply, 15, 3, std::move(scan), kTime + t * 0.1);
    }
    ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
    const QString configuration = folder.path() + "/log.cfg";
    {
        QFile cfg(configuration);
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("<halvornLog><GuiCurrentSettings><devices><device><type>25</type></device></devices>"
                  "</GuiCurrentSettings></halvornLog>");
    }
    const QString output = folder.path() + "/long.sgy";
    VQFtoSEGY exporter(false, false);
    ExportSpy done(exporter);
    exporter.convertFile(output, dataFile, configuration.toStdString(), "long.vqf");
    ASSERT_TRUE(done.wait(120000) || done.size() == 1);
    ASSERT_EQ(done.at(0).at(0).toInt(), 0) << done.at(0).at(1).toString().toStdString();
    EXPECT_EQ(QFile(output).size(), 3600 + kTraces * (240 + 2 * kSamples));

    const QJsonArray traces = readSegy(output, true)["traces"].toArray();
    ASSERT_EQ(traces.size(), kTraces);
    int wrong = 0;
    for (int t = 0; t < kTraces; ++t) {
        const QJsonObject trace = traces[t].toObject();
        const QJsonArray expected{QJsonArray{16127, echoLength(t)}, QJsonArray{-1, kSamples - echoLength(t)}};
        if (trace["sequence_in_line"].toInt() != t || trace["samples"].toInt() != kSamples ||
            trace["data_runs"].toArray() != expected) {
            if (++wrong <= 3) {
                ADD_FAILURE() << "trace " << t << ": "
                              << QJsonDocument(trace).toJson(QJsonDocument::Compact).left(300).toStdString();
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The traces are converted and written by several threads while the log is
// still being read. The file is the same byte for byte as the one the
// export's own thread writes alone, whether the first scan's figures hold to
// the end (with the log's first fix coming after several batches were
// written), a longer scan near the end makes the log be read a second time,
// or a longer file is already at the chosen path.
TEST(SegyExportThreads, SeveralWritersGiveTheFileOneWriterGives)
{
    app::registerMetaTypes();
    struct Case {
        const char* what;
        int longerAt;   // the trace given more samples, or -1
        bool fixedRange;
        bool existing;
    };
    const Case cases[] = {
        {"the first scan's figures hold", -1, false, false},
        {"a longer scan near the end", 480, false, false},
        {"a longer scan near the end, fixed range", 480, true, false},
        {"over a longer file already there", -1, false, true},
    };
    constexpr int kTraces = 500;
    constexpr int kFixAt = 350;   // after two batches of about 160 traces
    constexpr int kSamples = 1500;
    const auto level = [](int trace) { return static_cast<std::uint8_t>(60 + trace % 40); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        void* writer = nullptr;
        const char* current = nullptr;
        ASSERT_EQ(VQF::CreateLogFileWriter(&writer, dir.path().toUtf8().constData(), nullptr, nullptr, 100, &current),
                  VQF::kOk);
        const std::string dataFile = current;
        for (int t = 0; t < kTraces; ++t) {
            if (t == kFixAt) {
                std::vector<std::uint8_t> gps(sizeof(VQF::GpsDataRecord), 0);
                const double latitude = -33.25;
                const double longitude = 18.5;
                std::memcpy(gps.data(), &latitude, 8);
                std::memcpy(gps.data() + 8, &longitude, 8);
                log(writer, VQF::kTypeV4ReplyAlt99, 245, 1, gps, kTime + t * 0.1);
            }
            const std::size_t samples = t == c.longerAt ? kSamples + 100 : kSamples;
            log(writer, VQF::kTypeV4Reply, 15, 3, scanReply(samples, 200, 100, level(t)), kTime + t * 0.1);
        }
        ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
        const QString configuration = dir.path() + "/log.cfg";
        {
            QFile cfg(configuration);
            ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
            cfg.write("<halvornLog><GuiCurrentSettings><devices><device><type>25</type>"
                      "<settings><gps_source>GPS</gps_source></settings></device></devices></GuiCurrentSettings>"
                      "</halvornLog>");
        }
        std::vector<QByteArray> files;
        for (unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const QString output = dir.path() + QStringLiteral("/out%1.sgy").arg(threads);
            if (c.existing) {
                QFile file(output);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(8 << 20, 'x'));
            }
            VQFtoSEGY exporter(false, c.fixedRange, threads);
            ExportSpy done(exporter);
            exporter.convertFile(output, dataFile, configuration.toStdString(), "threads.vqf");
            ASSERT_TRUE(done.wait(60000) || done.size() == 1);
            ASSERT_EQ(done.at(0).at(0).toInt(), 0) << done.at(0).at(1).toString().toStdString();
            QFile file(output);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            files.push_back(file.readAll());
        }
        for (std::size_t i = 1; i < files.size(); ++i)
            EXPECT_TRUE(files[i] == files[0]) << "file " << i << " differs (" << files[i].size() << " against "
                                              << files[0].size() << " bytes)";
        if (c.fixedRange)
            continue;
        // The one writer's file read back: every trace in order with its own
        // samples, padded to the longest scan, and the traces written before
        // the fix standing at it.
        const int samples = c.longerAt >= 0 ? kSamples + 100 : kSamples;
        EXPECT_EQ(files[0].size(), 3600 + kTraces * (240 + 2 * samples));
        const QJsonArray traces = readSegy(dir.path() + "/out1.sgy", true)["traces"].toArray();
        ASSERT_EQ(traces.size(), kTraces);
        for (int t : {0, kFixAt - 1, kFixAt, c.longerAt, kTraces - 1}) {
            if (t < 0)
                continue;
            SCOPED_TRACE(testing::Message() << "trace " << t);
            const QJsonObject trace = traces[t].toObject();
            const int own = t == c.longerAt ? kSamples + 100 : kSamples;
            QJsonArray expected{QJsonArray{-1, 1}, QJsonArray{segy::convertSample(level(t), 100, 0), own - 1}};
            if (own < samples)
                expected.append(QJsonArray{0, samples - own});
            EXPECT_EQ(trace["sequence_in_line"].toInt(), t);
            EXPECT_EQ(trace["samples"].toInt(), samples);
            EXPECT_EQ(trace["data_runs"].toArray(), expected);
            EXPECT_DOUBLE_EQ(trace["source_y"].toDouble(), -33.25 * 3600);
            EXPECT_DOUBLE_EQ(trace["group_x"].toDouble(), 18.5 * 3600);
        }
    }
}

// The log read a second time (a later scan is longer with fixed-range output)
// but gone or cut short by then: the export says the log could not be read
// and leaves none of its own files behind. A plain file already at the path
// stays as it was; one written in place (it has a second name) is touched
// only once the log is open again, and emptied when the log fails.
TEST(SegyExportSecondReading, ALogUnreadableTheSecondTimeIsAFailedRead)
{
    app::registerMetaTypes();
    enum class Existing { None, Plain, SecondName };
    struct Case {
        const char* what;
        Existing existing;
        bool removed;   // else cut to half its size
        QByteArray existingAfter;
    };
    const Case cases[] = {
        {"a longer scan, the log removed", Existing::None, true, {}},
        {"a longer scan, the log cut short", Existing::None, false, {}},
        {"over a file already there, the log removed", Existing::Plain, true, "an earlier export"},
        {"over a file already there, the log cut short", Existing::Plain, false, "an earlier export"},
        {"over a file with a second name, the log removed", Existing::SecondName, true, "an earlier export"},
        {"over a file with a second name, the log cut short", Existing::SecondName, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        void* writer = nullptr;
        const char* current = nullptr;
        ASSERT_EQ(VQF::CreateLogFileWriter(&writer, dir.path().toUtf8().constData(), nullptr, nullptr, 100, &current),
                  VQF::kOk);
        const QString logFile = QString::fromUtf8(current);
        for (int t = 0; t < 40; ++t) {
            const std::size_t samples = t == 30 ? 200 : 100;
            log(writer, VQF::kTypeV4Reply, 15, 3, scanReply(samples, 100, 100, 80), kTime + t);
        }
        ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
        const QString output = dir.path() + "/out.sgy";
        if (c.existing != Existing::None) {
            QFile file(output);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("an earlier export");
        }
        if (c.existing == Existing::SecondName) {
            ASSERT_EQ(::link(QFile::encodeName(output).constData(), QFile::encodeName(dir.path() + "/second.sgy").constData()), 0);
        }
        std::vector<std::string> entriesAfter = entriesOf(dir.path());
        if (c.removed)
            entriesAfter.erase(std::remove(entriesAfter.begin(), entriesAfter.end(), QFileInfo(logFile).fileName().toStdString()),
                               entriesAfter.end());
        VQFtoSEGY exporter(false, true);   // resampled traces cannot be moved: a longer scan means a second reading
        bool changed = false;
        exporter.setBeforeSecondReading([&] {
            changed = c.removed ? QFile::remove(logFile) : QFile::resize(logFile, QFileInfo(logFile).size() / 2);
        });
        ExportSpy done(exporter);
        exporter.convertFile(output, logFile.toStdString(), "", "second.vqf");
        ASSERT_TRUE(done.wait(60000) || done.size() == 1);
        EXPECT_TRUE(changed) << "the log was read a second time";
        EXPECT_EQ(done.at(0).at(0).toInt(), -1);
        EXPECT_EQ(done.at(0).at(1).toString(), "Unable to read log file 'second.vqf'\n");
        EXPECT_EQ(entriesOf(dir.path()), entriesAfter);
        if (c.existing != Existing::None) {
            QFile file(output);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.existingAfter);
        } else {
            EXPECT_FALSE(QFile::exists(output));
        }
    }
}

// A later scan that lengthens the traces or changes their interval has the
// traces written so far moved to their new places in the file, instead of a
// second reading of the log: the file is the one a second reading writes
// (forced here by a file already at the path with a second name, which is
// written in place once the log is checked), byte for byte, with one
// writer thread or three, the first fix before or after the change, and
// several changes; past three changes the log is read a second time.
TEST(SegyExportSecondReading, TracesWrittenBeforeALongerScanAreMovedNotReadAgain)
{
    app::registerMetaTypes();
    struct Longer {
        int at;
        std::size_t samples;
        std::uint16_t interval;
    };
    struct Case {
        const char* what;
        int fixAt;
        std::vector<Longer> longer;
        int secondReadings;   // by the export writing its own file
    };
    const Case cases[] = {
        {"one longer scan near the end", 350, {{480, 1600, 100}}, 0},
        {"one longer scan before the first fix", 350, {{100, 1600, 100}}, 0},
        {"one longer scan at the start", 0, {{2, 1700, 100}}, 0},
        {"a longer scan at a finer interval", 200, {{250, 1600, 50}}, 0},
        {"three longer scans", 350, {{100, 1600, 100}, {300, 1700, 100}, {400, 1800, 100}}, 0},
        {"four longer scans", 350, {{50, 1600, 100}, {100, 1700, 100}, {300, 1800, 100}, {400, 1900, 100}}, 1},
    };
    constexpr int kTraces = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        void* writer = nullptr;
        const char* current = nullptr;
        ASSERT_EQ(VQF::CreateLogFileWriter(&writer, dir.path().toUtf8().constData(), nullptr, nullptr, 100, &current),
                  VQF::kOk);
        const std::string logFile = current;
        for (int t = 0; t < kTraces; ++t) {
            if (t == c.fixAt) {
                std::vector<std::uint8_t> gps(sizeof(VQF::GpsDataRecord), 0);
                const double latitude = -33.25;
                const double longitude = 18.5;
                std::memcpy(gps.data(), &latitude, 8);
                std::memcpy(gps.data() + 8, &longitude, 8);
                log(writer, VQF::kTypeV4ReplyAlt99, 245, 1, gps, kTime + t * 0.1);
            }
            std::size_t samples = 1500;
            std::uint16_t interval = 100;
            for (const Longer& l : c.longer)
                if (l.at == t)
                    samples = l.samples, interval = l.interval;
            log(writer, VQF::kTypeV4Reply, 15, 3,
                scanReply(samples, 200, interval, static_cast<std::uint8_t>(40 + t % 50)), kTime + t * 0.1);
        }
        ASSERT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
        const QString configuration = dir.path() + "/log.cfg";
        {
            QFile cfg(configuration);
            ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
            cfg.write("<halvornLog><GuiCurrentSettings><devices><device><type>25</type>"
                      "<settings><gps_source>GPS</gps_source></settings></device></devices></GuiCurrentSettings>"
                      "</halvornLog>");
        }
        const auto exportTo = [&](const QString& output, unsigned threads, int& secondReadings) {
            VQFtoSEGY exporter(false, false, threads);
            exporter.setBeforeSecondReading([&] { ++secondReadings; });
            ExportSpy done(exporter);
            exporter.convertFile(output, logFile, configuration.toStdString(), "moved.vqf");
            EXPECT_TRUE(done.wait(60000) || done.size() == 1);
            if (done.size() != 1)
                return QByteArray();
            EXPECT_EQ(done.at(0).at(0).toInt(), 0) << done.at(0).at(1).toString().toStdString();
            QFile file(output);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            return file.readAll();
        };
        const QString reread = dir.path() + "/reread.sgy";
        {
            QFile file(reread);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("an earlier export");
        }
        ASSERT_EQ(::link(QFile::encodeName(reread).constData(), QFile::encodeName(dir.path() + "/reread-too.sgy").constData()), 0);
        int forced = 0;
        const QByteArray expected = exportTo(reread, 3, forced);
        EXPECT_EQ(forced, 1);
        std::size_t samples = 1500;
        for (const Longer& l : c.longer)
            samples = std::max(samples, l.samples);
        ASSERT_EQ(expected.size(), static_cast<int>(3600 + kTraces * (240 + 2 * samples)));
        for (unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            int readings = 0;
            const QString output = dir.path() + QStringLiteral("/out%1.sgy").arg(threads);
            const QByteArray got = exportTo(output, threads, readings);
            EXPECT_EQ(readings, c.secondReadings);
            EXPECT_TRUE(got == expected) << got.size() << " bytes against " << expected.size();
        }
        // Read back by the independent reader: every trace states the file's count, the fix stands everywhere.
        const QJsonObject read = readSegy(dir.path() + "/out3.sgy");
        EXPECT_EQ(read["binary"].toObject()["samples"].toInt(), static_cast<int>(samples));
        const QJsonArray traces = read["traces"].toArray();
        ASSERT_EQ(traces.size(), kTraces);
        for (int t : {0, 1, c.longer.front().at, kTraces - 1}) {
            SCOPED_TRACE(t);
            const QJsonObject trace = traces[t].toObject();
            EXPECT_EQ(trace["samples"].toInt(), static_cast<int>(samples));
            EXPECT_DOUBLE_EQ(trace["source_y"].toDouble(), -33.25 * 3600);
            EXPECT_DOUBLE_EQ(trace["source_x"].toDouble(), 18.5 * 3600);
        }
    }
}

namespace {

constexpr int kLogTraces = 600;
constexpr int kLongerSamples = 1600;
constexpr std::uint8_t kLevel = 80;

// A log of kLogTraces scans of 1500 samples over 20 m, one of kLongerSamples
// at `longerAt` if it is not -1, in a folder of its own under `parent`.
std::string writeProfilerLog(const QString& parent, const QString& name, int longerAt)
{
    const QString folder = parent + "/" + name;
    EXPECT_TRUE(QDir().mkpath(folder));
    void* writer = nullptr;
    const char* current = nullptr;
    EXPECT_EQ(VQF::CreateLogFileWriter(&writer, folder.toUtf8().constData(), nullptr, nullptr, 100, &current), VQF::kOk);
    const std::string file = current;
    for (int t = 0; t < kLogTraces; ++t) {
        const std::size_t samples = t == longerAt ? kLongerSamples : 1500;
        log(writer, VQF::kTypeV4Reply, 15, 3, scanReply(samples, 200, 100, kLevel), kTime + t * 0.1);
    }
    EXPECT_EQ(VQF::CloseLogFileHandler(writer), VQF::kOk);
    return file;
}

qint64 freeBytes(const QString& folder)
{
    struct statvfs fs {};
    EXPECT_EQ(::statvfs(QFile::encodeName(folder).constData(), &fs), 0);
    return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
}

bool writeFile(const QString& path, qint64 size, char fill)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray chunk(64 << 10, fill);
    for (qint64 left = size; left > 0; left -= chunk.size()) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            return false;
    }
    return file.flush();
}

// Every trace of a file exported from writeProfilerLog: in order, its own
// samples, padded to the file's count.
void expectProfilerTraces(const QString& path, int samples, int longerAt)
{
    const QJsonObject file = readSegy(path, true);
    EXPECT_EQ(file["binary"].toObject()["samples"].toInt(), samples);
    const QJsonArray traces = file["traces"].toArray();
    ASSERT_EQ(traces.size(), kLogTraces);
    for (int t : {0, longerAt, kLogTraces - 1}) {
        if (t < 0)
            continue;
        SCOPED_TRACE(testing::Message() << "trace " << t);
        const int own = t == longerAt ? kLongerSamples : 1500;
        QJsonArray expected{QJsonArray{-1, 1}, QJsonArray{segy::convertSample(kLevel, 100, 0), own - 1}};
        if (own < samples)
            expected.append(QJsonArray{0, samples - own});
        const QJsonObject trace = traces[t].toObject();
        EXPECT_EQ(trace["sequence_in_line"].toInt(), t);
        EXPECT_EQ(trace["samples"].toInt(), samples);
        EXPECT_EQ(trace["data_runs"].toArray(), expected);
    }
}

} // namespace

// The disk fills up while the export writes, on a small file system of the
// test's own: the export says it could not write the file, removes what it
// wrote (every block of the file system is free again once the test's own
// files are gone) and leaves a file already at the path as it was; with room
// enough the file reads back whole. A file already there whose room the new
// one needs is written in place, after a second reading of the log, when it
// fits there. The traces go out in batches of half a
// megabyte, so a batch that does not fit ends in the middle of a trace; the
// headers share the file's first page with the first trace, so a disk with no
// room at all is also the one that has none for the headers.
TEST(SegyExportOnAFullDisk, AFailedWriteIsToldAndLeavesNoHalfWrittenFile)
{
    app::registerMetaTypes();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString small = scratch.path() + "/small";
    // Made while the test has a single thread: the log writer starts one.
    testsupport::SmallFilesystem filesystem(small.toStdString(), "4m");
    const std::string plain = writeProfilerLog(scratch.path(), "plain", -1);
    constexpr int kLongerAt = 500;
    const std::string longer = writeProfilerLog(scratch.path(), "longer", kLongerAt);
    const qint64 empty = freeBytes(small);
    ASSERT_GE(empty, 4'000'000);

    constexpr qint64 kAll = -1;
    struct Case {
        const char* what;
        bool longerScan;
        bool fixedRange;
        qint64 existing;   // bytes of a file already at the path, or 0
        qint64 room;       // left free for the export, or kAll
        bool fits;
        int secondReadings;
    };
    // The plain log's file takes 1,947,600 bytes, the longer one's 2,067,600;
    // the longer log's first 500 traces 1,623,600 before they are moved.
    const Case cases[] = {
        {"no room at all, not even for the headers", false, false, 0, 0, false, 0},
        {"the disk fills in a trace of the first batch", false, false, 0, 300'000, false, 0},
        {"the disk fills after two batches", false, false, 0, 1'200'000, false, 0},
        {"the disk fills while the traces written so far are moved for a longer scan", true, false, 0, 1'650'000, false, 1},
        {"the disk fills in the second reading, for a longer fixed-range scan", true, true, 0, 1'650'000, false, 1},
        {"the disk fills beside a file already at the path, and the file would not fit in its place", false, false, 500'000,
         1'000'000, false, 0},
        {"no room beside a file already at the path, room in its place", false, false, 1'500'000, 1'000'000, true, 1},
        {"no room beside a file already there for a longer scan's moved traces, room in its place", true, false,
         1'500'000, 1'000'000, true, 2},
        {"room enough", false, false, 0, kAll, true, 0},
        {"room enough for the moved traces", true, false, 0, kAll, true, 0},
        {"room enough beside a file already at the path", false, false, 500'000, kAll, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString output = small + "/out.sgy";
        const QString filler = small + "/filler";
        const QByteArray earlier(static_cast<int>(c.existing), 'e');
        std::vector<std::string> entries;
        if (c.room != kAll)
            entries.push_back("filler");
        if (c.existing > 0) {
            ASSERT_TRUE(writeFile(output, c.existing, 'e'));
            entries.push_back("out.sgy");
        }
        if (c.room != kAll) {
            ASSERT_TRUE(writeFile(filler, freeBytes(small) - c.room, '\0'));
            ASSERT_LE(std::abs(freeBytes(small) - c.room), 4096);
        }
        {
            VQFtoSEGY exporter(false, c.fixedRange);
            int secondReadings = 0;
            exporter.setBeforeSecondReading([&] { ++secondReadings; });
            ExportSpy done(exporter);
            exporter.convertFile(output, c.longerScan ? longer : plain, "", "full.vqf");
            ASSERT_TRUE(done.wait(60000) || done.size() == 1);
            const int code = done.at(0).at(0).toInt();
            const QString message = done.at(0).at(1).toString();
            EXPECT_EQ(secondReadings, c.secondReadings);
            if (c.fits) {
                EXPECT_EQ(code, 0) << message.toStdString();
                expectProfilerTraces(output, c.longerScan ? kLongerSamples : 1500, c.longerScan ? kLongerAt : -1);
                std::vector<std::string> written = entries;
                if (c.existing == 0)
                    written.push_back("out.sgy");
                EXPECT_EQ(entriesOf(small), written);
            } else {
                EXPECT_EQ(code, -1);
                EXPECT_EQ(message, "Unable to write output file '" + output + "'\n");
                EXPECT_EQ(entriesOf(small), entries);
                if (c.existing > 0) {
                    QFile file(output);
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                    EXPECT_TRUE(file.readAll() == earlier) << "the file already there was changed";
                }
            }
        }
        QFile::remove(filler);
        QFile::remove(output);
        EXPECT_EQ(freeBytes(small), empty) << "blocks of a removed file are still held";
    }
}

// A file already at the chosen path is replaced by the whole export, not
// written over: the new file takes its place with its mode (and, for root, its
// owner), in the same folder, without the log being read a second time; a
// symbolic link stays a link to the file it named. A file with a second name
// is written in place once the log is checked, so that both names keep
// naming the same file.
TEST(SegyExportOverAFile, AFileAlreadyThereIsReplacedKeepingItsModeOwnerAndNames)
{
    app::registerMetaTypes();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string logFile = writeProfilerLog(scratch.path(), "log", -1);
    enum class Kind { Plain, SymbolicLink, SecondName };
    struct Case {
        const char* what;
        Kind kind;
        int secondReadings;
    };
    const Case cases[] = {
        {"a plain file", Kind::Plain, 0},
        {"a symbolic link to a file in another folder", Kind::SymbolicLink, 0},
        {"a file with a second name", Kind::SecondName, 1},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/out") && QDir().mkpath(dir.path() + "/elsewhere"));
        const QString output = dir.path() + "/out/out.sgy";
        // The file that holds the bytes, and the other name of it, if any.
        const QString held = c.kind == Kind::SymbolicLink ? dir.path() + "/elsewhere/target.sgy" : output;
        ASSERT_TRUE(writeFile(held, 100'000, 'e'));
        const QByteArray heldName = QFile::encodeName(held);
        ASSERT_EQ(::chmod(heldName.constData(), 0640), 0);
        if (root) {
            ASSERT_EQ(::chown(heldName.constData(), 4321, 4322), 0);
        }
        if (c.kind == Kind::SymbolicLink) {
            ASSERT_TRUE(QFile::link(held, output));
        }
        if (c.kind == Kind::SecondName) {
            ASSERT_EQ(::link(heldName.constData(), QFile::encodeName(dir.path() + "/elsewhere/second.sgy").constData()), 0);
        }
        const std::vector<std::string> outEntries = entriesOf(dir.path() + "/out");
        const std::vector<std::string> elsewhereEntries = entriesOf(dir.path() + "/elsewhere");

        VQFtoSEGY exporter(false, false);
        int secondReadings = 0;
        exporter.setBeforeSecondReading([&] { ++secondReadings; });
        ExportSpy done(exporter);
        exporter.convertFile(output, logFile, "", "over.vqf");
        ASSERT_TRUE(done.wait(60000) || done.size() == 1);
        ASSERT_EQ(done.at(0).at(0).toInt(), 0) << done.at(0).at(1).toString().toStdString();
        EXPECT_EQ(secondReadings, c.secondReadings);
        EXPECT_EQ(entriesOf(dir.path() + "/out"), outEntries);
        EXPECT_EQ(entriesOf(dir.path() + "/elsewhere"), elsewhereEntries);
        EXPECT_EQ(QFileInfo(output).isSymLink(), c.kind == Kind::SymbolicLink);
        struct stat st {};
        ASSERT_EQ(::stat(heldName.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (root) {
            EXPECT_EQ(std::make_pair(st.st_uid, st.st_gid), std::make_pair(uid_t{4321}, gid_t{4322}));
        }
        EXPECT_EQ(st.st_size, 3600 + kLogTraces * (240 + 2 * 1500));
        expectProfilerTraces(held, 1500, -1);
        if (c.kind == Kind::SecondName) {
            struct stat other {};
            ASSERT_EQ(::stat(QFile::encodeName(dir.path() + "/elsewhere/second.sgy").constData(), &other), 0);
            EXPECT_EQ(other.st_ino, st.st_ino);
            EXPECT_EQ(st.st_nlink, 2u);
        }
    }
}
