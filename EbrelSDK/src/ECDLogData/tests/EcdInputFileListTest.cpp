/*
 * Tests the replay list with small files built in memory and stored as temporary files. They cover
 * the progress arithmetic, the mapping of global frames across files, damaged and profiler files,
 * the descriptor limit, reports read during loading and early destruction. Most tests wait for the
 * loader before they look at the collected errors, since the error callback runs on the loader
 * thread and joining it makes the vector readable here.
 */
#include "ECDLogData/EcdInputFileList.h"
#include "ECDLogData/EcdOutputFile.h"

#include "ECDLogDataTypes/SensorRecords.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "EcdTestFiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

using namespace ecdtest;

namespace {

// Builds a complete file whose frames lie one second apart, closed by the end tag. A count of 3
// from 100.0 gives frames at 100, 101 and 102.
std::vector<uint8_t> framesFile(int count, double firstTime)
{
    Bytes b = header();
    for (int i = 0; i < count; ++i)
        frame(b, firstTime + i);
    b.u16(0xDEDE);
    return b.get();
}

TEST(EcdInputFileList, ListReportProgress)
{
    auto report = [](uint32_t frames, uint32_t progress, const char* name) {
        return ecd::EcdInputFile::Info{frames, progress, name};
    };
    struct Case {
        const char* name;
        std::vector<ecd::EcdInputFile::Info> reports;
        size_t open;
        uint32_t expected;
        uint32_t progress;
    };
    // In the third case the first file gives 1 * 50 and the second adds 50 * 50 / 100 = 25, which
    // makes 75. The last case has an open file but nothing expected, and must yield 0 instead of
    // dividing by zero.
    const std::vector<Case> cases = {
        {"no open file", {}, 0, 2, 0},
        {"first of two at 50", {report(4, 50, "a")}, 1, 2, 25},
        {"first done, second at 50", {report(4, 100, "a"), report(2, 50, "b")}, 2, 2, 75},
        {"second at 100", {report(4, 100, "a"), report(5, 100, "b")}, 2, 2, 100},
        {"no file expected any more", {}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ecd::InputFileListInfo info = ecd::makeListInfo(c.reports, c.open, c.expected);
        EXPECT_EQ(info.progress, c.progress);
        EXPECT_EQ(info.fileCount, c.reports.size());
        uint32_t total = 0;
        for (const auto& r : c.reports)
            total += r.frameCount;
        EXPECT_EQ(info.totalFrames, total);
    }
}

// Four files go in and two remain, with 3 and 5 frames. Global frames 0 to 2 then belong to the
// first, 3 to 7 to the second, and 8 is past the end. The two dropped files take different paths:
// one fails to open, the other opens but yields no frame.
TEST(EcdInputFileList, MapsGlobalFramesAcrossFilesAndDropsUnusableOnes)
{
    TempFile first(framesFile(3, 100.0));
    TempFile empty(Bytes(header()).u16(0xDEDE).get());
    TempFile second(framesFile(5, 200.0));
    std::vector<uint8_t> cut = framesFile(1, 1.0);
    // The cut leaves no whole frame, so the file opens but ends with a frame count of zero.
    cut.resize(26 + 60);
    TempFile broken(cut);

    std::vector<std::string> errors;
    std::vector<unsigned> changes;
    std::vector<ecd::InputFileListInfo> reports;
    ecd::EcdInputFileList::Callbacks callbacks;
    callbacks.error = [&](const std::string& text) { errors.push_back(text); }; // loader thread; read after it ends
    callbacks.fileIndexChanged = [&](unsigned index) { changes.push_back(index); };
    callbacks.listInfo = [&](const ecd::InputFileListInfo& info) { reports.push_back(info); };
    ecd::EcdInputFileList list({first.path(), empty.path(), second.path(), broken.path()}, callbacks);
    list.waitUntilLoaded();

    EXPECT_EQ(errors, (std::vector<std::string>{"Error opening file " + empty.path() + "\nNo data in the file.",
                                                "No valid data in possibly corrupt file " + broken.path()}));
    EXPECT_TRUE(reports.empty()); // only processEvents delivers them
    list.processEvents();
    ASSERT_FALSE(reports.empty());
    // The total of 3 + 5 shows that the dropped files add neither frames nor names.
    EXPECT_EQ(reports.back().totalFrames, 8u);
    EXPECT_EQ(reports.back().fileNames, (std::vector<std::string>{first.path(), second.path()}));

    EXPECT_EQ(list.fileStartPosition(0), 0u);
    EXPECT_EQ(list.fileStartPosition(1), 3u);
    try {
        // Two files remain, so 1 is the highest valid index.
        list.fileStartPosition(2);
        ADD_FAILURE() << "index 2 accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "File index out of range");
    }

    CTgtImg f;
    uint32_t duration = 0;
    ASSERT_TRUE(list.getFrame(0, f, duration));
    EXPECT_DOUBLE_EQ(f.m_header.m_pingTime, 100.0);
    ASSERT_TRUE(list.getFrame(4, f, duration)); // local frame 1 of the second file
    EXPECT_DOUBLE_EQ(f.m_header.m_pingTime, 201.0);
    // The duration matches the one-second spacing of framesFile, in milliseconds.
    EXPECT_EQ(duration, 1000u);
    ASSERT_TRUE(list.getFrame(5, f, duration));
    // Three frames were read, but frame 5 lies in the same file as frame 4 and causes no further
    // call. The first read does count as a change, since no file was current before.
    EXPECT_EQ(changes, (std::vector<unsigned>{0, 1}));
    EXPECT_FALSE(list.getFrame(8, f, duration));
    EXPECT_EQ(list.firstSensorRecord(8), nullptr);
}

// A damaged file with at least one usable frame stays in the list and gives a warning, unlike one
// with none, which is removed. Of its two frames the first can still be read.
TEST(EcdInputFileList, CorruptFileKeepsItsFramesWithAWarning)
{
    std::vector<uint8_t> bytes = framesFile(2, 1.0);
    bytes.pop_back();
    bytes.pop_back(); // no closing tag: the second frame stays open
    TempFile file(bytes);
    std::vector<std::string> errors;
    ecd::EcdInputFileList::Callbacks callbacks;
    callbacks.error = [&](const std::string& text) { errors.push_back(text); };
    ecd::EcdInputFileList list({file.path()}, callbacks);
    list.waitUntilLoaded();
    EXPECT_EQ(errors, (std::vector<std::string>{"Incomplete data read from corrupt file  " + file.path()}));
    CTgtImg f;
    uint32_t duration = 0;
    EXPECT_TRUE(list.getFrame(0, f, duration));
    EXPECT_FALSE(list.getFrame(1, f, duration));
}

TEST(EcdInputFileList, ProfilerFramesStayPlayableWithOneWarning)
{
    TempFile file(std::vector<uint8_t>{});
    fs::remove(file.path());   // the writer takes a free name only
    {
        // With automatic naming off and the path free, the writer uses exactly this path, which
        // the replay opens below. The fixed clock keeps the test independent of the real time.
        ecd::EcdOutputFile writer(file.path(), {}, false, 100, [] { return 1700000000.0; });
        for (int k = 0; k < 3; ++k) {
            CTgtImg profile;
            profile.m_sonarFamily = 1;
            profile.m_header.m_pingTime = 1700000000.0 + k;
            ASSERT_TRUE(writer.writeSonarFrame(profile));
        }
    }
    std::vector<std::string> errors;
    ecd::EcdInputFileList::Callbacks callbacks;
    callbacks.error = [&](const std::string& text) { errors.push_back(text); };
    ecd::EcdInputFileList list({file.path()}, callbacks);
    list.waitUntilLoaded();
    // Three profiler frames give a single message, because the check is made once per file after
    // indexing.
    EXPECT_EQ(errors, (std::vector<std::string>{"Replay of Profiler data not currenly implemented for file " + file.path()}));
    CTgtImg f;
    uint32_t duration = 0;
    ASSERT_TRUE(list.getFrame(2, f, duration));
    EXPECT_DOUBLE_EQ(f.m_header.m_pingTime, 1700000002.0);
    EXPECT_EQ(f.m_sonarFamily, 1u);
}

// Puts the process's descriptor limit back however the test ends.
class OpenFileLimitGuard {
public:
    OpenFileLimitGuard() { m_ok = ::getrlimit(RLIMIT_NOFILE, &m_saved) == 0; }
    ~OpenFileLimitGuard()
    {
        // Restoring is skipped if the old limit could not be read, since m_saved would then hold
        // zeros.
        if (m_ok)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    bool ok() const { return m_ok; }
    rlim_t hard() const { return m_saved.rlim_max; }

private:
    rlimit m_saved{};
    bool m_ok = false;
};

// Lowers the soft limit below the number of files, so the list can load completely only if its
// constructor raises the limit again. The guard is declared before the list and is therefore
// destroyed after it, when the files are closed.
TEST(EcdInputFileList, ListLongerThanTheOpenFileLimitKeepsEveryFile)
{
    constexpr rlim_t kLowLimit = 64;
    constexpr size_t kFiles = 100;
    OpenFileLimitGuard guard;
    ASSERT_TRUE(guard.ok());
    // The list asks for 100 + 100 = 200 descriptors, so a lower hard limit would not let it reach
    // the wanted value.
    if (guard.hard() != RLIM_INFINITY && guard.hard() < kFiles + 100)
        GTEST_SKIP() << "hard descriptor limit too low to raise";
    TempFile file(framesFile(1, 1.0));
    // The hard limit stays as it was, because a process without privileges cannot raise it again
    // once lowered.
    rlimit low{kLowLimit, guard.hard()};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    std::vector<std::string> errors;
    ecd::EcdInputFileList::Callbacks callbacks;
    callbacks.error = [&](const std::string& text) { errors.push_back(text); };
    // The same path is used 100 times, and each entry becomes a file object of its own with its
    // own descriptor.
    ecd::EcdInputFileList list(std::vector<std::string>(kFiles, file.path()), callbacks);
    list.waitUntilLoaded();

    EXPECT_EQ(errors, std::vector<std::string>{});
    CTgtImg f;
    uint32_t duration = 0;
    // Each file holds one frame, so global frame 99 is the only frame of file 99, which also
    // starts at position 99.
    EXPECT_TRUE(list.getFrame(uint32_t(kFiles - 1), f, duration));
    EXPECT_EQ(list.fileStartPosition(uint32_t(kFiles - 1)), uint32_t(kFiles - 1));
}

// The replay reads the reports while the loader still hands them over: both
// take a file's reports, and whichever hands over the later ones, the last
// report counts every frame of every file once.
TEST(EcdInputFileList, ReportsReadDuringLoadingEndWithEveryFrame)
{
    constexpr size_t kFiles = 30;
    constexpr int kFrames = 120;
    std::vector<std::unique_ptr<TempFile>> files;
    std::vector<std::string> names;
    for (size_t k = 0; k < kFiles; ++k) {
        // Start times 1000 seconds apart keep the files' ranges separate, as each one covers 120
        // frames at one-second steps.
        files.push_back(std::make_unique<TempFile>(framesFile(kFrames, double(k) * 1000.0)));
        names.push_back(files.back()->path());
    }
    // Several rounds give the two threads different chances to interleave.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<ecd::InputFileListInfo> reports;
        ecd::EcdInputFileList::Callbacks callbacks;
        // This vector needs no lock: listInfo is called from processEvents, which runs on the
        // test's own thread here.
        callbacks.listInfo = [&](const ecd::InputFileListInfo& info) { reports.push_back(info); };
        ecd::EcdInputFileList list(names, callbacks);
        std::atomic<bool> loaded{false};
        // Waiting happens on a second thread so that this one can keep calling processEvents while
        // files load.
        std::thread waiter([&] {
            list.waitUntilLoaded();
            loaded = true;
        });
        while (!loaded)
            list.processEvents();
        waiter.join();
        // The loader may hand over its last reports after the final pass of the loop, so one more
        // call collects them.
        list.processEvents();
        ASSERT_FALSE(reports.empty());
        // The expected total is 30 * 120 = 3600; a report applied out of order or counted twice
        // would change it.
        EXPECT_EQ(reports.back().totalFrames, uint32_t(kFiles * kFrames));
        EXPECT_EQ(reports.back().fileNames, names);
        EXPECT_EQ(reports.back().progress, 100u);
    }
}

TEST(EcdInputFileList, EmptyListAndEarlyDestruction)
{
    {
        // Without names the loader ends at once. Position 0 is still valid, index 1 is not, and no
        // current file exists for sensor records.
        ecd::EcdInputFileList list({}, {});
        EXPECT_EQ(list.fileStartPosition(0), 0u);
        EXPECT_THROW(list.fileStartPosition(1), std::out_of_range);
        EXPECT_EQ(list.nextSensorRecord(), nullptr);
    }
    // Destroyed while loading: the loader stops and joins.
    TempFile a(framesFile(50, 1.0));
    // The list is destroyed right after construction, when the test body ends. The temporary file
    // was declared first and so outlives it. Empty callbacks must be accepted as well.
    ecd::EcdInputFileList list({a.path(), a.path(), a.path()}, {});
}

} // namespace
