// The indexing walk checks every record's pixels on several cores: whatever
// order the workers finish in, the index grows in file order and ends at the
// first record whose pixels do not inflate, as a walk that inflated each
// record in turn would, on hand-made files and on a recording the writer made.
#include "PinnedThread.h"
#include "TestSupport.h"

#include "PixelCheckPool.h"
#include "PixelCompression.h"
#include "VqfReadFile.h"
#include "VqfSimpleReadFile.h"
#include "VqfWriter.h"

#include "rdx/IosThread.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

using namespace VQF;
using namespace vqftest;

namespace {

enum class Block { main, zoom };

// Breaks the first deflate block header of one stored pixel block of a
// record (reserved block type), leaving every length and the framing intact.
void breakPixels(std::vector<uint8_t>& stored, const GImage& image, Block which)
{
    std::vector<uint8_t> deflated;
    deflatePixels(image.pixels.data(), image.pixels.size(), deflated);
    auto at = which == Block::main ? std::search(stored.begin(), stored.end(), deflated.begin(), deflated.end())
                                   : std::find_end(stored.begin(), stored.end(), deflated.begin(), deflated.end());
    ASSERT_NE(at, stored.end());
    at[2] = 0x07;
}

// Large and small zlib images in turn, so that the workers finish out of order.
GLogTargetImage imageAt(uint32_t k)
{
    auto image = sampleImage(2 * k + 1, 0, k % 3 == 0 ? 512 : 8, k % 3 == 0 ? 300 : 5);
    image.header.time = 100.0 + 0.1 * k;
    return image;
}

struct Reports {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<VQF_ReadFile::SInputFileInfo> seen;

    // The indexed reader's report callback: keeps each report and wakes the test.
    std::function<void(VQF_ReadFile::SInputFileInfo)> keeper()
    {
        return [this](VQF_ReadFile::SInputFileInfo info) {
            {
                std::lock_guard<std::mutex> l(lock);
                seen.push_back(info);
            }
            changed.notify_all();
        };
    }
    // Waits up to a minute for the walk's final report; false on a timeout.
    // `out` gets the reports so far either way.
    bool waitForEnd(std::vector<VQF_ReadFile::SInputFileInfo>& out)
    {
        std::unique_lock<std::mutex> l(lock);
        const bool ended = changed.wait_for(l, std::chrono::seconds(60),
                                            [&] { return !seen.empty() && seen.back().progress == 100; });
        out = seen;
        return ended;
    }
};

} // namespace

TEST(IndexedReader, ARecordWhosePixelsDoNotInflateEndsTheIndexInFileOrder)
{
    constexpr uint32_t kRecords = 48;
    struct Case {
        const char* what;
        int damaged;   // -1: none
        Block block;
    };
    const Case cases[] = {
        {"nothing damaged", -1, Block::main},
        {"first record's main image", 0, Block::main},
        {"a large image in the middle", 21, Block::main},
        {"a small image's zoom image", 22, Block::zoom},
        {"the last record's zoom image", int(kRecords) - 1, Block::zoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::vector<std::vector<uint8_t>> stored;
        std::vector<uint8_t> file;
        for (uint32_t k = 0; k < kRecords; ++k) {
            const auto image = imageAt(k);
            stored.push_back(storedBytes(image));
            if (int(k) == c.damaged)
                breakPixels(stored.back(), c.block == Block::main ? static_cast<const GImage&>(image.mainImage)
                                                                  : static_cast<const GImage&>(image.zoomImage),
                            c.block);
            file.insert(file.end(), stored.back().begin(), stored.back().end());
        }
        file.push_back(0xDE);
        file.push_back(0xDE);
        const std::string path = dir.path() + "/images.dat";
        writeWholeFile(path, file);

        Reports reports;
        rdx::IosThread callbacks;
        VQF_ReadFile reader(path, &callbacks, reports.keeper());
        std::vector<VQF_ReadFile::SInputFileInfo> seen;
        ASSERT_TRUE(reports.waitForEnd(seen));
        const uint32_t expected = c.damaged < 0 ? kRecords : uint32_t(c.damaged);
        EXPECT_EQ(seen.back().recordCount, expected);
        // One report per record, in file order, then the final one.
        ASSERT_EQ(seen.size(), size_t(expected) + 1);
        for (uint32_t i = 0; i < expected; ++i) {
            EXPECT_EQ(seen[i].recordCount, i + 1);
            EXPECT_LT(seen[i].progress, 100u);
            if (i > 0) {
                EXPECT_GE(seen[i].progress, seen[i - 1].progress);
            }
        }
        for (uint32_t k = expected; k-- > 0;) {
            VqfRecord back;
            ASSERT_TRUE(reader.GetRecord(k, back)) << k;
            EXPECT_EQ(storedBytesOf(back), stored[k]) << k;
        }
        VqfRecord past;
        EXPECT_FALSE(reader.GetRecord(expected, past));
    }
}

// Under a processor mask the checks take one processor fewer than the
// thread may use (the walk keeps one), however many the machine has.
TEST(PixelCheckPool, TakesItsWorkersFromTheProcessorsTheThreadMayUse)
{
    for (const int processors : {1, 2, 3}) {
        const auto workers = rdxtest::onProcessors(processors, [] { return PixelCheckPool::defaultWorkers(); });
        if (!workers)
            continue;   // fewer processors here than this row asks for
        EXPECT_EQ(*workers, unsigned(std::max(1, processors - 1))) << "under a mask of " << processors;
    }
}

TEST(PixelCheckPool, VerdictsComeBackInTheOrderHandedIn)
{
    // good (large), bad, no blocks, good (small), bad (second block), good...
    std::vector<uint8_t> big(600 * 1024), small(64);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7 + i / 1000);
    for (size_t i = 0; i < small.size(); ++i)
        small[i] = uint8_t(i);
    std::vector<uint8_t> bigStored, smallStored;
    deflatePixels(big.data(), big.size(), bigStored);
    deflatePixels(small.data(), small.size(), smallStored);
    auto shortStream = std::vector<uint8_t>(bigStored.begin(), bigStored.begin() + bigStored.size() / 2);

    using B = PixelCheckPool::Block;
    struct Record {
        std::vector<B> blocks;
        bool good;
    };
    std::vector<Record> records;
    for (int round = 0; round < 12; ++round) {
        records.push_back({{B{bigStored, big.size()}}, true});
        records.push_back({{B{shortStream, big.size()}}, false});
        records.push_back({{}, true});
        records.push_back({{B{smallStored, small.size()}}, true});
        records.push_back({{B{smallStored, small.size()}, B{smallStored, small.size() + 1}}, false});
        records.push_back({{B{smallStored, small.size()}, B{bigStored, big.size()}}, true});
    }

    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        PixelCheckPool pool(workers);
        EXPECT_EQ(pool.workerCount(), workers);
        std::vector<bool> verdicts;
        for (const auto& r : records) {
            pool.submit(r.blocks);
            for (bool v : pool.takeSettled(false))
                verdicts.push_back(v);
        }
        while (pool.outstanding() > 0)
            for (bool v : pool.takeSettled(true))
                verdicts.push_back(v);
        ASSERT_EQ(verdicts.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(verdicts[i], records[i].good) << i;
        EXPECT_TRUE(pool.takeSettled(true).empty());
    }
}

namespace {

// Every record the single-file reader decodes in turn, inflating as it goes.
std::vector<std::vector<uint8_t>> serialWalk(const std::string& path)
{
    std::vector<std::vector<uint8_t>> records;
    VQF_SimpleReadFile reader(path);
    VqfRecord record;
    while (reader.GetNextRecord(record) == 0)
        records.push_back(storedBytesOf(record));
    return records;
}

// Every record of the indexed reader, once its walk has ended.
std::vector<std::vector<uint8_t>> indexedRecords(const std::string& path)
{
    Reports reports;
    rdx::IosThread callbacks;
    VQF_ReadFile reader(path, &callbacks, reports.keeper());
    std::vector<VQF_ReadFile::SInputFileInfo> seen;
    EXPECT_TRUE(reports.waitForEnd(seen));
    const uint32_t count = seen.empty() ? 0 : seen.back().recordCount;
    std::vector<std::vector<uint8_t>> records;
    for (uint32_t k = 0; k < count; ++k) {
        VqfRecord back;
        EXPECT_TRUE(reader.GetRecord(k, back)) << k;
        records.push_back(storedBytesOf(back));
    }
    VqfRecord past;
    EXPECT_FALSE(reader.GetRecord(count, past));
    return records;
}

size_t offsetOf(const std::vector<uint8_t>& in, const std::vector<uint8_t>& part, size_t from)
{
    auto at = std::search(in.begin() + std::ptrdiff_t(from), in.end(), part.begin(), part.end());
    EXPECT_NE(at, in.end());
    return size_t(at - in.begin());
}

} // namespace

TEST(IndexedReader, TheIndexHoldsTheRecordsOfAWalkThatDecodesEachInTurnOnWholeCutAndDamagedFiles)
{
    // Raw and zlib images, large and small, with status records between:
    // the walk steps over raw pixel blocks and inflates zlib ones elsewhere,
    // and must still end where reading every record in turn ends.
    std::vector<std::vector<uint8_t>> stored;
    std::vector<size_t> starts;
    std::vector<uint8_t> whole;
    std::vector<GLogTargetImage> images;
    std::vector<size_t> recordOf;   // image k is record recordOf[k]
    for (uint32_t k = 0; k < 24; ++k) {
        // zlib for even k, raw for odd; large for k % 4 < 2
        auto image = sampleImage(k, uint16_t(k % 2), k % 4 < 2 ? 256 : 8, k % 4 < 2 ? 700 : 5);
        image.header.time = 50.0 + 0.05 * k;
        images.push_back(image);
        recordOf.push_back(stored.size());
        stored.push_back(storedBytes(image));
        if (k % 3 == 2) {
            auto status = sampleStatus(k);
            status.header.time = image.header.time;
            stored.push_back(storedBytes(status));
        }
    }
    for (const auto& s : stored) {
        starts.push_back(whole.size());
        whole.insert(whole.end(), s.begin(), s.end());
    }
    whole.push_back(0xDE);
    whole.push_back(0xDE);
    const size_t rawRecord = recordOf[5], zlibRecord = recordOf[8];
    const size_t rawPixels = offsetOf(whole, images[5].mainImage.pixels, starts[rawRecord]);
    std::vector<uint8_t> zlibBlock;
    deflatePixels(images[8].mainImage.pixels.data(), images[8].mainImage.pixels.size(), zlibBlock);
    ASSERT_GT(zlibBlock.size(), 200u);
    const size_t zlibPixels = offsetOf(whole, zlibBlock, starts[zlibRecord]);
    ASSERT_LT(rawPixels, starts[rawRecord + 1]);
    ASSERT_LT(zlibPixels, starts[zlibRecord + 1]);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t records;   // what either walk yields
    };
    std::vector<Case> cases;
    cases.push_back({"whole", whole, stored.size()});
    cases.push_back({"cut inside a raw pixel block",
                     std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(rawPixels + 1000)), rawRecord});
    cases.push_back({"cut inside a zlib pixel block",
                     std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(zlibPixels + 99)), zlibRecord});
    cases.push_back({"cut at a record's end, no end tag",
                     std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(starts[13])), 13});
    auto grown = whole;
    grown[rawPixels - 1] = 0x01;   // the raw block's length, little-endian before it, grows by 16 MiB
    cases.push_back({"a raw block longer than the file", grown, rawRecord});
    auto broken = whole;
    broken[zlibPixels + 2] = 0x07;   // reserved deflate block type
    cases.push_back({"a zlib block that does not inflate", broken, zlibRecord});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir.path() + "/walk.dat";
        writeWholeFile(path, c.bytes);
        const auto serial = serialWalk(path);
        ASSERT_EQ(serial.size(), c.records);
        for (size_t i = 0; i < serial.size(); ++i)
            EXPECT_EQ(serial[i], stored[i]) << i;
        const auto indexed = indexedRecords(path);
        ASSERT_EQ(indexed.size(), serial.size());
        for (size_t i = 0; i < indexed.size(); ++i)
            EXPECT_TRUE(indexed[i] == serial[i]) << i;
    }
}

TEST(PixelCheckPool, BlocksReadFromTheFileAreCheckedLikeBlocksHandedIn)
{
    std::vector<uint8_t> big(300 * 1024);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 5 + i / 700);
    std::vector<uint8_t> stored;
    deflatePixels(big.data(), big.size(), stored);
    TempFolder dir;
    const std::string path = dir.path() + "/blocks.dat";
    std::vector<uint8_t> file(17 + stored.size(), 0xAB);   // the block starts at 17
    std::copy(stored.begin(), stored.end(), file.begin() + 17);
    writeWholeFile(path, file);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    using B = PixelCheckPool::Block;
    const uint32_t n = uint32_t(stored.size());
    struct Record {
        std::vector<B> blocks;
        bool good;
    };
    const std::vector<Record> records = {
        {{B{{}, big.size(), 17, n}}, true},
        {{B{{}, big.size(), 16, n}}, false},                 // one byte early: not a zlib stream
        {{B{{}, big.size(), 17, n - 40}}, false},            // ends early
        {{B{{}, big.size(), 17 + 40, n}}, false},            // runs past the file's end
        {{B{stored, big.size()}, B{{}, big.size(), 17, n}}, true},
        {{B{{}, big.size() + 1, 17, n}}, false},             // fewer pixels than the record says
    };
    std::vector<bool> verdicts;
    {
        PixelCheckPool pool(3, fd);
        for (const auto& r : records)
            pool.submit(r.blocks);
        while (pool.outstanding() > 0)
            for (bool v : pool.takeSettled(true))
                verdicts.push_back(v);
    }
    ::close(fd);
    ASSERT_EQ(verdicts.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(verdicts[i], records[i].good) << i;
}

TEST(IndexedReader, AWriterMadeRecordingIsIndexedAsAWalkThatDecodesEachInTurn)
{
    // Two sonars' zlib images of a real size, packed by the writer's own
    // workers, with small raw images and status records between: the
    // workers that check the zlib blocks finish out of order.
    TempFolder dir;
    const char* current = nullptr;
    std::string path;
    uint32_t written = 0;
    {
        VqfWriter writer(dir.path(), nullptr, nullptr, 100, &current, std::make_shared<ManualClock>(1773748800), 3);
        path = current;
        for (uint32_t k = 0; k < 60; ++k) {
            auto image = k % 5 == 4 ? sampleImage(k, 1, 16, 9) : sampleImage(k, 0, 512, k % 2 ? 3617 : 600);
            image.header.deviceId = uint16_t(1 + k % 2);
            image.header.time = 200.0 + 0.025 * k;
            for (size_t i = 0; i < image.mainImage.pixels.size(); i += 97)
                image.mainImage.pixels[i] = uint8_t(i * 7 + k);   // less regular than the sample's ramp
            while (!writer.LogImage(image))
                writer.flush();
            ++written;
            if (k % 7 == 3) {
                writer.LogStatus(sampleStatus(k));
                ++written;
            }
        }
    }
    const auto serial = serialWalk(path);
    ASSERT_EQ(serial.size(), written);
    const auto indexed = indexedRecords(path);
    ASSERT_EQ(indexed.size(), serial.size());
    for (size_t i = 0; i < indexed.size(); ++i)
        EXPECT_TRUE(indexed[i] == serial[i]) << i;
}
