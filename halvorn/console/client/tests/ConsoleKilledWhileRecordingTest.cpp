// halvorn-console killed with SIGKILL while it records the simulator program,
// at seeded moments picked by the size the recording has reached on disk.
// What had reached the disk when the kill was chosen reads back record for
// record from the killed file with the recording readers; the next start
// tells once of the interrupted recording's folder, records into the same
// folder and leaves the killed files as they were; a killed file replays its
// whole records and the replay ends by itself; after a clean end no start
// tells of an interrupted recording again.
// Then the same recording on a small filesystem of the test's own that
// fills up: the failure is named, the sonar stays live, and recording goes on
// in whole records once there is room again.
#include "support/ChildProgram.h"
#include "support/Eventually.h"
#include "support/SmallFilesystem.h"

#include "ECDLogData/EcdInputFile.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "TestSupport.h"
#include "VqfSimpleReadFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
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
    ChildProgram replay(HALVORN_CONSOLE_PROGRAM, { "--replay", largest.string(), "--listen-only", "--seconds", "300" });
    const auto status = replay.finish(kChildDeadline * 2);
    ASSERT_EQ(status, 0) << replay.err();
    EXPECT_EQ(countLinesContaining(replay.out(), format.replayedImage), images) << replay.out();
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

INSTANTIATE_TEST_SUITE_P(BothRecorders, ConsoleOnAFullDisk,
                         ::testing::Values(Format { "ecd", ".ecd", "node=243 type=4 image ", ecdRecords },
                                           Format { "log-set", ".dat", "node=242 type=33 image ", logSetRecords }),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::string(info.param.name == std::string("ecd") ? "Ecd" : "LogSet");
                         });

} // namespace
