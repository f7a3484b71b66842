// The writer on a small file system of the test's own that fills up: what
// reached the file is counted as written, every other record under the reason
// it was not, the full disk is told once and the writer takes no more; once
// there is room, a new writer in the same folder records whole files.
#include "TestSupport.h"

#include "VqfWriter.h"

#include "support/Eventually.h"
#include "support/SmallFilesystem.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

using namespace VQF;
using namespace vqftest;

namespace {

constexpr int64_t kStart = 1773748800;   // 2026-03-17 12:00:00 UTC
constexpr uint32_t kBeams = 256, kLines = 400;   // about 100 kB a raw image

struct Reports {
    std::mutex lock;
    std::vector<std::pair<ErrorType, std::string>> errors;

    VqfWriter::ErrorCallback callback()
    {
        return [this](ErrorType kind, const char* text) {
            std::lock_guard<std::mutex> l(lock);
            errors.emplace_back(kind, text);
        };
    }
    std::vector<std::pair<ErrorType, std::string>> taken()
    {
        std::lock_guard<std::mutex> l(lock);
        return errors;
    }
};

// What the independent byte reader counts in data files: whole records, and images among them.
struct Counted {
    uint64_t records = 0;   // device records, statuses and video included
    uint64_t images = 0;
    bool cutShort = false;
    std::string line;
};

Counted countWithTheByteReader(const std::string& file, bool allowCutShort)
{
    const std::string command = std::string("python3 '" HALVORN_LOGSET_COUNTS "' ") +
                                (allowCutShort ? "--cut-short " : "") + "'" + file + "' 2>&1";
    Counted counted;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return counted;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        counted.line.append(buffer, n);
    ::pclose(pipe);
    counted.cutShort = counted.line.find(": cut short: ") != std::string::npos;
    // "records N node:kind=N ... images node=N ... statuses node=N ... video device=N ..."
    std::istringstream words(counted.line.substr(counted.line.rfind("records ")));
    std::string word, section;
    while (words >> word) {
        if (word == "records" || word == "images" || word == "statuses" || word == "video") {
            section = word;
            if (section == "records" && words >> word)
                counted.records += std::stoull(word);
            continue;
        }
        const auto at = word.find('=');
        if (at == std::string::npos)
            continue;
        const uint64_t n = std::stoull(word.substr(at + 1));
        if (section == "images")
            counted.images += n;
        if (section != "records")
            counted.records += n;
    }
    return counted;
}

void fillUpTo(const std::string& filler, uint64_t leftFree, const std::string& folder)
{
    std::ofstream out(filler, std::ios::binary);
    const std::vector<char> block(1 << 16, 'Z');
    for (;;) {
        const auto space = boost::filesystem::space(folder);
        if (space.available <= leftFree)
            break;
        const auto chunk = std::min<uint64_t>(block.size(), space.available - leftFree);
        out.write(block.data(), std::streamsize(chunk));
        out.flush();
        if (!out)
            break;
    }
}

uint64_t offeredSum(const SWriterRecordCounts& c) { return c.written + c.behind + c.diskFull + c.failed; }

} // namespace

TEST(WriterOnAFullDisk, WritesWholeRecordsCountsEveryOtherAndTellsOnce)
{
    TempFolder scratch;
    const std::string small = scratch.path() + "/small";
    testsupport::SmallFilesystem filesystem(small, "4m");
    auto clock = std::make_shared<ManualClock>(kStart);
    Reports reports;
    const char* current = nullptr;
    std::string path;
    uint64_t offered = 0, taken = 0;
    SWriterRecordCounts counts;
    {
        VqfWriter writer(small, {}, reports.callback(), 100, &current, clock);
        path = current;
        // About three times the room, images and device records in turn;
        // each pair written before the next, as a device record finding its
        // pool taken is refused at once, which is no full disk.
        for (uint32_t i = 0; i < 120; ++i) {
            taken += writer.LogImage(sampleImage(i, 1, kBeams, kLines));
            taken += writer.LogV4Reply(sampleV4(i));
            offered += 2;
            clock->advanceMs(100);
            writer.flush();
        }
        writer.flush();
        counts = writer.recordCounts();
        // Stopped: a record offered now is refused and counted.
        EXPECT_FALSE(writer.LogImage(sampleImage(500, 1, kBeams, kLines)));
        ++offered;
        EXPECT_EQ(writer.recordCounts().diskFull, counts.diskFull + 1);
        counts = writer.recordCounts();
    }
    const auto errors = reports.taken();
    ASSERT_EQ(errors.size(), 1u) << errors.back().second;
    EXPECT_EQ(errors[0].first, ErrorDiskFull);
    EXPECT_EQ(errors[0].second, "disk full at " + path + ": recording stopped after " +
                                    std::to_string(counts.written) + " records");

    EXPECT_EQ(offeredSum(counts), offered);
    EXPECT_LT(counts.written, taken) << "records taken into the queue are not all written";
    EXPECT_GT(counts.imagesWritten, 10u);
    EXPECT_GT(counts.diskFull, 0u);
    EXPECT_EQ(counts.failed, 0u);
    // The writer's figures are what the file holds, read by a reader of its own.
    const Counted counted = countWithTheByteReader(path, true);
    EXPECT_EQ(counted.records, counts.written) << counted.line;
    EXPECT_EQ(counted.images, counts.imagesWritten) << counted.line;
}

// Every record reported on alone, a second after the one before: the report
// of the record the full disk refused never goes out, so no report counts
// bytes the file does not hold.
TEST(WriterOnAFullDisk, NoProgressReportCountsBytesTheDiskRefused)
{
    TempFolder scratch;
    const std::string small = scratch.path() + "/small";
    testsupport::SmallFilesystem filesystem(small, "2m");
    auto clock = std::make_shared<ManualClock>(kStart);
    Reports reports;
    std::mutex lock;
    std::vector<SOutputFileInfo> outputs;
    const char* current = nullptr;
    std::string path;
    {
        VqfWriter writer(
            small,
            [&](const SOutputFileInfo* info) {
                std::lock_guard<std::mutex> l(lock);
                outputs.push_back(*info);
            },
            reports.callback(), 100, &current, clock);
        path = current;
        for (uint32_t i = 0; i < 40 && reports.taken().empty(); ++i) {
            clock->advanceMs(1000);
            writer.LogImage(sampleImage(i, 1, kBeams, kLines));
            writer.flush();
        }
    }
    ASSERT_EQ(reports.taken().size(), 1u);
    EXPECT_EQ(reports.taken()[0].first, ErrorDiskFull);
    const uint64_t held = boost::filesystem::file_size(path);
    std::lock_guard<std::mutex> l(lock);
    ASSERT_FALSE(outputs.empty());
    for (const SOutputFileInfo& info : outputs)
        EXPECT_LE(info.fileSize, held) << "report " << info.reportCount;
    EXPECT_EQ(outputs.back().reportCount, countWithTheByteReader(path, true).records) << "a report per record written";
}

// The first writer stops on the full disk; once room is made a new writer in
// the same folder records a whole file, closing tag and all.
TEST(WriterOnAFullDiskThenRoom, ANewWriterRecordsWholeOnceThereIsRoomAgain)
{
    TempFolder scratch;
    const std::string small = scratch.path() + "/small";
    testsupport::SmallFilesystem filesystem(small, "4m");
    const std::string filler = small + "/filler";
    fillUpTo(filler, 600'000, small);
    const std::string folder = small + "/recordings";
    auto clock = std::make_shared<ManualClock>(kStart);

    Reports first;
    const char* current = nullptr;
    std::string firstFile;
    {
        VqfWriter writer(folder, {}, first.callback(), 100, &current, clock);
        firstFile = current;
        uint64_t offered = 0;
        // Until the writer refuses: it has told of the full disk by then.
        ASSERT_TRUE(testsupport::eventually([&] {
            ++offered;
            return !writer.LogImage(sampleImage(uint32_t(offered), 1, kBeams, kLines)) && writer.recordCounts().diskFull > 0;
        }));
        writer.flush();
        const SWriterRecordCounts counts = writer.recordCounts();
        EXPECT_EQ(offeredSum(counts), offered);
        EXPECT_EQ(countWithTheByteReader(firstFile, true).images, counts.imagesWritten);
    }
    ASSERT_EQ(first.taken().size(), 1u);
    EXPECT_EQ(first.taken()[0].first, ErrorDiskFull);

    std::remove(filler.c_str());
    Reports second;
    std::string secondFile;
    {
        VqfWriter writer(folder, {}, second.callback(), 100, &current, clock);
        secondFile = current;
        for (uint32_t i = 0; i < 10; ++i)
            ASSERT_TRUE(writer.LogImage(sampleImage(i, 1, kBeams, kLines)));
        writer.flush();
        const SWriterRecordCounts counts = writer.recordCounts();
        EXPECT_EQ(counts.written, 10u);
        EXPECT_EQ(counts.imagesWritten, 10u);
        EXPECT_EQ(counts.diskFull + counts.behind + counts.failed, 0u);
    }
    EXPECT_NE(secondFile, firstFile);
    EXPECT_TRUE(second.taken().empty());
    const Counted whole = countWithTheByteReader(secondFile, false);
    EXPECT_EQ(whole.images, 10u) << whole.line;
    EXPECT_FALSE(whole.cutShort);
}

// The disk fills with the file's last record: the closing tag finds no room.
// The writer says so; the file holds its records whole, without the tag.
TEST(WriterOnAFullDiskAtItsClose, AClosingTagThatFindsNoRoomIsTold)
{
    TempFolder scratch;
    const std::string small = scratch.path() + "/small";
    testsupport::SmallFilesystem filesystem(small, "4m");
    auto clock = std::make_shared<ManualClock>(kStart);
    Reports reports;
    const char* current = nullptr;
    std::string path;
    {
        VqfWriter writer(small, {}, reports.callback(), 100, &current, clock);
        path = current;
        // 21 + 5 + 4070 bytes: one page of the file system, exactly.
        ASSERT_TRUE(writer.LogV4Reply(sampleV4(1, 4070)));
        writer.flush();
        ASSERT_EQ(boost::filesystem::file_size(path), 4096u);
        ASSERT_TRUE(reports.taken().empty());
        filesystem.fillNow();
    }
    const auto errors = reports.taken();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, ErrorDiskFull);
    EXPECT_EQ(errors[0].second, "disk full at " + path + ": recording stopped after 1 records");
    const Counted counted = countWithTheByteReader(path, true);
    EXPECT_TRUE(counted.cutShort) << counted.line;
    EXPECT_EQ(counted.records, 1u) << counted.line;
}

// No room for the next file: a file system without a free inode refuses the
// file a rotation opens. The writer tells it as the full disk it is and takes
// no more records; the file it closed holds its closing tag.
TEST(WriterWithoutRoomForItsNextFile, ARotationThatFindsNoRoomIsAFullDisk)
{
    TempFolder scratch;
    const std::string small = scratch.path() + "/small";
    // Inodes for the file system's root, the date folder and the first file.
    testsupport::SmallFilesystem filesystem(small, "4m,nr_inodes=3");
    auto clock = std::make_shared<ManualClock>(kStart);
    Reports reports;
    const char* current = nullptr;
    std::string first;
    SWriterRecordCounts counts;
    {
        // Every record opens a file of its own.
        VqfWriter writer(small, {}, reports.callback(), 0, &current, clock);
        first = current;
        EXPECT_TRUE(writer.LogV4Reply(sampleV4(1)));
        writer.flush();
        EXPECT_FALSE(writer.LogV4Reply(sampleV4(2)));
        counts = writer.recordCounts();
    }
    const auto errors = reports.taken();
    ASSERT_EQ(errors.size(), 1u) << errors.back().second;
    EXPECT_EQ(errors[0].first, ErrorDiskFull);
    EXPECT_EQ(errors[0].second, "disk full at " + first + ": recording stopped after 0 records");
    EXPECT_EQ(counts.written, 0u);
    EXPECT_EQ(counts.diskFull, 2u);
    EXPECT_EQ(counts.behind, 0u);
    EXPECT_EQ(readWholeFile(first), (std::vector<uint8_t>{0xDE, 0xDE}));
    EXPECT_EQ(dataFilesBelow(small), std::vector<std::string>{first});
}
