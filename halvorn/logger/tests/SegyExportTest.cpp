// SEG-Y export of the profiler scans of a recorded data file, read back by an
// independent reader written from the SEG-Y revision 1 standard
// (segy_reader.py): textual, binary and trace headers and the samples.

#include "logger/segy/SegyFormat.h"
#include "logger/segy/VQFtoSEGY.h"

#include "application/instance/MetaTypes.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"
#include "vqf/SensorDataRecords.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <thread>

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

QJsonObject readSegy(const QString& path)
{
    QProcess python;
    python.start("python3", {QStringLiteral(HALVORN_SEGY_READER), path});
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
        QSignalSpy done(&exporter, &VQFtoSEGY::complete);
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

TEST_F(SegyExport, FixedRangeOutputResamplesToTheFinestScanOverTheLongestRange)
{
    const QString output = folder.path() + "/fixed.sgy";
    ASSERT_EQ(convert(false, true, output).first, 0);
    const QJsonObject file = readSegy(output);
    // Finest: 100 samples over 10 m (10/m); longest range 20 m: 200 samples.
    EXPECT_EQ(file["binary"].toObject()["samples"].toInt(), 200);
    EXPECT_EQ(file["binary"].toObject()["sample_interval"].toInt(), 64);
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
        QSignalSpy done(&exporter, &VQFtoSEGY::complete);
        exporter.convertFile(other.path() + "/x.sgy", empty, "", "log_B.vqf");
        ASSERT_TRUE(done.wait(60000) || done.size() == 1);
        EXPECT_EQ(done.at(0).at(0).toInt(), -1);
        EXPECT_EQ(done.at(0).at(1).toString(), "No sub-bottom profiler data found in 'log_B.vqf'\n");
        EXPECT_FALSE(QFile::exists(other.path() + "/x.sgy"));
    }
    // An output that cannot be opened.
    const auto [code, message] = convert(false, false, folder.path() + "/missing/folder/out.sgy");
    EXPECT_EQ(code, -1);
    EXPECT_EQ(message, "Unable to open output file '" + folder.path() + "/missing/folder/out.sgy'\n");
}

} // namespace
