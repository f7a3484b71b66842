// A writer process killed at seeded moments, or writing until its disk is
// full: every record it had flushed reads back whole, and nothing after it
// reads back as garbage.
#include "TestSupport.h"

#include "VqfSimpleReadFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace VQF;
using namespace vqftest;

namespace {

std::vector<uint8_t> expectedStored(uint32_t i)
{
    switch (i % 4) {
    case 0: return storedBytes(sampleImage(i, uint16_t(i % 8 == 0 ? 0 : 1), 64, 32));
    case 1: return storedBytes(sampleV4(i));
    case 2: return storedBytes(sampleVideo(i));
    default: return storedBytes(sampleStatus(i));
    }
}

// Starts the child; returns its pid and the read end of its report pipe.
pid_t startWriter(const std::string& folder, uint32_t perFlush, int& reports, const std::string& largestFile = {})
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::string n = std::to_string(perFlush);
        if (largestFile.empty())
            execl(VQF_WRITER_CHILD, VQF_WRITER_CHILD, folder.c_str(), n.c_str(), static_cast<char*>(nullptr));
        else
            execl(VQF_WRITER_CHILD, VQF_WRITER_CHILD, folder.c_str(), n.c_str(), largestFile.c_str(),
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    reports = fds[0];
    return pid;
}

} // namespace

TEST(WriterKilled, EveryRecordBeforeTheLastFlushReadsBack)
{
    std::mt19937 rng(20261217);
    for (int trial = 0; trial < 6; ++trial) {
        TempFolder dir;
        uint32_t perFlush = 1 + rng() % 9;
        uint32_t flushesBeforeKill = 1 + rng() % 30;
        int reports = -1;
        pid_t pid = startWriter(dir.path(), perFlush, reports);
        ASSERT_GT(pid, 0);
        uint32_t flushed = 0;
        for (uint32_t seen = 0; seen < flushesBeforeKill; ++seen)
            ASSERT_EQ(read(reports, &flushed, sizeof flushed), ssize_t(sizeof flushed)) << "child ended early";
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(reports);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto files = dataFilesBelow(dir.path());
        ASSERT_EQ(files.size(), 1u);
        VQF_SimpleReadFile reader(files[0]);
        uint32_t i = 0;
        for (; i < flushed; ++i) {
            VqfRecord r;
            ASSERT_EQ(reader.GetNextRecord(r), 0u) << "trial " << trial << " record " << i << " of " << flushed;
            ASSERT_EQ(storedBytesOf(r), expectedStored(i)) << "trial " << trial << " record " << i;
        }
        // Records written after the last flush may be there, whole; then the reading stops.
        VqfRecord r;
        while (reader.GetNextRecord(r) == 0u) {
            ASSERT_EQ(storedBytesOf(r), expectedStored(i)) << "trial " << trial << " record " << i;
            ++i;
        }
    }
}

// The process may not write past a file size (as when the disk fills): the
// writer reports "Failed to log data in" with the file's name, and the file
// it leaves reads back whole up to the last record that reached the disk;
// whatever follows is whole records written later, in order.
TEST(WriterOnAFullDisk, TheFailureIsReportedAndEverythingWrittenBeforeReadsBack)
{
    constexpr uint32_t kErrorMark = 0xFFFFFFFFu;
    for (uint64_t largest : {uint64_t(3000), uint64_t(70000), uint64_t(300001)}) {
        SCOPED_TRACE(largest);
        TempFolder dir;
        int reports = -1;
        const pid_t pid = startWriter(dir.path(), 3, reports, std::to_string(largest));
        ASSERT_GT(pid, 0);
        uint32_t flushed = 0;
        for (;;) {
            uint32_t word = 0;
            ASSERT_EQ(read(reports, &word, sizeof word), ssize_t(sizeof word)) << "child ended without an error";
            if (word == kErrorMark)
                break;
            flushed = word;
        }
        uint32_t length = 0;
        ASSERT_EQ(read(reports, &length, sizeof length), ssize_t(sizeof length));
        ASSERT_LT(length, 4096u);
        std::string text(length, '\0');
        ASSERT_EQ(read(reports, &text[0], length), ssize_t(length));
        int status = 0;
        waitpid(pid, &status, 0);
        close(reports);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);

        const auto files = dataFilesBelow(dir.path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(text, "Failed to log data in " + files[0]);
        EXPECT_LE(readWholeFile(files[0]).size(), largest);
        VQF_SimpleReadFile reader(files[0]);
        uint32_t i = 0;
        uint32_t read = 0;
        VqfRecord r;
        while (reader.GetNextRecord(r) == 0u) {
            // The refused records are gone; the file is cut back to its last
            // whole record, so a smaller record that fits afterwards follows it.
            if (i >= flushed)
                while (i < flushed + 64 && storedBytesOf(r) != expectedStored(i))
                    ++i;
            ASSERT_EQ(storedBytesOf(r), expectedStored(i)) << "record " << read << " of the file";
            ++i;
            ++read;
        }
        EXPECT_GE(read, flushed);
        EXPECT_GT(read, 0u);
    }
}
