// The indexing walk checks every record's pixels on several cores: whatever
// order the workers finish in, the index grows in file order and ends at the
// first record whose pixels do not inflate, as a walk that inflated each
// record in turn would.
#include "TestSupport.h"

#include "PixelCheckPool.h"
#include "PixelCompression.h"
#include "VqfReadFile.h"

#include "rdx/IosThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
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
        VQF_ReadFile reader(path, &callbacks, [&](VQF_ReadFile::SInputFileInfo info) {
            {
                std::lock_guard<std::mutex> l(reports.lock);
                reports.seen.push_back(info);
            }
            reports.changed.notify_all();
        });
        std::vector<VQF_ReadFile::SInputFileInfo> seen;
        {
            std::unique_lock<std::mutex> l(reports.lock);
            ASSERT_TRUE(reports.changed.wait_for(l, std::chrono::seconds(60), [&] {
                return !reports.seen.empty() && reports.seen.back().progress == 100;
            }));
            seen = reports.seen;
        }
        const uint32_t expected = c.damaged < 0 ? kRecords : uint32_t(c.damaged);
        EXPECT_EQ(seen.back().recordCount, expected);
        // One report per record, in file order, then the final one.
        ASSERT_EQ(seen.size(), size_t(expected) + 1);
        for (uint32_t i = 0; i < expected; ++i) {
            EXPECT_EQ(seen[i].recordCount, i + 1);
            EXPECT_LT(seen[i].progress, 100u);
            if (i > 0)
                EXPECT_GE(seen[i].progress, seen[i - 1].progress);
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
