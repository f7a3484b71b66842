// The single-file and the indexed reader over files made by the writer or
// laid out by hand, whole, truncated and damaged.
#include "TestSupport.h"

#include "VqfReadFile.h"
#include "VqfSimpleReadFile.h"
#include "VqfWriter.h"

#include "logger/Logger.h"
#include "rdx/IosThread.h"

#include <boost/log/core.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>

using namespace VQF;
using namespace vqftest;

namespace {

std::vector<uint8_t> concatAll(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Gives a V4 record in its data-file form whose header time is the test's own; the interval tests
// depend on nothing else in it. The seed selects the sample's content, so a test can tell two such
// records apart.
std::vector<uint8_t> v4At(double time, uint32_t seed = 0)
{
    auto r = sampleV4(seed);
    r.header.time = time;
    return storedBytes(r);
}

// One record of every kind, written by the writer; returns the file and what each record stores.
std::string writeMixedFile(const std::string& folder, std::vector<std::vector<uint8_t>>& stored)
{
    auto clock = std::make_shared<ManualClock>(1773748800);
    const char* current = nullptr;
    std::string path;
    VqfWriter writer(folder, nullptr, nullptr, 100, &current, clock);
    // The constructor has filled in the pointer by now. Copying the name into a string makes the
    // returned path independent of the writer, which is destroyed when this function returns.
    path = current;
    // Three rounds of four kinds give 12 records. Record k has kind k % 4 (image, V4 reply, video,
    // status) and seed k / 4, so record 4 is an image and record 5 a V4 reply, both of seed 1. The
    // damage tests patch bytes at offsets that rely on this order.
    for (uint32_t i = 0; i < 3; ++i) {
        writer.LogImage(sampleImage(i, uint16_t(i % 2)));
        writer.LogV4Reply(sampleV4(i));
        writer.LogVideo(sampleVideo(i));
        writer.LogStatus(sampleStatus(i));
        // The samples are built a second time from the same seeds, and their order here must match
        // the order of the Log calls above, since the tests compare stored[k] with record k.
        for (auto b : {storedBytes(sampleImage(i, uint16_t(i % 2))), storedBytes(sampleV4(i)),
                       storedBytes(sampleVideo(i)), storedBytes(sampleStatus(i))})
            stored.push_back(b);
    }
    return path;
}

// Reports of one indexed file, gathered on the callback thread.
struct IndexReports {
    // Guards seen, which the callback thread appends to while the test thread waits on it.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<VQF_ReadFile::SInputFileInfo> seen;

    // The returned function keeps a pointer to this object, so the object must outlive both the
    // reader and the thread that runs the callback.
    VQF_ReadFile::ReportCallback callback()
    {
        return [this](VQF_ReadFile::SInputFileInfo info) {
            {
                std::lock_guard<std::mutex> l(lock);
                seen.push_back(info);
            }
            // Notified after the lock is released, so the woken test thread does not at once block
            // on the mutex again.
            changed.notify_all();
        };
    }
    VQF_ReadFile::SInputFileInfo waitForComplete()
    {
        std::unique_lock<std::mutex> l(lock);
        // The condition is tested before the first wait, so a final report that came in earlier is
        // not missed. A reader that never reaches 100 fails the test after 30 seconds instead of
        // hanging it.
        bool done = changed.wait_for(l, std::chrono::seconds(30),
                                     [&] { return !seen.empty() && seen.back().progress == 100; });
        EXPECT_TRUE(done);
        return seen.empty() ? VQF_ReadFile::SInputFileInfo{} : seen.back();
    }
};

// Destroyed reader first, then the callback thread, then what the reports fill.
struct IndexedFile {
    IndexReports reports;
    rdx::IosThread callbackThread;
    VQF_ReadFile reader;
    // The reader is handed the thread and the callback while it is being constructed. Both members
    // are declared before it and so exist already; moving the reader up would break this as well
    // as the order of destruction.
    explicit IndexedFile(const std::string& path) : reader(path, &callbackThread, reports.callback()) {}
};

// The library's log lines from warnings on, for the test's length.
class CapturedLog {
public:
    // The stream's default member initializer runs before this body, so the sink receives a live
    // stream.
    CapturedLog() { logger::addDebuggerSink("SYSLF", logger::severity_level::warning, m_stream); }
    // This removes every sink of the process-wide logging core, not just the one added above, so
    // two captured logs must not overlap in time.
    ~CapturedLog() { boost::log::core::get()->remove_all_sinks(); }
    std::string text() const { return m_stream->str(); }

private:
    boost::shared_ptr<std::ostringstream> m_stream = boost::make_shared<std::ostringstream>();
};

} // namespace

TEST(SingleFileReader, ReadsBackEveryKindWrittenByTheWriterByteForByte)
{
    TempFolder dir;
    std::vector<std::vector<uint8_t>> stored;
    std::string path = writeMixedFile(dir.path(), stored);
    VQF_SimpleReadFile reader(path);
    for (size_t i = 0; i < stored.size(); ++i) {
        VqfRecord r;
        ASSERT_EQ(reader.GetNextRecord(r), 0u) << i;
        EXPECT_EQ(r.recordNumber, i);
        EXPECT_EQ(storedBytesOf(r), stored[i]) << i;
    }
    // Asking twice shows that the end is a lasting state: the second call past the last record
    // gives the same code and again no record.
    for (int again = 0; again < 2; ++again) {
        VqfRecord end;
        EXPECT_EQ(reader.GetNextRecord(end), 0x1000003u);
        EXPECT_EQ(end.record, nullptr);
    }
}

TEST(SingleFileReader, IntervalsFollowThePreviousRecordAlsoBackwards)
{
    TempFolder dir;
    struct Case { std::vector<double> times; std::vector<uint32_t> intervals; };
    // In the first case 10.25 lies before 10.5 and gives 0, not a wrapped negative number. The
    // next interval is 10.75 - 10.25 = 500 ms, measured from the record just before it; from the
    // latest time seen it would be 250. In the second case 1.9 ms is cut down to 1, not rounded to
    // 2.
    const Case cases[] = {{{10.0, 10.5, 10.25, 10.75}, {0, 500, 0, 500}}, {{1.0, 1.0019}, {0, 1}}};
    for (const auto& c : cases) {
        std::vector<std::vector<uint8_t>> parts;
        for (double t : c.times)
            parts.push_back(v4At(t));
        std::string path = dir.path() + "/intervals.dat";
        writeWholeFile(path, concatAll(parts));
        VQF_SimpleReadFile reader(path);
        for (size_t i = 0; i < c.times.size(); ++i) {
            VqfRecord r;
            ASSERT_EQ(reader.GetNextRecord(r), 0u);
            EXPECT_EQ(r.intervalMs, c.intervals[i]) << c.times[i];
        }
    }
}

TEST(SingleFileReader, FilesOf28BytesOrLessOrMissingHoldNoData)
{
    TempFolder dir;
    auto record = v4At(1.0);   // 21 + 5 + 12 bytes
    // The two files lie on either side of the limit: 28 bytes are refused on opening, 29 are
    // accepted. After the 26 bytes of header and V4 fields, 29 bytes leave 3 of the 12 payload
    // bytes, so that file opens but its first read fails.
    writeWholeFile(dir.path() + "/28.dat", std::vector<uint8_t>(record.begin(), record.begin() + 28));
    writeWholeFile(dir.path() + "/29.dat", std::vector<uint8_t>(record.begin(), record.begin() + 29));
    for (const char* name : {"/28.dat", "/missing.dat"}) {
        try {
            VQF_SimpleReadFile reader(dir.path() + name);
            FAIL() << name;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "No data in the file.");
        }
    }
    VQF_SimpleReadFile opened(dir.path() + "/29.dat");
    VqfRecord r;
    EXPECT_EQ(opened.GetNextRecord(r), 0x1000003u);   // the body is cut short
}

TEST(SingleFileReader, AnUnknownTypeUsesUpARecordNumber)
{
    TempFolder dir;
    auto unknown = v4At(2.0);
    // Only the 21 header bytes are kept. Byte 14 is the type, after magic (1), version (1), length
    // (4) and time (8).
    unknown.resize(21);
    unknown[14] = 7;
    std::string path = dir.path() + "/unknown.dat";
    writeWholeFile(path, concatAll({v4At(1.0), unknown, v4At(3.0)}));
    VQF_SimpleReadFile reader(path);
    VqfRecord r;
    ASSERT_EQ(reader.GetNextRecord(r), 0u);
    // The failed read takes number 1, which is why the record after it is number 2. Reading goes
    // on because the unknown record ends with its header, exactly where the next one starts.
    EXPECT_EQ(reader.GetNextRecord(r), 0x1000003u);
    ASSERT_EQ(reader.GetNextRecord(r), 0u);
    EXPECT_EQ(r.recordNumber, 2u);
}

// A record whose body is not decoded (an unknown type, an image record of
// record version 2) here carries no body, so the next header follows it at
// once: both readers go on to the record after it. The indexed reader gives
// an unknown type no entry, an image of version 2 one that reads as nothing.
TEST(Readers, ARecordThatIsNotDecodedLeavesTheRecordAfterItReadable)
{
    TempFolder dir;
    auto unknown = v4At(2.0);
    unknown.resize(21);
    unknown[14] = 7;
    auto version2 = v4At(2.0);
    version2.resize(21);
    version2[14] = 0;
    // Little-endian record version 2 and tag 0xDFDF. The decoder accepts this pair without
    // decoding a body, whereas a mismatched pair makes it throw.
    version2.insert(version2.end(), {0x02, 0x00, 0xDF, 0xDF});
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        uint32_t indexed;        // entries of the indexed reader
        uint32_t afterItThere;   // the next record's number there
    };
    // With type 7 only the two V4 records are indexed, so the later one is entry 1. The version 2
    // image keeps an entry of its own, which moves the later one to entry 2.
    const Case cases[] = {{"type 7", unknown, 2, 1}, {"image of version 2", version2, 3, 2}};
    for (const Case& c : cases) {
        const std::string path = dir.path() + "/undecoded.dat";
        const auto after = v4At(3.0, 9);
        writeWholeFile(path, concatAll({v4At(1.0), c.record, after, {0xDE, 0xDE}}));
        VQF_SimpleReadFile reader(path);
        VqfRecord r;
        ASSERT_EQ(reader.GetNextRecord(r), 0u) << c.what;
        EXPECT_EQ(reader.GetNextRecord(r), 0x1000003u) << c.what;
        ASSERT_EQ(reader.GetNextRecord(r), 0u) << c.what;
        EXPECT_EQ(r.recordNumber, 2u) << c.what;   // the record not decoded used up a number
        EXPECT_EQ(storedBytesOf(r), after) << c.what;

        IndexedFile indexed(path);
        ASSERT_EQ(indexed.reports.waitForComplete().recordCount, c.indexed) << c.what;
        VqfRecord back;
        // Straight on from the record before, and again after a jump.
        ASSERT_TRUE(indexed.reader.GetRecord(0, back)) << c.what;
        // Runs only for the version 2 image, where it reads entry 1. The result is not checked
        // here because that read is meant to fail; what matters is that entry 2 can still be read
        // straight after it.
        for (uint32_t k = 1; k < c.afterItThere; ++k)
            indexed.reader.GetRecord(k, back);
        ASSERT_TRUE(indexed.reader.GetRecord(c.afterItThere, back)) << c.what;
        EXPECT_EQ(storedBytesOf(back), after) << c.what;
        ASSERT_TRUE(indexed.reader.GetRecord(0, back)) << c.what;
        ASSERT_TRUE(indexed.reader.GetRecord(c.afterItThere, back)) << c.what;
        EXPECT_EQ(storedBytesOf(back), after) << c.what;
        if (c.indexed == 3) {
            EXPECT_FALSE(indexed.reader.GetRecord(1, back)) << c.what;
            EXPECT_EQ(back.record, nullptr) << c.what;
        }
    }
}

TEST(Readers, DamagedFilesYieldEveryCompleteRecordBeforeTheDamage)
{
    TempFolder dir;
    std::vector<std::vector<uint8_t>> stored;
    std::string written = writeMixedFile(dir.path() + "/w", stored);
    auto whole = readWholeFile(written);
    // Adds up the sizes of records 0 to 4, which is the byte offset where record 5 starts.
    size_t before5 = 0;
    for (size_t i = 0; i < 5; ++i)
        before5 += stored[i].size();

    struct Case { const char* what; std::vector<uint8_t> bytes; };
    std::vector<Case> cases;
    // Thirty bytes get past the 26 bytes of header and V4 fields, so the length can be read but
    // its payload is incomplete.
    cases.push_back({"cut inside record 5", std::vector<uint8_t>(whole.begin(), whole.begin() + before5 + 30)});
    auto badMagic = whole;
    badMagic[before5] = 0x00;
    cases.push_back({"record 5 without its magic", badMagic});
    auto hugeLength = whole;
    // record 5 is a V4 reply: its payload length sits after the header and version
    hugeLength[before5 + 23] = 0xFF, hugeLength[before5 + 24] = 0xFF;
    cases.push_back({"record 5 claims 65535 payload bytes", hugeLength});
    auto badTag = whole;
    size_t before4 = before5 - stored[4].size();
    // Changes the low byte of the tag, after 21 header bytes and the 2-byte record version, so
    // that 0xEFEF becomes 0xEF12.
    badTag[before4 + 23] = 0x12;   // record 4 is an image: break its record header's tag
    cases.push_back({"record 4 with a broken record header", badTag});

    for (const auto& c : cases) {
        // Only the broken tag hits record 4; the other three cases damage record 5, so five
        // records stay readable there.
        size_t good = c.bytes == badTag ? 4 : 5;
        std::string path = dir.path() + "/damaged.dat";
        writeWholeFile(path, c.bytes);
        VQF_SimpleReadFile simple(path);
        for (size_t i = 0; i < good; ++i) {
            VqfRecord r;
            ASSERT_EQ(simple.GetNextRecord(r), 0u) << c.what << " record " << i;
            EXPECT_EQ(storedBytesOf(r), stored[i]) << c.what;
        }
        VqfRecord r;
        EXPECT_EQ(simple.GetNextRecord(r), 0x1000003u) << c.what;

        IndexedFile indexed(path);
        auto info = indexed.reports.waitForComplete();
        EXPECT_EQ(info.recordCount, good) << c.what;
        // Goes from the last entry to the first, so that entries are found through the index and
        // not by reading on. Testing before the decrement ends the unsigned loop after entry 0
        // without wrapping round.
        for (size_t i = good; i-- > 0;) {
            VqfRecord back;
            ASSERT_TRUE(indexed.reader.GetRecord(uint32_t(i), back)) << c.what;
            EXPECT_EQ(storedBytesOf(back), stored[i]) << c.what;
        }
        VqfRecord past;
        EXPECT_FALSE(indexed.reader.GetRecord(uint32_t(good), past)) << c.what;
    }
}

TEST(IndexedReader, RandomAccessReadsEveryKindByteForByte)
{
    TempFolder dir;
    std::vector<std::vector<uint8_t>> stored;
    std::string path = writeMixedFile(dir.path(), stored);
    IndexedFile f(path);
    auto info = f.reports.waitForComplete();
    ASSERT_EQ(info.recordCount, stored.size());
    EXPECT_EQ(info.fileName, path);
    // Out of order, forwards and backwards, and straight on.
    for (uint32_t k : {1u, 11u, 5u, 6u, 7u, 0u, 3u, 2u}) {
        VqfRecord rec;
        ASSERT_TRUE(f.reader.GetRecord(k, rec)) << k;
        EXPECT_EQ(rec.recordNumber, k);
        EXPECT_EQ(storedBytesOf(rec), stored[k]) << k;
    }
    VqfRecord past;
    EXPECT_FALSE(f.reader.GetRecord(uint32_t(stored.size()), past));
}

TEST(IndexedReader, IntervalsAreAtLeastOneAndMeasuredFromTheLatestTime)
{
    TempFolder dir;
    std::string path = dir.path() + "/times.dat";
    std::vector<std::vector<uint8_t>> parts;
    for (double t : {5.0, 5.0, 5.2, 5.1, 5.4})
        parts.push_back(v4At(t));
    parts.push_back({0xDE, 0xDE});
    writeWholeFile(path, concatAll(parts));
    IndexedFile f(path);
    ASSERT_EQ(f.reports.waitForComplete().recordCount, 5u);
    // The first record has nothing before it and the second has the same time, yet both give 1.
    // Time 5.1 lies before 5.2 and gives 1 too. For 5.4 the interval counts from 5.2, the latest
    // time so far, hence 200 and not 300.
    const uint32_t expected[] = {1, 1, 200, 1, 200};
    for (uint32_t k = 0; k < 5; ++k) {
        VqfRecord r;
        ASSERT_TRUE(f.reader.GetRecord(k, r));
        EXPECT_EQ(r.intervalMs, expected[k]) << k;
    }
}

TEST(IndexedReader, AnUnupgradableV4PayloadIsAFailedRead)
{
    TempFolder dir;
    auto r = sampleV4(0, 300);
    r.header.type = 99;
    r.data.payloadKind = 1;
    r.data.payloadVersion = 1;
    std::string path = dir.path() + "/v4.dat";
    writeWholeFile(path, concatAll({storedBytes(r), v4At(2.0)}));
    IndexedFile f(path);
    // The record still counts in the index; the failure only shows when its entry is read, and it
    // does not stop the next entry from being read.
    ASSERT_EQ(f.reports.waitForComplete().recordCount, 2u);
    VqfRecord rec;
    EXPECT_FALSE(f.reader.GetRecord(0, rec));
    EXPECT_TRUE(f.reader.GetRecord(1, rec));
}

// A writer killed before it closed its file leaves no closing tag, or a last
// record it had not finished: the index takes every whole record, and the log
// says the file was cut short. A closed file says nothing.
TEST(IndexedReader, AFileCutShortIsIndexedAsFarAsItIsWholeAndTheLogSaysSo)
{
    TempFolder dir;
    std::vector<std::vector<uint8_t>> stored;
    const auto whole = readWholeFile(writeMixedFile(dir.path() + "/w", stored));
    size_t before5 = 0;
    for (size_t i = 0; i < 5; ++i)
        before5 += stored[i].size();
    const std::string path = dir.path() + "/cut.dat";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t records;
        std::string told;   // empty: nothing
    };
    // The whole file is 12 records and a 2-byte closing tag. Without both bytes it ends exactly on
    // a record's edge, so only the missing tag is reported. With one of them left, that stray byte
    // is taken for the start of a record, at offset size - 2.
    const Case cases[] = {
        {"closed", whole, 12, ""},
        {"without its closing tag", std::vector<uint8_t>(whole.begin(), whole.end() - 2), 12,
         "Data file " + path + " was cut short (no closing tag): its 12 records are replayed"},
        {"cut inside record 5", std::vector<uint8_t>(whole.begin(), whole.begin() + before5 + 30), 5,
         "Data file " + path + " ends in a record that cannot be read, at byte " + std::to_string(before5) +
             " (cut short there, or damaged): the 5 records before it are replayed"},
        {"one byte of its closing tag", std::vector<uint8_t>(whole.begin(), whole.end() - 1), 12,
         "Data file " + path + " ends in a record that cannot be read, at byte " + std::to_string(whole.size() - 2) +
             " (cut short there, or damaged): the 12 records before it are replayed"},
    };
    for (const Case& c : cases) {
        writeWholeFile(path, c.bytes);
        // Created before the reader, so that warnings given while the file is opened and indexed
        // are caught.
        CapturedLog log;
        {
            // The inner scope destroys the reader and its callback thread before the log text is
            // compared below.
            IndexedFile indexed(path);
            EXPECT_EQ(indexed.reports.waitForComplete().recordCount, c.records) << c.what;
            VqfRecord last;
            ASSERT_TRUE(indexed.reader.GetRecord(c.records - 1, last)) << c.what;
            EXPECT_EQ(storedBytesOf(last), stored[c.records - 1]) << c.what;
        }
        // A closed file must log nothing at all at this level, while the other cases look for
        // their sentence anywhere in the captured text.
        if (c.told.empty())
            EXPECT_EQ(log.text(), "") << c.what;
        else
            EXPECT_NE(log.text().find(c.told), std::string::npos) << c.what << ":\n" << log.text();
    }
}
