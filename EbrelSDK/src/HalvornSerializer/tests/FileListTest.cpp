// Several data files replayed as one numbered sequence.
#include "TestSupport.h"

#include "VqfReadFileList.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace VQF;
using namespace vqftest;

namespace {

// Record i carries the bytes of seed firstSeed + i, so a test can tell from a record's bytes which
// file and which place in it the record came from. The path is handed back so that the call can
// stand inside a list of paths.
std::string fileOfV4Records(const std::string& path, uint32_t count, uint32_t firstSeed)
{
    std::vector<uint8_t> all;
    for (uint32_t i = 0; i < count; ++i) {
        auto b = storedBytes(sampleV4(firstSeed + i));
        all.insert(all.end(), b.begin(), b.end());
    }
    // The closing tag of a data file: two 0xDE bytes after the last record.
    all.push_back(0xDE);
    all.push_back(0xDE);
    writeWholeFile(path, all);
    return path;
}

// The callbacks capture `this`, so a ListEvents must outlive the list it is given to; each test
// declares it first. `lock` guards `lists` and `errors`, which may be filled from a loading
// thread.
struct ListEvents {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<SInputFileListInfo> lists;
    std::vector<unsigned> fileChanges;
    std::vector<std::pair<ErrorType, std::string>> errors;

    VQF_ReadFileList::FileListCallback listCallback()
    {
        return [this](SInputFileListInfo info) {
            {
                std::lock_guard<std::mutex> l(lock);
                lists.push_back(info);
            }
            // Notified after the lock is released, so the woken waiter does not run straight into
            // a held mutex.
            changed.notify_all();
        };
    }
    VQF_ReadFileList::FileChangedCallback fileChangedCallback()
    {
        return [this](unsigned index) { fileChanges.push_back(index); };   // under the list lock, on our thread
    }
    VQF_ReadFileList::ErrorCallback errorCallback()
    {
        return [this](ErrorType kind, const char* text) {
            std::lock_guard<std::mutex> l(lock);
            errors.emplace_back(kind, text);
        };
    }
    // The condition is tested before any sleep, so a final report that came while the list was
    // being constructed is not missed. A timeout fails the test but still returns the latest
    // report, or an empty one if none came.
    SInputFileListInfo waitForComplete()
    {
        std::unique_lock<std::mutex> l(lock);
        bool done = changed.wait_for(l, std::chrono::seconds(30),
                                     [&] { return !lists.empty() && lists.back().progress == 100; });
        EXPECT_TRUE(done);
        return lists.empty() ? SInputFileListInfo{} : lists.back();
    }
};

// Polls until the list answers anything but "not yet" for `number`.
uint32_t getWhenLoaded(VQF_ReadFileList& list, uint32_t number, VqfRecord& record)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    uint32_t status;
    // The list is asked before the clock is read, so there is at least one try. After 30 seconds
    // the "not yet" status itself is returned and fails the caller's check instead of hanging the
    // test.
    while ((status = list.GetRecord(number, record)) == 0x1000006u && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return status;
}

} // namespace

TEST(FileList, GlobalNumbersRunAcrossFilesInBothLoadingModes)
{
    for (bool background : {false, true}) {
        TempFolder dir;
        // Seeds 0 to 99 and 1000 to 1049 do not overlap, so a record taken from the wrong file
        // shows in its bytes.
        std::vector<std::string> paths = {fileOfV4Records(dir.path() + "/a.dat", 100, 0),
                                          fileOfV4Records(dir.path() + "/b.dat", 50, 1000)};
        ListEvents events;
        VQF_ReadFileList list(paths, events.fileChangedCallback(), events.listCallback(), events.errorCallback(),
                              background);
        VqfRecord r;
        // 149 is the last global number (100 + 50 - 1), so in background mode this waits until the
        // second file can be read.
        ASSERT_EQ(getWhenLoaded(list, 149, r), 0u) << background;
        auto info = events.waitForComplete();
        EXPECT_EQ(info.totalRecords, 150u);
        EXPECT_EQ(info.fileCount, 2u);
        EXPECT_STREQ(info.fileNames[0], paths[0].c_str());
        EXPECT_STREQ(info.fileNames[1], paths[1].c_str());

        EXPECT_EQ(list.GetFileStartPosition(1), 100u);
        // Global 100 less the second file's start of 100 is local record 0, stored from seed 1000.
        ASSERT_EQ(list.GetRecord(100, r), 0u);
        EXPECT_EQ(r.recordNumber, 0u);   // the local number
        EXPECT_EQ(storedBytesOf(r), storedBytes(sampleV4(1000)));
        ASSERT_EQ(list.GetRecord(7, r), 0u);
        EXPECT_EQ(storedBytesOf(r), storedBytes(sampleV4(7)));
        // One past the last record gets a status of its own, distinct from "not yet".
        EXPECT_EQ(list.GetRecord(150, r), 0x1000003u);
        // 149 moves to file 1, 100 stays there, 7 moves back to file 0, and the refused 150
        // reports no change.
        EXPECT_EQ(events.fileChanges, (std::vector<unsigned>{1, 0}));
        try {
            list.GetFileStartPosition(2);
            ADD_FAILURE() << "no error for a file that is not open";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "File index out of range");
        }
        EXPECT_TRUE(events.errors.empty());
    }
}

TEST(FileList, AFileWithoutDataIsReportedAndSkippedWithoutAGap)
{
    TempFolder dir;
    std::string empty = dir.path() + "/empty.dat";
    // The file has bytes but no record, which is reported as no data.
    writeWholeFile(empty, std::vector<uint8_t>(20, 0x2A));
    std::vector<std::string> paths = {fileOfV4Records(dir.path() + "/a.dat", 3, 0), empty,
                                      fileOfV4Records(dir.path() + "/c.dat", 2, 50)};
    ListEvents events;
    VQF_ReadFileList list(paths, events.fileChangedCallback(), events.listCallback(), events.errorCallback(), false);
    auto info = events.waitForComplete();
    EXPECT_EQ(info.totalRecords, 5u);
    EXPECT_EQ(info.progress, 100u);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, ErrorOpeningFile);
    EXPECT_EQ(events.errors[0].second, "Error opening file " + empty + "\nNo data in the file.");
    VqfRecord r;
    // a.dat holds numbers 0 to 2, so 3 is the first record of c.dat: the skipped file uses up no
    // number.
    ASSERT_EQ(list.GetRecord(3, r), 0u);
    EXPECT_EQ(storedBytesOf(r), storedBytes(sampleV4(50)));
}

TEST(FileList, TheSamePathTwiceCountsTwiceInTotalsAndNumbering)
{
    TempFolder dir;
    std::string a = fileOfV4Records(dir.path() + "/a.dat", 4, 0);
    ListEvents events;
    VQF_ReadFileList list({a, a}, events.fileChangedCallback(), events.listCallback(), events.errorCallback(), false);
    EXPECT_EQ(events.waitForComplete().totalRecords, 8u);
    VqfRecord r;
    // 5 - 4 = 1: the second record of the second copy, stored from seed 1.
    ASSERT_EQ(list.GetRecord(5, r), 0u);
    EXPECT_EQ(storedBytesOf(r), storedBytes(sampleV4(1)));
}

TEST(FileList, AListWithNoOpenableFileHasNoRecords)
{
    TempFolder dir;
    ListEvents events;
    VQF_ReadFileList list({dir.path() + "/gone.dat"}, events.fileChangedCallback(), events.listCallback(),
                          events.errorCallback(), false);
    VqfRecord r;
    EXPECT_EQ(list.GetRecord(0, r), 0x1000003u);
    // With no file open, index 0 still answers 0 and does not throw, unlike index 2 in the
    // two-file test.
    EXPECT_EQ(list.GetFileStartPosition(0), 0u);
    EXPECT_EQ(events.errors.size(), 1u);
}

TEST(FileList, DestroyingWhileLoadingInTheBackgroundStopsCleanly)
{
    TempFolder dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(fileOfV4Records(dir.path() + "/f" + std::to_string(i) + ".dat", 2000, 0));
    ListEvents events;
    // Held by pointer so that the list can be destroyed at a chosen moment while `events` is still
    // alive for its callbacks.
    auto list = std::make_unique<VQF_ReadFileList>(paths, events.fileChangedCallback(), events.listCallback(),
                                                   events.errorCallback(), true);
    VqfRecord r;
    // Record 0 being readable shows that loading is under way; the rest of the 12000 records may
    // still be loading when the list goes.
    EXPECT_EQ(getWhenLoaded(*list, 0, r), 0u);
    list.reset();   // ASan and the thread checks catch a thread left behind
    // Loading that is broken off must not be reported as an error.
    EXPECT_TRUE(events.errors.empty());
}
