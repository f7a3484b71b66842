// The writer: queueing, file naming and rotation, reports and failures.
#include "TestSupport.h"

#include "VqfSimpleReadFile.h"
#include "VqfWriter.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <mutex>

using namespace VQF;
using namespace vqftest;

namespace {

constexpr int64_t kStart = 1773748800;   // 2026-03-17 12:00:00 UTC

// Collects what the writer reports. The callbacks may run on the writer's thread, hence the lock,
// and they capture this, so the object must be declared before the writer and outlive it.
struct WriterReports {
    std::mutex lock;
    std::vector<SOutputFileInfo> outputs;
    std::vector<std::string> errors;

    VqfWriter::OutputFileCallback outputCallback()
    {
        return [this](const SOutputFileInfo* info) {
            std::lock_guard<std::mutex> l(lock);
            outputs.push_back(*info);
        };
    }
    VqfWriter::ErrorCallback errorCallback()
    {
        return [this](ErrorType kind, const char* text) {
            std::lock_guard<std::mutex> l(lock);
            EXPECT_EQ(kind, ErrorGeneral);
            errors.push_back(text);
        };
    }
    // Returns a copy and leaves the list as it is, so a later call returns the earlier entries
    // again.
    std::vector<SOutputFileInfo> takeOutputs()
    {
        std::lock_guard<std::mutex> l(lock);
        return outputs;
    }
    std::vector<std::string> takeErrors()
    {
        std::lock_guard<std::mutex> l(lock);
        return errors;
    }
};

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
// A closed data file ends in these two bytes; one closed without any record holds nothing else.
const std::vector<uint8_t> kEndTagBytes = {0xDE, 0xDE};

// Holds the writer thread inside its first progress report until released,
// so the test can fill the image pool while nothing is written.
struct FirstReportGate {
    // One-shot: waitUntilHeld() and open() may each be called once, since a promise gives out its
    // future once and takes one value. The gate must outlive the writer and be opened before a
    // flush or the writer's destruction, both of which need the held thread to go on.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> blocked;
    std::atomic<int> outputCalls{0};

    std::function<void(const SOutputFileInfo*)> callback()
    {
        return [this](const SOutputFileInfo*) {
            // Only the first report blocks. Later ones must pass straight through, as setting the
            // promise a second time would throw.
            if (outputCalls++ == 0) {
                blocked.set_value();
                released.wait();
            }
        };
    }
    void waitUntilHeld() { blocked.get_future().wait(); }
    void open() { release.set_value(); }
};

} // namespace

TEST(Writer, RecordsOfEveryKindLandInLoggingOrderInTheDatedFile)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    const char* current = nullptr;
    // Neither the out folder nor the dated one exists yet; the writer creates both. The folder is
    // named after the day and the file after the second in which it is opened.
    std::string expectedPath = dir.path() + "/out/20260317/data_2026-03-17-120000.dat";
    auto image0 = sampleImage(0), image3 = sampleImage(3, 0);
    auto status = sampleStatus(1);
    auto v4 = sampleV4(2);
    auto video = sampleVideo(4);
    {
        VqfWriter writer(dir.path() + "/out", nullptr, nullptr, 100, &current, clock);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(std::string(current), expectedPath);
        ASSERT_TRUE(writer.LogImage(image0));
        ASSERT_TRUE(writer.LogStatus(status));
        ASSERT_TRUE(writer.LogV4Reply(v4));
        // A separate copy is logged and then overwritten, so image3 still holds the content the
        // file must show.
        auto changing = image3;
        ASSERT_TRUE(writer.LogImage(changing));
        changing.mainImage.pixels.assign(changing.mainImage.pixels.size(), 0);   // after the call: no effect
        ASSERT_TRUE(writer.LogVideo(video));
    }
    // The file is compared after the inner scope has ended, because destroying the writer is what
    // drains the queue and adds the end tag.
    auto expected = concat({storedBytes(image0), storedBytes(status), storedBytes(v4), storedBytes(image3),
                            storedBytes(video), kEndTagBytes});
    EXPECT_EQ(readWholeFile(expectedPath), expected);
}

// There is no flush here: the destructor alone has to write what is still queued before it closes
// the file.
TEST(Writer, DestroyingRightAfterTenRecordsWritesAllOfThem)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    const char* current = nullptr;
    std::vector<uint8_t> expected;
    std::string path;
    {
        VqfWriter writer(dir.path(), nullptr, nullptr, 100, &current, clock);
        // Copied into a string of its own, as the path is needed after the writer is gone.
        path = current;
        for (uint32_t i = 0; i < 10; ++i) {
            ASSERT_TRUE(writer.LogV4Reply(sampleV4(i)));
            auto b = storedBytes(sampleV4(i));
            expected.insert(expected.end(), b.begin(), b.end());
        }
    }
    expected.insert(expected.end(), kEndTagBytes.begin(), kEndTagBytes.end());
    EXPECT_EQ(readWholeFile(path), expected);
}

TEST(Writer, AStalledWriterRefusesAfterOneShortWaitCountsAndReports)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    FirstReportGate gate;
    WriterReports reports;
    const char* current = nullptr;
    VqfWriter writer(dir.path(), gate.callback(), reports.errorCallback(), 100, &current, clock);

    // A progress report is due only after a full second. Without this step the status record would
    // cause none, the gate would not close and waitUntilHeld() would not return.
    clock->advanceMs(1000);
    ASSERT_TRUE(writer.LogStatus(sampleStatus(0)));
    gate.waitUntilHeld();
    // The held thread returns no image buffers, so exactly kImagePoolSize images are accepted and
    // the next one finds the pool empty.
    for (uint32_t i = 0; i < VqfWriter::kImagePoolSize; ++i)
        ASSERT_TRUE(writer.LogImage(sampleImage(i)));
    EXPECT_FALSE(writer.LogImage(sampleImage(99)));   // waits for a buffer, and none comes
    EXPECT_EQ(writer.roomWaits(), 1u);
    EXPECT_FALSE(writer.LogImage(sampleImage(98)));   // the writer is stalled: no second wait
    EXPECT_EQ(writer.roomWaits(), 1u);
    EXPECT_TRUE(writer.LogV4Reply(sampleV4(1)));       // other kinds have pools of their own
    // The two refused images count as dropped; the V4 reply was accepted and does not.
    EXPECT_EQ(writer.droppedRecords(), 2u);

    gate.open();
    // Once the flush returns, the queued images are written and their buffers are free, so the
    // next image is taken.
    writer.flush();
    EXPECT_TRUE(writer.LogImage(sampleImage(11)));
    clock->advanceMs(1000);
    writer.LogV4Reply(sampleV4(2));   // the next report tells of the drops
    writer.flush();
    auto errors = reports.takeErrors();
    // Both drops are gathered into one message rather than one for each record.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("2 records dropped"), std::string::npos) << errors[0];
}

// More status messages than their pool holds, logged while the writer thread
// is held: each call beyond the pool waits until the writer hands a buffer
// back, and every record reaches the file in logging order.
TEST(Writer, ABurstBeyondThePoolWaitsForTheWriterAndLosesNothing)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    FirstReportGate gate;
    WriterReports reports;
    const char* current = nullptr;
    std::string path;
    std::vector<uint8_t> expected;
    {
        VqfWriter writer(dir.path(), gate.callback(), reports.errorCallback(), 100, &current, clock);
        // The result must not hang on how fast this machine hands the buffers back.
        writer.setRoomWait(std::chrono::minutes(5));
        path = current;
        clock->advanceMs(1000);
        const auto status = sampleStatus(0);
        ASSERT_TRUE(writer.LogStatus(status));
        expected = storedBytes(status);
        gate.waitUntilHeld();
        // Opens the gate once a logging call waits for room, not before.
        std::atomic<bool> burstLogged{false};
        // burstLogged lets this thread finish even if no call ever has to wait. The test then
        // fails on roomWaits() below instead of hanging in join().
        std::thread opener([&] {
            while (writer.roomWaits() == 0 && !burstLogged)
                std::this_thread::yield();
            gate.open();
        });
        // Five more than the pool holds, so the burst cannot be taken in full while the writer
        // thread is held.
        const uint32_t burst = uint32_t(VqfWriter::kPoolSize) + 5;
        bool allTaken = true;
        for (uint32_t i = 1; i <= burst; ++i) {
            const auto next = sampleStatus(i);
            // LogStatus stands left of && so that it still runs after an earlier refusal; the
            // other way round, one refusal would skip the remaining records.
            allTaken = writer.LogStatus(next) && allTaken;
            const auto b = storedBytes(next);
            expected.insert(expected.end(), b.begin(), b.end());
        }
        burstLogged = true;
        // Joined inside the scope because the thread uses the writer, which is destroyed at its
        // end.
        opener.join();
        EXPECT_TRUE(allTaken);
        EXPECT_GE(writer.roomWaits(), 1u);
        EXPECT_EQ(writer.droppedRecords(), 0u);
    }
    expected.insert(expected.end(), kEndTagBytes.begin(), kEndTagBytes.end());
    EXPECT_EQ(readWholeFile(path), expected);
    EXPECT_TRUE(reports.takeErrors().empty());
}

// V4 replies and video come on the sensors' I/O threads: with their pool
// taken they are refused at once, without waiting for the writer, and taken
// again once it has written one.
TEST(Writer, AV4ReplyOrVideoBeyondItsPoolIsRefusedAtOnce)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    FirstReportGate gate;
    WriterReports reports;
    const char* current = nullptr;
    VqfWriter writer(dir.path(), gate.callback(), reports.errorCallback(), 100, &current, clock);
    clock->advanceMs(1000);
    // The held record is a status message, so the V4 and video pools are still untouched when they
    // are filled below.
    ASSERT_TRUE(writer.LogStatus(sampleStatus(0)));
    gate.waitUntilHeld();
    for (uint32_t i = 0; i < VqfWriter::kPoolSize; ++i) {
        ASSERT_TRUE(writer.LogV4Reply(sampleV4(i)));
        ASSERT_TRUE(writer.LogVideo(sampleVideo(i)));
    }
    EXPECT_FALSE(writer.LogV4Reply(sampleV4(20)));
    EXPECT_FALSE(writer.LogVideo(sampleVideo(20)));
    // Zero waits is what sets these two kinds apart from images and status messages, whose calls
    // wait for room when their pool is empty.
    EXPECT_EQ(writer.roomWaits(), 0u);
    EXPECT_EQ(writer.droppedRecords(), 2u);

    gate.open();
    writer.flush();
    EXPECT_TRUE(writer.LogV4Reply(sampleV4(21)));
    EXPECT_TRUE(writer.LogVideo(sampleVideo(21)));
}

TEST(Writer, RecordsRefusedJustBeforeTheEndAreReportedWhenTheWriterCloses)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    FirstReportGate gate;
    WriterReports reports;
    const char* current = nullptr;
    {
        VqfWriter writer(dir.path(), gate.callback(), reports.errorCallback(), 100, &current, clock);
        clock->advanceMs(1000);
        ASSERT_TRUE(writer.LogStatus(sampleStatus(0)));
        gate.waitUntilHeld();
        for (uint32_t i = 0; i < VqfWriter::kImagePoolSize; ++i)
            ASSERT_TRUE(writer.LogImage(sampleImage(i + 1)));
        // Both refusals happen while the thread is held. The clock then stands still, so the drops
        // have to be reported by the closing writer.
        EXPECT_FALSE(writer.LogImage(sampleImage(50)));
        EXPECT_FALSE(writer.LogImage(sampleImage(51)));
        gate.open();
        // The recording ends within the second: no progress report comes.
    }
    // Read only after the writer is destroyed, since the message is sent while it closes.
    const auto errors = reports.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "2 records dropped in " + std::string(dataFilesBelow(dir.path()).front()) +
                             " (no free buffer or no file)");
}

TEST(Writer, ProgressIsReportedAtMostOnceASecondAfterASuccessfulWrite)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    WriterReports reports;
    const char* current = nullptr;
    VqfWriter writer(dir.path(), reports.outputCallback(), nullptr, 100, &current, clock);

    writer.LogV4Reply(sampleV4(0));
    // Flushing after each record makes sure it is written at the clock time it was logged.
    // Otherwise the writer thread could reach it after a later advance and report at another
    // point.
    writer.flush();
    EXPECT_TRUE(reports.takeOutputs().empty());   // the first file is not announced

    clock->advanceMs(999);
    writer.LogV4Reply(sampleV4(1));
    writer.flush();
    EXPECT_TRUE(reports.takeOutputs().empty());

    // This completes the second: 999 ms brought no report, 1000 ms does.
    clock->advanceMs(1);
    writer.LogV4Reply(sampleV4(2));
    writer.flush();
    clock->advanceMs(2000);
    writer.LogV4Reply(sampleV4(3));
    writer.flush();
    auto outputs = reports.takeOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    size_t perRecord = storedBytes(sampleV4(0)).size();
    EXPECT_EQ(outputs[0].reportCount, 1u);
    // The report follows the write, so the size already includes the record that triggered it:
    // three records at the first report, four at the second.
    EXPECT_EQ(outputs[0].fileSize, 3 * perRecord);
    EXPECT_EQ(std::string(outputs[0].fileName), std::string(current));
    EXPECT_GT(outputs[0].diskAvailable, 0u);   // first measured on the first report
    EXPECT_EQ(outputs[1].reportCount, 2u);
    EXPECT_EQ(outputs[1].fileSize, 4 * perRecord);
    // one record in two seconds
    double rate = double(perRecord) / 2.0;
    // Remaining time is free space divided by the rate since the last report. With records of 40
    // bytes, one in two seconds is 20 bytes a second, and 2,000 free bytes would last 100 seconds.
    EXPECT_EQ(outputs[1].remainingSeconds, uint64_t(double(outputs[1].diskAvailable) / rate));
}

// The clock does not move, so all three files are opened in the same second and would share one
// name. The writer adds _1 and _2 instead of overwriting the earlier file.
TEST(Writer, RotationAtTheSizeLimitNeverTruncatesAFileOfTheSameSecond)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    WriterReports reports;
    const char* current = nullptr;
    // Raw images of 400,000 pixels: two fit in 1 MiB, a third does not.
    std::vector<GLogTargetImage> images;
    // Seeds 0, 2, 4, 6 and 8 are even, which leaves the zoom block out. Two images take about
    // 800,000 of 1,048,576 bytes and a third would need 1,200,000, so five images split into files
    // of 2, 2 and 1.
    for (uint32_t i = 0; i < 5; ++i)
        images.push_back(sampleImage(2 * i, 1, 1000, 400));
    {
        VqfWriter writer(dir.path(), reports.outputCallback(), reports.errorCallback(), 1, &current, clock);
        for (const auto& image : images) {
            ASSERT_TRUE(writer.LogImage(image));
            writer.flush();
        }
    }
    std::string folder = dir.path() + "/20260317/";
    auto files = dataFilesBelow(dir.path());
    ASSERT_EQ(files, (std::vector<std::string>{folder + "data_2026-03-17-120000.dat",
                                               folder + "data_2026-03-17-120000_1.dat",
                                               folder + "data_2026-03-17-120000_2.dat"}));
    EXPECT_EQ(readWholeFile(files[0]), concat({storedBytes(images[0]), storedBytes(images[1]), kEndTagBytes}));
    EXPECT_EQ(readWholeFile(files[1]), concat({storedBytes(images[2]), storedBytes(images[3]), kEndTagBytes}));
    EXPECT_EQ(readWholeFile(files[2]), concat({storedBytes(images[4]), kEndTagBytes}));

    auto outputs = reports.takeOutputs();
    ASSERT_EQ(outputs.size(), 2u);   // one per rotation, none for the first file
    EXPECT_EQ(std::string(outputs[1].fileName), files[2]);
    // A rotation is announced before anything is written to the new file, hence zero for both
    // count and size. The still clock keeps progress reports out of the list.
    EXPECT_EQ(outputs[1].reportCount, 0u);
    EXPECT_EQ(outputs[1].fileSize, 0u);
    EXPECT_GT(outputs[1].diskAvailable, 0u);
    EXPECT_TRUE(reports.takeErrors().empty());
}

// With a limit of zero each record makes the writer rotate before writing it. Three records
// therefore give four files, the first holding just the end tag.
TEST(Writer, SizeLimitZeroPutsEveryRecordInAFileOfItsOwn)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    const char* current = nullptr;
    {
        VqfWriter writer(dir.path(), nullptr, nullptr, 0, &current, clock);
        for (uint32_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(writer.LogV4Reply(sampleV4(i)));
            clock->advanceMs(1000);
        }
    }
    // The writer thread may open a file before or after the clock moves, so only the contents are
    // checked, not the names. Sorting keeps the order either way: later seconds sort later, and
    // within one second the plain name comes before _1.
    auto files = dataFilesBelow(dir.path());
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(readWholeFile(files[0]), kEndTagBytes);   // closed before its first record
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(readWholeFile(files[i + 1]), concat({storedBytes(sampleV4(i)), kEndTagBytes}));
}

TEST(Writer, AFailedRotationIsReportedAndLaterRecordsAreRefused)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    WriterReports reports;
    const char* current = nullptr;
    // The zero limit forces a rotation at the first record, which is what makes the writer try the
    // next day's folder.
    VqfWriter writer(dir.path(), nullptr, reports.errorCallback(), 0, &current, clock);
    // The next day's folder cannot be made: a plain file holds its name.
    writeWholeFile(dir.path() + "/20260318", {1});
    clock->advanceMs(24 * 3600 * 1000);
    // The call succeeds because it only queues the record; the rotation fails later, on the
    // writer's side. From then on new records are refused at once.
    ASSERT_TRUE(writer.LogV4Reply(sampleV4(0)));
    writer.flush();
    auto errors = reports.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot open data file at " + dir.path() + "/20260318/data_2026-03-18-120000.dat");
    EXPECT_FALSE(writer.LogV4Reply(sampleV4(1)));
    // One is the record that was queued and lost in the failed rotation, the other the one refused
    // outright.
    EXPECT_EQ(writer.droppedRecords(), 2u);
}

TEST(Writer, AFirstFileThatCannotBeOpenedFailsTheConstruction)
{
    TempFolder dir;
    writeWholeFile(dir.path() + "/blocker", {1});
    WriterReports reports;
    // Starts as a non-null pointer, so the check below proves that the constructor resets it to
    // null even when it throws.
    const char* current = "untouched";
    try {
        VqfWriter writer(dir.path() + "/blocker", nullptr, reports.errorCallback(), 1, &current,
                         std::make_shared<ManualClock>(kStart));
        FAIL() << "constructed over a plain file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unable to open file");
    }
    EXPECT_EQ(current, nullptr);
    // The failure reaches the caller twice, as an exception and through the error callback. The
    // message names the folder here, whereas a failed rotation names the whole file path.
    EXPECT_EQ(reports.takeErrors(), std::vector<std::string>{"Cannot open data file at " + dir.path() + "/blocker"});
}

// Two threads log 40 images each, with seeds from 0 and from 1000, while three workers pack them.
// How the sonars interleave is left open; each one's own images must stay in order and intact.
TEST(Writer, ZlibImagesOfTwoSonarsArePackedOnSeveralCoresAndLandWholeInEachSonarsOrder)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    const char* current = nullptr;
    constexpr uint32_t kPerSonar = 40;
    constexpr uint32_t kSecondSonar = 1000;
    const auto image = [](uint32_t seed) { return sampleImage(seed, 0, 64, 50); };
    std::string path;
    {
        VqfWriter writer(dir.path(), nullptr, nullptr, 100, &current, clock, 3);
        ASSERT_EQ(writer.packingWorkers(), 3u);
        path = current;
        const auto sonar = [&](uint32_t first) {
            for (uint32_t seed = first; seed < first + kPerSonar; ++seed) {
                const auto record = image(seed);
                while (!writer.LogImage(record))
                    writer.flush();   // every buffer waits: hand the image again once they are written
            }
        };
        std::thread a(sonar, 0), b(sonar, kSecondSonar);
        a.join();
        b.join();
    }
    VQF_SimpleReadFile reader(path);
    VqfRecord record;
    std::vector<uint32_t> seen[2];
    while (reader.GetNextRecord(record) == 0) {
        // Recovers the seed from the time stamp: 1250.75 gives 250.75 * 4 = 1003, and the added
        // 0.5 rounds to the nearest integer before the cast. The expected image is rebuilt from
        // that seed.
        const auto seed = static_cast<uint32_t>((record.header()->time - 1000.0) * 4.0 + 0.5);
        ASSERT_EQ(storedBytesOf(record), storedBytes(image(seed))) << "image " << seed;
        seen[seed >= kSecondSonar ? 1 : 0].push_back(seed);
    }
    for (int s = 0; s < 2; ++s) {
        // A lost or repeated image would change this count, so it is checked before the order.
        ASSERT_EQ(seen[s].size(), kPerSonar);
        for (uint32_t i = 0; i < kPerSonar; ++i)
            EXPECT_EQ(seen[s][i], (s ? kSecondSonar : 0) + i);
    }
}

TEST(Writer, AnImageWhosePixelsAreAlreadyStoredIsWrittenAsItIsNotPackedAgain)
{
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    const char* current = nullptr;
    const auto original = sampleImage(3, 0, 16, 8);   // zlib main and zoom blocks
    auto stored = original;
    stored.mainImage.packPixels();
    stored.zoomImage.packPixels();
    // Makes sure the copy really holds packed pixels; otherwise both calls below would log the
    // same unpacked image and the comparison would prove nothing.
    ASSERT_TRUE(stored.mainImage.storedPixels());
    std::string path;
    {
        VqfWriter writer(dir.path(), nullptr, nullptr, 100, &current, clock);
        path = current;
        ASSERT_TRUE(writer.LogImage(stored));
        ASSERT_TRUE(writer.LogImage(original));
    }
    // The packed and the unpacked image must give identical bytes. Packing the stored pixels a
    // second time would change the first half.
    EXPECT_EQ(readWholeFile(path), concat({storedBytes(original), storedBytes(original), kEndTagBytes}));
}

TEST(Writer, LargeAndSmallRecordsInTurnLandByteForByteAcrossWritebackSteps)
{
    // Raw images of about the write buffer's size and a half of it, small
    // records between them and zlib images: large blocks leave the writer in
    // one call together with what was buffered before them, and the file
    // grows past several writeback steps; the bytes are those of the records
    // saved one by one.
    TempFolder dir;
    auto clock = std::make_shared<ManualClock>(kStart);
    const char* current = nullptr;
    std::vector<uint8_t> expected;
    std::string path;
    {
        VqfWriter writer(dir.path() + "/out", nullptr, nullptr, 1000, &current, clock);
        path = current;
        const auto add = [&](const std::vector<uint8_t>& bytes) { expected.insert(expected.end(), bytes.begin(), bytes.end()); };
        for (uint32_t k = 0; k < 30; ++k) {
            // With 512 beams and one byte a pixel, 2048 lines make 1 MiB, 1024 make 512 KiB and
            // 1023 fall 512 bytes short of that, so sizes on and just below a round boundary
            // occur.
            const uint32_t lines = k % 3 == 0 ? 2048 : k % 3 == 1 ? 1024 : 1023;   // 1 MiB, 512 KiB, just under
            const auto image = sampleImage(k, uint16_t(k % 5 == 4 ? 0 : 1), 512, lines);
            ASSERT_TRUE(writer.LogImage(image));
            add(storedBytes(image));
            if (k % 2) {
                const auto status = sampleStatus(k);
                ASSERT_TRUE(writer.LogStatus(status));
                add(storedBytes(status));
                // The payload grows with k, from 13 to 41 bytes, so the large images that follow
                // do not start at regular offsets.
                const auto v4 = sampleV4(k, uint16_t(12 + k));
                ASSERT_TRUE(writer.LogV4Reply(v4));
                add(storedBytes(v4));
            }
            writer.flush();   // no pool runs dry, however slow this machine is
        }
    }
    expected.insert(expected.end(), kEndTagBytes.begin(), kEndTagBytes.end());
    const auto file = readWholeFile(path);
    // Guards the size the test depends on. The 24 raw images hold 4 KiB less than 16 MiB of
    // pixels, and the rest of the data lifts the file above it; smaller or fewer images would fail
    // here.
    ASSERT_GT(file.size(), size_t(16) << 20);
    // Compared with == inside EXPECT_TRUE so that a mismatch prints the two sizes and not the
    // contents of both vectors.
    EXPECT_TRUE(file == expected) << "file of " << file.size() << " bytes, expected " << expected.size();
}
