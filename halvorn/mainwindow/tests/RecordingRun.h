#pragma once
// A recording run of the real program for tests that disturb it: its
// settings, the simulated sonar it records, and the checks of what it left on
// disk, made with the data files' readers and, for archives, with unzip.
#include "ProgramSandbox.h"

#include "ECDLogData/EcdInputFile.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "TestSupport.h"
#include "VqfSimpleReadFile.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace programtest {

using Bytes = std::vector<uint8_t>;
using Records = std::vector<Bytes>;

inline Bytes fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return Bytes(all.begin(), all.end());
}

inline void writeBytes(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// A file of no more than its header holds no records.
inline Records logSetRecords(const QString& file)
{
    Records records;
    std::unique_ptr<VQF::VQF_SimpleReadFile> reader;
    try {
        reader = std::make_unique<VQF::VQF_SimpleReadFile>(file.toStdString());
    } catch (const std::runtime_error&) {
        return records;
    }
    VQF::VqfRecord record;
    while (reader->GetNextRecord(record) == 0u)
        records.push_back(vqftest::storedBytesOf(record));
    return records;
}

inline void append(Bytes& out, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

// A file of no more than its header holds no frames.
inline Records ecdRecords(const QString& file)
{
    Records records;
    std::unique_ptr<ecd::EcdInputFile> opened;
    try {
        opened = std::make_unique<ecd::EcdInputFile>(file.toStdString());
    } catch (const std::runtime_error&) {
        return records;
    }
    ecd::EcdInputFile& reader = *opened;
    reader.waitForIndex();
    for (uint32_t i = 0; i < reader.info().frameCount; ++i) {
        CTgtImg frame;
        uint32_t durationMs = 0;
        if (!reader.getFrame(i, frame, durationMs))
            break;
        Bytes bytes;
        append(bytes, &frame.m_header.m_pingTime, sizeof frame.m_header.m_pingTime);
        append(bytes, &frame.m_rangeCount, sizeof frame.m_rangeCount);
        append(bytes, &frame.m_beamCount, sizeof frame.m_beamCount);
        append(bytes, &durationMs, sizeof durationMs);
        bytes.insert(bytes.end(), frame.m_pixels.begin(), frame.m_pixels.end());
        records.push_back(std::move(bytes));
    }
    return records;
}

// Why an .ecd file is not whole (indexed to its closing tag without a cut
// or damaged record), or nothing when it is.
inline std::string ecdFileFault(const QString& file)
{
    try {
        ecd::EcdInputFile reader(file.toStdString());
        reader.waitForIndex();
        if (reader.corrupt())
            return "cut or damaged after " + std::to_string(reader.info().frameCount) + " frames";
        return reader.info().frameCount > 0 ? std::string() : "no frames";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// A whole log set: its records read back one after the other up to the
// file's closing tag, which is all that follows them.
class LogSetReadingPosition : public VQF::VQF_SimpleReadFile {
public:
    using VQF_SimpleReadFile::VQF_SimpleReadFile;
    uint64_t position() const { return uint64_t(std::max<std::streamoff>(m_stream->tellg(), 0)); }
};

inline std::string logSetFileFault(const QString& file)
{
    try {
        LogSetReadingPosition reader(file.toStdString());
        VQF::VqfRecord record;
        uint64_t afterLastRecord = 0;
        size_t records = 0;
        while (reader.GetNextRecord(record) == 0u) {
            afterLastRecord = reader.position();
            ++records;
        }
        const Bytes bytes = fileBytes(file);
        const std::string where = std::to_string(records) + " records end at " + std::to_string(afterLastRecord) +
                                  " of " + std::to_string(bytes.size()) + " bytes";
        if (records == 0 || afterLastRecord + 2 != bytes.size())
            return where;
        if (bytes[afterLastRecord] != 0xDE || bytes[afterLastRecord + 1] != 0xDE)
            return where + ", no closing tag";
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

// A run that records from its start into `recordings`, with the simulated sonar online.
inline void prepareRecordingRun(const Sandbox& sandbox, const QString& recordings, int dataFormat, int fileSizeMB = 0)
{
    ASSERT_TRUE(QDir().mkpath(recordings));
    {
        QSettings user(sandbox.userStore(), QSettings::IniFormat);
        user.setValue("app_data/log_on_startup", true);
        user.setValue("app_data/default_folder", recordings);
        user.setValue("app_data/data_format", dataFormat);
        if (fileSizeMB > 0)
            user.setValue("app_data/dat_size", fileSizeMB);
    }
    ASSERT_TRUE(QDir().mkpath(sandbox.path() + "/data/Vellmora/Halvorn"));
    QFile project(sandbox.path() + "/data/Vellmora/Halvorn/default.nrp");
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><application><version>1</version>"
                  "</application><devices><device><type>14</type><id>100</id><enabled>true</enabled>"
                  "<online>true</online></device></devices></project>\n");
}

struct Simulator {
    Simulator()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(SONARSIM_PROGRAM, {"--ids", "100", "--model", "30", "--interval-ms", "200", "--ping-rate", "20",
                                         "--ping-beams", "256", "--ping-lines", "200", "--ping-transducer-bit", "0",
                                         "--run-time", "900"});
        process.waitForStarted();
    }
    ~Simulator()
    {
        process.terminate();
        process.waitForFinished(30000);
    }
    QProcess process;
};

// The first window with this exact title and at least this width, reading
// the program's output meanwhile: a program whose output pipe is full stops.
inline std::optional<xtest::TopWindow> waitReading(Program& program, const QString& title, int minimumWidth = 0)
{
    std::optional<xtest::TopWindow> found;
    testsupport::eventually(
        [&] {
            program.errorOutput();
            for (const xtest::TopWindow& window : xtest::topWindows())
                if (window.title == title && window.geometry.width() >= minimumWidth) {
                    found = window;
                    return true;
                }
            return false;
        },
        kWindowWait, 20ms);
    return found;
}

// Closes the crash warning a start after a kill shows; true once the main window is up.
inline bool passTheCrashWarning(Program& program)
{
    const auto warning = waitReading(program, "Application Warning");
    if (!warning)
        return false;
    const bool closed = testsupport::eventually(
        [&] {
            program.errorOutput();
            for (const xtest::TopWindow& window : xtest::topWindows())
                if (window.id == warning->id) {
                    xtest::requestClose(window.id);
                    return false;
                }
            return true;
        },
        kWindowWait, 200ms);
    return closed && bool(waitReading(program, "Halvorn", kMainWindowWidth));
}

constexpr const char* kInterruptedTitle = "Interrupted Recording";

// True once the start has told, once in its log and in its message window, of
// the recording interrupted in one of `folders` (the killed file's own, or the
// folder it was recorded into when the recorder had not named the file to the
// window yet), and of no other.
inline bool toldOfInterruptedRecording(Program& program, const QStringList& folders)
{
    const QString mark = "Interrupted recording kept in ";
    const auto told = [&] {
        QStringList named;
        for (const QString& line : program.errorOutput().split('\n'))
            if (line.contains(mark)) {
                QString folder = line.mid(line.indexOf(mark) + mark.size()).trimmed();
                if (folder.endsWith(')'))   // the log's own bracket around the message
                    folder.chop(1);
                named << folder;
            }
        return named;
    };
    if (!testsupport::eventually([&] { return !told().isEmpty(); }, kWindowWait, 20ms))
        return false;
    const QStringList named = told();
    return named.size() == 1 && folders.contains(named.front()) && bool(waitReading(program, kInterruptedTitle));
}

// True once the start has found no interrupted recording and shows no message of one.
inline bool toldOfNoInterruptedRecording(Program& program)
{
    const bool checked = testsupport::eventually(
        [&] { return program.errorOutput().contains("No recording was interrupted by the previous run's end"); },
        kWindowWait, 20ms);
    if (!checked || program.errorOutput().contains("Interrupted recording kept in "))
        return false;
    for (const xtest::TopWindow& window : xtest::topWindows())
        if (window.title == kInterruptedTitle)
            return false;
    return true;
}

// The description beside a log set's data file: "data_" dropped, ".cfg" for the extension.
inline QString descriptionOf(const QString& data)
{
    QString name = QFileInfo(data).completeBaseName();
    if (name.startsWith("data_"))
        name.remove(0, 5);
    return QFileInfo(data).path() + "/" + name + ".cfg";
}

// The data file a description names, read by Python's XML parser; empty when
// the description is not whole XML or names none.
inline QString dataFileNamedBy(const QString& description)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, xml.etree.ElementTree as E\n"
                             "print(E.parse(sys.argv[1]).getroot().find('lumoraDataRecord/node/logFileName').text)",
                             description});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// A copy of a data file taken from the whole archive in its folder that holds
// it, or nothing.
inline QString fromArchive(const QString& file, const QString& scratch)
{
    const QString name = QFileInfo(file).fileName();
    for (const QString& archive : filesUnder(QFileInfo(file).path(), ".vqf")) {
        QProcess test;
        test.start("unzip", {"-tq", archive});
        if (!test.waitForFinished(60000) || test.exitCode() != 0)
            continue;
        QProcess list;
        list.start("unzip", {"-Z1", archive});
        if (!list.waitForFinished(60000) || !QString::fromUtf8(list.readAllStandardOutput()).split('\n').contains(name))
            continue;
        const QString copy = scratch + "/archived-" + name;
        QProcess extract;
        extract.setStandardOutputFile(copy);
        extract.start("unzip", {"-p", archive, name});
        if (extract.waitForFinished(60000) && extract.exitCode() == 0)
            return copy;
    }
    return {};
}

} // namespace programtest
