// halvorn-console killed with SIGKILL while it records the simulator program,
// at seeded moments picked by the size the recording has reached on disk.
// What had reached the disk when the kill was chosen reads back record for
// record from the killed file with the recording readers; the next start
// tells once of the interrupted recording's folder, records into the same
// folder and leaves the killed files as they were; a killed file replays its
// whole records and the replay ends by itself; after a clean end no start
// tells of an interrupted recording again.
// A killed log set opens by its description (.cfg), written as the
// recording started, and its replay says the file was cut short.
// Then the same recording on a small filesystem of the test's own that
// fills up: the failure is named once, the sonar stays live; the .ecd file
// goes on in whole records once there is room again, while the log set stops
// whole, counted as written and opening by its description, and a new one
// starts in the same folder once there is room.
#include "support/ChildProgram.h"
#include "support/Eventually.h"
#include "support/SmallFilesystem.h"

#include "ECDLogData/EcdInputFile.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "TestSupport.h"
#include "VqfSimpleReadFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProgram;
namespace fs = std::filesystem;

constexpr auto kChildDeadline = 120s;
constexpr int kKills = 10;

using Bytes = std::vector<uint8_t>;

Bytes fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class RecordingFolder {
public:
    RecordingFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "console-killed-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~RecordingFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::set<fs::path> filesEndingIn(const fs::path& folder, const std::string& extension)
{
    std::set<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().extension() == extension)
            found.insert(it->path());
    return found;
}

// One whole record as the reader gives it, reduced to bytes that compare.
using Records = std::vector<Bytes>;

Records logSetRecords(const fs::path& file, size_t& images)
{
    images = 0;
    Records records;
    VQF::VQF_SimpleReadFile reader(file.string());
    VQF::VqfRecord record;
    while (reader.GetNextRecord(record) == 0u) {
        images += record.header()->type == VQF::kTypeTargetImage;
        records.push_back(vqftest::storedBytesOf(record));
    }
    return records;
}

void append(Bytes& out, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

Records ecdRecords(const fs::path& file, size_t& images)
{
    images = 0;
    Records records;
    ecd::EcdInputFile reader(file.string());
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
        bytes.insert(bytes.end(), frame.m_zoomPixels.begin(), frame.m_zoomPixels.end());
        records.push_back(std::move(bytes));
        ++images;
    }
    return records;
}

struct Format {
    const char* name;            // the value of --record-format
    const char* dataExtension;   // the file the records go to
    const char* replayedImage;   // what a replayed image line holds
    Records (*read)(const fs::path&, size_t& images);
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

// Reads both outputs of a running child for a moment, so its pipes never fill.
void drain(ChildProgram& program) { program.waitForOutput("\x01 never written", 5ms); }

size_t countLinesContaining(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : testsupport::linesOf(text))
        n += line.find(part) != std::string::npos;
    return n;
}

// The console keeps its open recordings in the user's data folder: each run
// of a test keeps them in its scratch folder.
class DataFolderOf {
public:
    explicit DataFolderOf(const fs::path& scratch)
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_old = old;
        ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    }
    ~DataFolderOf()
    {
        if (m_old)
            ::setenv("XDG_DATA_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<std::string> m_old;
};

const std::string kInterrupted = "interrupted recording kept in ";

// The description beside a log set's data file: "data_" dropped, ".cfg" for the extension.
fs::path descriptionOf(const fs::path& data)
{
    std::string name = data.stem().string();
    if (name.rfind("data_", 0) == 0)
        name.erase(0, 5);
    return data.parent_path() / (name + ".cfg");
}

std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// The data file a description names, read by Python's XML parser: empty when it is not whole XML.
std::string dataFileNamedBy(const fs::path& description)
{
    return commandOutput("python3 -c 'import sys, xml.etree.ElementTree as E; "
                         "print(E.parse(sys.argv[1]).getroot().find(\"lumoraDataRecord/node/logFileName\").text)' '" +
                         description.string() + "' 2>&1");
}

// True when the output tells of exactly these interrupted recordings' folders, each once, and in its log.
::testing::AssertionResult toldOf(const ChildProgram& console, const std::vector<fs::path>& folders)
{
    std::vector<std::string> told;
    for (const std::string& line : testsupport::linesOf(console.out()))
        if (line.rfind(kInterrupted, 0) == 0)
            told.push_back(line.substr(kInterrupted.size()));
    std::vector<std::string> expected;
    for (const fs::path& folder : folders)
        expected.push_back(folder.string());
    if (told != expected) {
        auto failure = ::testing::AssertionFailure() << "told of [";
        for (const std::string& folder : told)
            failure << " " << folder;
        failure << " ], expected [";
        for (const std::string& folder : expected)
            failure << " " << folder;
        return failure << " ] in\n" << console.out();
    }
    for (const std::string& folder : expected)
        if (console.err().find("Interrupted recording kept in " + folder) == std::string::npos)
            return ::testing::AssertionFailure() << "the log does not name " << folder << ":\n" << console.err();
    return ::testing::AssertionSuccess();
}

class ConsoleKilledWhileRecording : public ::testing::TestWithParam<Format> {};

TEST_P(ConsoleKilledWhileRecording, WhatReachedTheDiskReadsBackAndTheNextStartKeepsIt)
{
    const Format& format = GetParam();
    RecordingFolder scratch;
    const DataFolderOf dataFolder(scratch.path());
    const fs::path recording = scratch.path() / "pings";
    ChildProgram simulator(SONARSIM_PROGRAM, { "--ids", "100", "--model", "33", "--interval-ms", "500",
                                               "--ping-rate", "20", "--ping-beams", "64", "--ping-lines", "128",
                                               "--run-time", "900" });
    ASSERT_TRUE(simulator.waitForOutput("pinging 20 times a second", kChildDeadline)) << simulator.out();

    std::mt19937 random(20261228u + std::string(format.name).size());
    std::map<fs::path, Bytes> killedFiles;   // each killed file as its writer left it
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // The moment: once the new file holds at least this many bytes.
        const uintmax_t threshold = 2'000 + random() % 400'000;
        ChildProgram console(HALVORN_CONSOLE_PROGRAM, { "--seconds", "900", "--performance-level", "2", "--record",
                                                        recording.string(), "--record-format", format.name });
        fs::path file;
        Bytes reached;   // the file's bytes on disk at the chosen moment
        ASSERT_TRUE(testsupport::eventually(
            [&] {
                drain(console);
                for (const fs::path& candidate : filesEndingIn(recording, format.dataExtension)) {
                    if (killedFiles.count(candidate))
                        continue;
                    std::error_code ec;
                    if (fs::file_size(candidate, ec) >= threshold && !ec) {
                        file = candidate;
                        reached = fileBytes(candidate);
                        return true;
                    }
                }
                return false;
            },
            kChildDeadline, 5ms))
            << "threshold " << threshold << "\n" << console.out() << console.err();
        // Told at the start, before its recording: of the killed one, and never of a first.
        if (kill == 0)
            EXPECT_TRUE(toldOf(console, {}));
        else
            EXPECT_TRUE(toldOf(console, { recording }));
        console.signal(SIGKILL);
        EXPECT_FALSE(console.finish(kChildDeadline)) << "the console ended by itself\n" << console.err();

        const Bytes left = fileBytes(file);
        ASSERT_GE(left.size(), reached.size());
        EXPECT_TRUE(std::equal(reached.begin(), reached.end(), left.begin())) << "bytes on disk changed: " << file;
        // The records whole at the chosen moment read back the same from the killed file.
        const fs::path reachedCopy = scratch.path() / ("reached" + std::string(format.dataExtension));
        writeBytes(reachedCopy, reached);
        size_t reachedImages = 0, leftImages = 0;
        const Records before = format.read(reachedCopy, reachedImages);
        const Records after = format.read(file, leftImages);
        ASSERT_GE(after.size(), before.size()) << file;
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(after[i], before[i]) << "record " << i << " of " << file;
        }
        if (reached.size() > 100'000) {
            EXPECT_GT(reachedImages, 0u) << file;
        }
        killedFiles[file] = left;
        // The log set opens by the description it was given as it started.
        if (format.dataExtension == std::string(".dat")) {
            EXPECT_EQ(dataFileNamedBy(descriptionOf(file)), file.filename().string()) << file;
        }
    }

    // Every later start recorded into a file of its own and left the killed ones as they were.
    EXPECT_EQ(filesEndingIn(recording, format.dataExtension).size(), size_t(kKills));
    for (const auto& [file, bytes] : killedFiles) {
        EXPECT_EQ(fileBytes(file), bytes) << file;
    }

    // The largest killed file replays every whole image it holds, and the replay ends by itself.
    fs::path largest;
    for (const auto& [file, bytes] : killedFiles)
        if (largest.empty() || bytes.size() > killedFiles[largest].size())
            largest = file;
    size_t images = 0;
    format.read(largest, images);
    ASSERT_GT(images, 0u);
    // A log set is opened by its description, as a user opens it.
    const bool logSet = format.dataExtension == std::string(".dat");
    const fs::path opened = logSet ? descriptionOf(largest) : largest;
    ChildProgram replay(HALVORN_CONSOLE_PROGRAM, { "--replay", opened.string(), "--listen-only", "--seconds", "300" });
    const auto status = replay.finish(kChildDeadline * 2);
    ASSERT_EQ(status, 0) << replay.err();
    EXPECT_EQ(countLinesContaining(replay.out(), format.replayedImage), images) << replay.out();
    if (logSet) {
        EXPECT_NE(replay.err().find("Data file " + largest.string()), std::string::npos) << replay.err();
        EXPECT_NE(replay.err().find("cut short"), std::string::npos) << replay.err();
    }
    EXPECT_EQ(fileBytes(largest), killedFiles[largest]);
    // The replay was the start after the last kill: it told of it once.
    EXPECT_TRUE(toldOf(replay, { recording }));

    // A recording that ends cleanly leaves nothing to tell, and the kill was told of already.
    ChildProgram clean(HALVORN_CONSOLE_PROGRAM, { "--seconds", "3", "--performance-level", "2", "--record",
                                                  recording.string(), "--record-format", format.name });
    ASSERT_EQ(clean.finish(kChildDeadline), 0) << clean.err();
    EXPECT_TRUE(toldOf(clean, {}));
    EXPECT_NE(clean.out().find("recording closed in " + recording.string()), std::string::npos) << clean.out();
    ChildProgram after(HALVORN_CONSOLE_PROGRAM, { "--listen-only", "--seconds", "1" });
    ASSERT_EQ(after.finish(kChildDeadline), 0) << after.err();
    EXPECT_TRUE(toldOf(after, {}));
    EXPECT_FALSE(fs::exists(scratch.path() / "data/Vellmora/Halvorn/open-recordings.json"));
    for (const auto& [file, bytes] : killedFiles) {
        EXPECT_EQ(fileBytes(file), bytes) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(BothRecorders, ConsoleKilledWhileRecording,
                         ::testing::Values(Format { "ecd", ".ecd", "node=243 type=4 image ", ecdRecords },
                                           Format { "log-set", ".dat", "node=242 type=33 image ", logSetRecords }),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::string(info.param.name == std::string("ecd") ? "Ecd" : "LogSet");
                         });

std::string lineContaining(const std::string& text, const std::string& part)
{
    for (const std::string& line : testsupport::linesOf(text))
        if (line.find(part) != std::string::npos)
            return line;
    return {};
}

class ConsoleOnAFullDisk : public ::testing::TestWithParam<Format> {};

TEST_P(ConsoleOnAFullDisk, TheFailureIsNamedTheSonarStaysLiveAndWholeRecordsFollowOnceThereIsRoom)
{
    const Format& format = GetParam();
    RecordingFolder scratch;
    const DataFolderOf dataFolder(scratch.path());
    const fs::path small = scratch.path() / "small";
    testsupport::SmallFilesystem filesystem(small.string(), "3m");
    const fs::path filler = small / "filler";
    writeBytes(filler, Bytes(2'500'000, 0x5a));   // leaves about half a megabyte
    const fs::path recording = small / "pings";
    ChildProgram simulator(SONARSIM_PROGRAM, { "--ids", "100", "--model", "33", "--interval-ms", "500",
                                               "--ping-rate", "20", "--ping-beams", "64", "--ping-lines", "128",
                                               "--run-time", "900" });
    ASSERT_TRUE(simulator.waitForOutput("pinging 20 times a second", kChildDeadline)) << simulator.out();
    ChildProgram console(HALVORN_CONSOLE_PROGRAM, { "--seconds", "900", "--performance-level", "2", "--record",
                                                    recording.string(), "--record-format", format.name });
    ASSERT_TRUE(console.waitForOutput("recorder-error \"Failed to log data in ", kChildDeadline)) << console.out();
    const auto files = filesEndingIn(recording, format.dataExtension);
    ASSERT_EQ(files.size(), 1u);
    const fs::path file = *files.begin();
    EXPECT_NE(lineContaining(console.out(), "recorder-error").find(file.string()), std::string::npos)
        << console.out();

    // What the file holds when the failure is told reads back whole.
    const fs::path atFailure = scratch.path() / ("at-failure" + std::string(format.dataExtension));
    writeBytes(atFailure, fileBytes(file));
    size_t imagesAtFailure = 0;
    const Records before = format.read(atFailure, imagesAtFailure);
    EXPECT_GT(imagesAtFailure, 0u);

    // The live sonar keeps coming while the disk is full.
    const std::string live = "node=100 type=32 image ";
    const size_t liveAtFailure = countLinesContaining(console.out(), live);
    ASSERT_TRUE(testsupport::eventually([&] { drain(console); return countLinesContaining(console.out(), live) >= liveAtFailure + 20; },
                                        kChildDeadline, 5ms));

    // Room again: the recording goes on in the same file, in whole records.
    fs::remove(filler);
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            drain(console);
            std::error_code ec;
            return fs::file_size(file, ec) > fs::file_size(atFailure) + 400'000 && !ec;
        },
        kChildDeadline, 5ms));
    console.signal(SIGTERM);
    ASSERT_EQ(console.finish(kChildDeadline), 1) << console.err();
    EXPECT_NE(console.err().find("halvorn-console: the recording failed: Failed to log data in " + file.string()),
              std::string::npos)
        << console.err();

    size_t imagesAtEnd = 0;
    const Records after = format.read(file, imagesAtEnd);
    ASSERT_GE(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after[i], before[i]) << "record " << i;
    }
    // What came after the room was made reads back too.
    // (At least five frames: an .ecd frame here takes about 35 kB.)
    EXPECT_GE(imagesAtEnd, imagesAtFailure + 5) << "images at failure " << imagesAtFailure;
}

INSTANTIATE_TEST_SUITE_P(EcdRecorder, ConsoleOnAFullDisk,
                         ::testing::Values(Format { "ecd", ".ecd", "node=243 type=4 image ", ecdRecords }),
                         [](const ::testing::TestParamInfo<Format>&) { return std::string("Ecd"); });

// What the independent byte reader counts in a log set's data file, whole records only.
struct ByteCount {
    uint64_t records = 0;
    uint64_t images = 0;
    std::string line;
};

ByteCount byteCount(const fs::path& data)
{
    ByteCount counted;
    counted.line = commandOutput("python3 '" HALVORN_LOGSET_COUNTS "' --cut-short '" + data.string() + "' 2>/dev/null");
    // "records N node:kind=N ... images node=N ... statuses node=N ... video device=N ..."
    std::istringstream words(counted.line);
    std::string word, section;
    while (words >> word) {
        if (word == "records" || word == "images" || word == "statuses" || word == "video") {
            section = word;
            if (section == "records" && words >> word)
                counted.records += std::stoull(word);
            continue;
        }
        const auto at = word.find('=');
        if (at == std::string::npos || section == "records")
            continue;
        const uint64_t n = std::stoull(word.substr(at + 1));
        counted.records += n;
        if (section == "images")
            counted.images += n;
    }
    return counted;
}

uint64_t numberAfter(const std::string& text, const std::string& mark)
{
    const auto at = text.find(mark);
    return at == std::string::npos ? ~uint64_t(0) : std::stoull(text.substr(at + mark.size()));
}

// Leaves about `leftFree` bytes free on the folder's file system.
void fillUpTo(const fs::path& filler, uintmax_t leftFree)
{
    std::ofstream out(filler, std::ios::binary);
    const std::vector<char> block(1 << 16, 'Z');
    for (;;) {
        const uintmax_t available = fs::space(filler.parent_path()).available;
        if (available <= leftFree || !out)
            break;
        out.write(block.data(), std::streamsize(std::min<uintmax_t>(block.size(), available - leftFree)));
        out.flush();
    }
}

// The log set on a full disk: its writer stops and says so once, naming the
// file and the records it holds, which is what the file holds; the set is
// finished whole and opens by its description; the run's summary counts what
// was written; once there is room a new set starts in the same folder, its
// description on disk from its start.
TEST(ConsoleLogSetOnAFullDisk, StopsWholeToldOnceCountedAsWrittenAndStartsAgainOnceThereIsRoom)
{
    RecordingFolder scratch;
    const DataFolderOf dataFolder(scratch.path());
    const fs::path small = scratch.path() / "small";
    testsupport::SmallFilesystem filesystem(small.string(), "16m");
    const fs::path filler = small / "filler";
    fillUpTo(filler, 1'000'000);
    const fs::path recording = small / "pings";
    const fs::path logFile = scratch.path() / "console.log";
    ChildProgram simulator(SONARSIM_PROGRAM, { "--ids", "100", "--model", "33", "--interval-ms", "500",
                                               "--ping-rate", "20", "--ping-beams", "64", "--ping-lines", "128",
                                               "--run-time", "900" });
    ASSERT_TRUE(simulator.waitForOutput("pinging 20 times a second", kChildDeadline)) << simulator.out();
    ChildProgram console(HALVORN_CONSOLE_PROGRAM, { "--seconds", "900", "--performance-level", "2", "--record",
                                                    recording.string(), "--record-format", "log-set", "--log",
                                                    logFile.string() });
    const std::string told = "recorder-error \"disk full at ";
    ASSERT_TRUE(console.waitForOutput(told, kChildDeadline)) << console.out();
    ASSERT_TRUE(console.waitForOutput("files-finished", kChildDeadline)) << console.out();
    const auto files = filesEndingIn(recording, ".dat");
    ASSERT_EQ(files.size(), 1u);
    const fs::path first = *files.begin();
    const std::string line = lineContaining(console.out(), told);
    EXPECT_NE(line.find(first.string() + ": recording stopped after "), std::string::npos) << line;
    const ByteCount firstCount = byteCount(first);
    EXPECT_EQ(numberAfter(line, ": recording stopped after "), firstCount.records) << line << "\n" << firstCount.line;
    EXPECT_GT(firstCount.images, 0u);
    EXPECT_EQ(dataFileNamedBy(descriptionOf(first)), first.filename().string());

    // The live sonar keeps coming while the disk is full, and nothing more is told.
    const std::string live = "node=100 type=32 image ";
    const size_t liveAtFailure = countLinesContaining(console.out(), live);
    ASSERT_TRUE(testsupport::eventually([&] { drain(console); return countLinesContaining(console.out(), live) >= liveAtFailure + 20; },
                                        kChildDeadline, 5ms));

    // Room again: a new set in the same folder, described from its start.
    fs::remove(filler);
    ASSERT_TRUE(console.waitForOutput("recording again in " + recording.string() + ": ", kChildDeadline))
        << console.out();
    fs::path second;
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            drain(console);
            for (const fs::path& file : filesEndingIn(recording, ".dat")) {
                std::error_code ec;
                if (file != first && fs::file_size(file, ec) > 200'000 && !ec)
                    second = file;
            }
            return !second.empty();
        },
        kChildDeadline, 5ms))
        << console.out();
    EXPECT_EQ(dataFileNamedBy(descriptionOf(second)), second.filename().string());
    console.signal(SIGTERM);
    ASSERT_EQ(console.finish(kChildDeadline), 1) << console.err();
    EXPECT_EQ(console.err(), "halvorn-console: the recording failed: " + line.substr(line.find("disk full at "),
                                                                                     line.size() - line.find("disk full at ") - 1) + "\n");
    EXPECT_EQ(countLinesContaining(console.out(), "recorder-error"), 1u) << console.out();

    // The summary counts the images the two sets hold, as the log does set by set.
    const ByteCount secondCount = byteCount(second);
    EXPECT_EQ(numberAfter(console.out(), " recorded="), firstCount.images + secondCount.images) << console.out();
    std::ifstream in(logFile);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [file, count] : { std::pair(first, firstCount), std::pair(second, secondCount) })
        EXPECT_NE(log.find("Log set closed: " + std::to_string(count.records) + " records written (" +
                           std::to_string(count.images) + " images) to " + file.string()),
                  std::string::npos)
            << log;

    // The stopped set replays by its description, every image it holds.
    ChildProgram replay(HALVORN_CONSOLE_PROGRAM, { "--replay", descriptionOf(first).string(), "--listen-only",
                                                   "--seconds", "300" });
    ASSERT_EQ(replay.finish(kChildDeadline * 2), 0) << replay.err();
    EXPECT_EQ(countLinesContaining(replay.out(), "node=242 type=33 image "), firstCount.images) << replay.out();
}

} // namespace
