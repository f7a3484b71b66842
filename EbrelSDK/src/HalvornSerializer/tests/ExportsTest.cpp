// The exported functions of libHalvornSerializer.so, driven as the program
// drives them, with log sets made by Debian's zip.
#include "ByteBuilder.h"
#include "ZipBuilder.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace VQF;
namespace fs = boost::filesystem;

namespace {

// Removes its folder with everything in it at the end of a test, so it is declared before whatever
// works inside it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // Each % becomes a random hexadecimal digit, so test runs at the same time do not share a
        // folder.
        m_path = fs::temp_directory_path() / fs::unique_path("vqf-exports-%%%%-%%%%");
        fs::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        // With an error code remove_all does not throw for a file system error, which would end
        // the program if it left a destructor.
        boost::system::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string path() const { return m_path.string(); }

private:
    fs::path m_path;
};

// Points the library's temporary folder at `folder` for one test.
class TmpdirOverride {
public:
    // The environment belongs to the whole process, so the override has to stand before the
    // library extracts anything and last until the reader is closed. The old text is copied before
    // setenv can invalidate it.
    explicit TmpdirOverride(const std::string& folder)
    {
        const char* old = std::getenv("TMPDIR");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TmpdirOverride()
    {
        if (m_had)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    bool m_had = false;
    std::string m_old;
};

// The seed goes into the time, the node id and the first payload byte, so expectRecord can rebuild
// the record from its seed and notice a swapped one.
GLogV4ReplyMessage v4Record(uint32_t seed)
{
    GLogV4ReplyMessage r;
    r.header.type = kTypeV4Reply;
    r.header.time = 100.0 + seed;
    r.header.nodeId = uint16_t(seed);
    // Must equal the number of payload bytes set on the next line.
    r.data.payloadLength = 6;
    r.data.payload = {uint8_t(seed), 1, 2, 3, 4, 5};
    return r;
}

// The image counterpart of v4Record, half a second later for the same seed. The header's type is
// not set here, yet expectRecord requires kTypeTargetImage once the record has been read back.
GLogTargetImage imageRecord(uint32_t seed)
{
    GLogTargetImage t;
    t.header.time = 100.5 + seed;
    t.header.nodeId = uint16_t(seed);
    // 3 beams times 2 range lines give the 6 pixels below, with one bearing per beam.
    t.mainImage.lastBeam = 3;
    t.mainImage.lastRangeLine = 2;
    t.mainImage.pixels = {uint8_t(seed), 2, 3, 4, 5, 6};
    t.mainImage.bearings = {0.1, 0.2, 0.3};
    return t;
}

// Writes `count` records alternating V4 reply and image through the exports
// into folder; returns the data file.
std::string recordWith(const std::string& folder, uint32_t firstSeed, uint32_t count)
{
    void* writer = nullptr;
    const char* current = nullptr;
    EXPECT_EQ(CreateLogFileWriter(&writer, folder.c_str(), nullptr, nullptr, 100, &current), kOk);
    // Copied while the writer is open, since the path is still needed after the writer has been
    // closed.
    std::string path = current ? current : "";
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t seed = firstSeed + i;
        uint32_t status = kNotAccepted;
        // A refused record is offered again until it is taken, so no seed is skipped and record i
        // of the file always carries firstSeed + i.
        while (status == kNotAccepted) {   // the pool is small; wait for the writer thread
            // The kind follows the position i and not the seed: a file starting at seed 101 would
            // still begin with a V4 reply.
            status = i % 2 ? LogLumoraData(writer, imageRecord(seed)) : LogV4Data(writer, v4Record(seed));
            if (status == kNotAccepted)
                std::this_thread::yield();
        }
        EXPECT_EQ(status, kOk);
    }
    // Closing comes before the path is returned, so callers read a finished file. The handle is
    // passed by reference and comes back null.
    EXPECT_EQ(CloseLogFileHandler(writer), kOk);
    EXPECT_EQ(writer, nullptr);
    return path;
}

// Checks a decoded record against the one recordWith logged for `seed`.
void expectRecord(const VqfRecord& r, uint32_t seed, bool image)
{
    // A failed ASSERT leaves only this helper, not the calling test. The null check has to come
    // first because header() and the casts below rely on a record.
    ASSERT_NE(r.record, nullptr);
    ASSERT_EQ(r.header()->type, image ? kTypeTargetImage : kTypeV4Reply) << seed;
    EXPECT_EQ(uint16_t(r.header()->nodeId), uint16_t(seed));
    if (image)
        EXPECT_EQ(static_cast<const GLogTargetImage*>(r.record)->mainImage.pixels, imageRecord(seed).mainImage.pixels);
    else
        EXPECT_EQ(static_cast<const GLogV4ReplyMessage*>(r.record)->data.payload, v4Record(seed).data.payload);
}

// The -j option drops folder names, so each file is stored under its base name alone, as the
// extraction requires. Paths are put in single quotes and so must not contain one.
void runZip(const std::string& archive, const std::vector<std::string>& files)
{
    std::string command = "zip -q -j '" + archive + "'";
    for (const auto& f : files)
        command += " '" + f + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Reads global record `number`, waiting while the reader answers "not yet".
uint32_t getRecordWhenReady(void* reader, uint32_t number, VqfRecord& r)
{
    // The limit turns a reader that never gets ready into a failed check: after 30 seconds the
    // caller receives kNotYetAvailable instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    uint32_t status;
    while ((status = GetRecord(reader, number, r)) == kNotYetAvailable && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return status;
}

// Collects error texts under a lock, because a reader working in the background may report from
// another thread. The callback holds a pointer to this object, which therefore has to outlive the
// reader.
struct Errors {
    std::mutex lock;
    std::vector<std::string> texts;
    ErrorCallback callback()
    {
        return [this](ErrorType, const char* text) {
            std::lock_guard<std::mutex> l(lock);
            texts.push_back(text);
        };
    }
};

} // namespace

TEST(Exports, WriterAndSingleFileReaderRoundTrip)
{
    ScratchFolder dir;
    std::string data = recordWith(dir.path(), 0, 6);
    void* reader = nullptr;
    ASSERT_EQ(CreateSingleFileLogReader(&reader, data.c_str()), kOk);
    for (uint32_t i = 0; i < 6; ++i) {
        VqfRecord r;
        ASSERT_EQ(GetNextRecord(reader, r), kOk);
        expectRecord(r, i, i % 2 == 1);
        EXPECT_EQ(r.recordNumber, i);
    }
    VqfRecord end;
    EXPECT_EQ(GetNextRecord(reader, end), kNoRecord);
    // CloseLogFileHandler nulls the variable it is given, so a copy keeps the old value to show
    // that a closed handle is refused, both for reading and for a second close.
    void* stale = reader;
    EXPECT_EQ(CloseLogFileHandler(reader), kOk);
    EXPECT_EQ(GetNextRecord(stale, end), kWrongHandle);
    EXPECT_EQ(CloseLogFileHandler(stale), kWrongHandle);
}

TEST(Exports, HandlesAndArgumentsAreChecked)
{
    ScratchFolder dir;
    void* none = nullptr;
    EXPECT_EQ(CloseLogFileHandler(none), kOk) << "a null handle is that of an empty slot";
    const char* current = nullptr;
    // A missing place for the handle counts as a wrong handle, whereas a missing folder or a
    // missing place for the file name counts as nothing to open.
    EXPECT_EQ(CreateLogFileWriter(nullptr, dir.path().c_str(), nullptr, nullptr, 1, &current), kWrongHandle);
    void* writer = nullptr;
    EXPECT_EQ(CreateLogFileWriter(&writer, nullptr, nullptr, nullptr, 1, &current), kNothingToOpen);
    EXPECT_EQ(CreateLogFileWriter(&writer, dir.path().c_str(), nullptr, nullptr, 1, nullptr), kNothingToOpen);

    ASSERT_EQ(CreateLogFileWriter(&writer, dir.path().c_str(), nullptr, nullptr, 1, &current), kOk);
    // One byte has room for the terminator alone. The 'x' beforehand proves that it was really
    // written.
    char one[1] = {'x'};
    EXPECT_EQ(GetLogFilename(writer, one, 1), kOk);
    EXPECT_EQ(one[0], '\0');
    char name[512];
    EXPECT_EQ(GetLogFilename(writer, name, sizeof name), kOk);
    EXPECT_STREQ(name, current);
    // Eight bytes hold the first 7 characters and the terminator: a name too long for the buffer
    // is cut and the call still succeeds.
    char cut[8];
    EXPECT_EQ(GetLogFilename(writer, cut, sizeof cut), kOk);
    EXPECT_EQ(std::string(cut), std::string(current).substr(0, 7));
    EXPECT_EQ(GetLogFilename(writer, nullptr, 8), kNothingToOpen);
    // A value no create call returned; the calls below must answer kWrongHandle for it.
    void* wrong = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(GetLogFilename(wrong, name, sizeof name), kWrongHandle);
    EXPECT_EQ(LogV4Data(wrong, v4Record(1)), kWrongHandle);
    uint32_t position = 0;
    EXPECT_EQ(GetFileStartPosition(writer, 0, position), kWrongHandle);   // a writer is no reader
    EXPECT_EQ(CloseLogFileHandler(none), kOk);
    EXPECT_EQ(GetLogFilename(writer, name, sizeof name), kOk) << "closing a null handle leaves the writer";

    // A second writer closes the first, whose file then ends with the end tag.
    std::string first = current;
    void* second = nullptr;
    // This call overwrites current, which is why the first path was copied beforehand.
    ASSERT_EQ(CreateLogFileWriter(&second, (dir.path() + "/two").c_str(), nullptr, nullptr, 1, &current), kOk);
    std::ifstream in(first, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No record was accepted by the first writer, so the two bytes of the end tag are the whole
    // file.
    EXPECT_EQ(bytes, (std::vector<char>{char(0xDE), char(0xDE)}));
    EXPECT_EQ(LogV4Data(writer, v4Record(1)), kWrongHandle);
    SWriterRecordCounts counts;
    EXPECT_EQ(GetLogWriterCounts(wrong, counts), kWrongHandle);
    EXPECT_EQ(GetLogWriterCounts(writer, counts), kWrongHandle);   // the closed first writer
    // The counts wait for what was logged: both records are in the file by then.
    ASSERT_EQ(LogV4Data(second, v4Record(1)), kOk);
    ASSERT_EQ(LogLumoraData(second, imageRecord(2)), kOk);
    ASSERT_EQ(GetLogWriterCounts(second, counts), kOk);
    // The total includes images: one V4 reply and one image make 2 written, of which 1 is an
    // image.
    EXPECT_EQ(counts.written, 2u);
    EXPECT_EQ(counts.imagesWritten, 1u);
    EXPECT_EQ(counts.behind + counts.diskFull + counts.failed, 0u);
    EXPECT_EQ(CloseLogFileHandler(second), kOk);

    void* reader = nullptr;
    EXPECT_EQ(CreateSingleFileLogReader(&reader, (dir.path() + "/x.cfg").c_str()), kNothingToOpen);
    EXPECT_EQ(CreateSingleFileLogReader(&reader, first.c_str()), kNothingToOpen);   // 2 bytes: no data
}

TEST(Exports, LogSetsMadeByZipReplayInBothModes)
{
    for (bool background : {false, true}) {
        ScratchFolder dir;
        // Extraction happens in the very folder that is listed at the end, so anything left behind
        // would show up there.
        TmpdirOverride tmp(dir.path());
        // The first file holds seeds 0 to 6 and the second 100 to 103, so the reader numbers 11
        // records from 0 to 10 and each seed tells which file it came from.
        std::string a = recordWith(dir.path() + "/a", 0, 7);
        std::string b = recordWith(dir.path() + "/b", 100, 4);
        std::string cfg = dir.path() + "/set.cfg";
        std::ofstream(cfg) << "<halvornLog/>\n";
        // Same member name in both sets: each keeps its own records.
        fs::create_directories(dir.path() + "/s1");
        fs::create_directories(dir.path() + "/s2");
        fs::copy_file(a, dir.path() + "/s1/data.dat");
        fs::copy_file(b, dir.path() + "/s2/data.dat");
        std::string set1 = dir.path() + "/one.vqf", set2 = dir.path() + "/two.vqf";
        runZip(set1, {dir.path() + "/s1/data.dat", cfg});
        runZip(set2, {dir.path() + "/s2/data.dat"});

        const char* paths[] = {set1.c_str(), set2.c_str(), (dir.path() + "/gone.dat").c_str()};
        // The array stores bare pointers, and the text of a temporary string ends with its
        // statement. The named string keeps the third path valid for the call.
        std::string gone = dir.path() + "/gone.dat";
        paths[2] = gone.c_str();
        Errors errors;
        std::mutex listLock;
        std::vector<SInputFileListInfo> lists;
        void* reader = nullptr;
        // The list callback refers to listLock and lists, and the error callback to errors. All
        // three are declared before the reader is created and outlive its closing below.
        ASSERT_EQ(CreateLogFileReader(&reader, paths, 3, nullptr,
                                      [&](SInputFileListInfo info) {
                                          std::lock_guard<std::mutex> l(listLock);
                                          lists.push_back(info);
                                      },
                                      errors.callback(), background),
                  kOk);
        for (uint32_t g = 0; g < 11; ++g) {
            VqfRecord r;
            ASSERT_EQ(getRecordWhenReady(reader, g, r), kOk) << g << (background ? " background" : "");
            // Global numbers run on across files, while the kind alternates within each file.
            // Number 8 is local record 1 of the second file: seed 101 and an image, although 8
            // itself is even.
            uint32_t seed = g < 7 ? g : 100 + (g - 7);
            uint32_t local = g < 7 ? g : g - 7;
            expectRecord(r, seed, local % 2 == 1);
        }
        uint32_t start = 0;
        // File 1 starts after the 7 records of file 0. An index beyond the opened files is
        // answered with kNothingToOpen.
        EXPECT_EQ(GetFileStartPosition(reader, 1, start), kOk);
        EXPECT_EQ(start, 7u);
        EXPECT_EQ(GetFileStartPosition(reader, 5, start), kNothingToOpen);
        VqfRecord r;
        // 11 is the first number past the end. In background mode the answer may be "not yet"
        // until the reader knows the total, hence the waiting helper.
        EXPECT_EQ(getRecordWhenReady(reader, 11, r), kNoRecord);
        EXPECT_TRUE(errors.texts.empty());   // a missing path among existing ones is not reported

        // The single-file reader takes the first data member of a set.
        void* single = nullptr;
        // The second set holds one data file, whose first record is the V4 reply with seed 100.
        ASSERT_EQ(CreateSingleFileLogReader(&single, set2.c_str()), kOk);
        ASSERT_EQ(GetNextRecord(single, r), kOk);
        expectRecord(r, 100, false);
        EXPECT_EQ(CloseLogFileHandler(single), kOk);

        // Has to come before the listing, since the extracted files stay until the reader is
        // closed.
        EXPECT_EQ(CloseLogFileHandler(reader), kOk);
        // Closing removed what was extracted.
        std::vector<std::string> left;
        for (auto& e : fs::directory_iterator(dir.path()))
            left.push_back(e.path().filename().string());
        // A directory iterator returns entries in no particular order, so the names are sorted
        // before the comparison.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"a", "b", "one.vqf", "s1", "s2", "set.cfg", "two.vqf"}));
    }
}

TEST(Exports, ArchiveMembersOutsideTheirFolderAreRefused)
{
    ScratchFolder dir;
    // A folder of its own below the scratch folder, so that a member climbing out of it would
    // still land where the test can look and where clean-up reaches.
    TmpdirOverride tmp(dir.path() + "/tmp");
    fs::create_directories(dir.path() + "/tmp");
    std::string good = recordWith(dir.path() + "/rec", 0, 2);
    std::ifstream in(good, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string absolute = dir.path() + "/abs.dat";
    std::string set = dir.path() + "/crafted.vqf";
    // Every member carries the same two valid records. A refused one that was replayed after all
    // would therefore raise the record count above 2, even if the file checks missed it.
    vqftest::writeStoredZip(set, {{"../escape.dat", data},
                                  {"../../escape2.dat", data},
                                  {absolute, data},
                                  {"sub/inner.dat", data},
                                  {"..", data},
                                  {"good.dat", data}});
    const char* paths[] = {set.c_str()};
    void* reader = nullptr;
    ASSERT_EQ(CreateLogFileReader(&reader, paths, 1, nullptr, nullptr, nullptr, false), kOk);
    VqfRecord r;
    // Number 1 is the last of the two records in good.dat.
    ASSERT_EQ(GetRecord(reader, 1, r), kOk);
    EXPECT_EQ(GetRecord(reader, 2, r), kNoRecord);   // good.dat alone was extracted
    EXPECT_FALSE(fs::exists(dir.path() + "/escape.dat"));
    EXPECT_FALSE(fs::exists(dir.path() + "/tmp/escape.dat"));
    EXPECT_FALSE(fs::exists(dir.path() + "/escape2.dat"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_EQ(CloseLogFileHandler(reader), kOk);
    // Also catches a member that was written somewhere else below the temporary folder and left
    // there.
    EXPECT_TRUE(fs::is_empty(dir.path() + "/tmp"));
}

TEST(Exports, ReaderCreationReportsWhatIsMissing)
{
    ScratchFolder dir;
    TmpdirOverride tmp(dir.path());
    std::string cfg = dir.path() + "/only.cfg";
    std::ofstream(cfg) << "<halvornLog/>\n";
    std::string cfgSet = dir.path() + "/cfg.vqf";
    runZip(cfgSet, {cfg});
    std::string upper = dir.path() + "/UPPER.DAT";
    // The extension is compared with its case, so ".DAT" does not count as a data file even though
    // the file exists and is not empty.
    std::ofstream(upper) << std::string(64, 'x');

    // The expected report is the complete text. Missing paths are listed one per line after the
    // heading, while the report about absent data names no path.
    struct Case { const char* what; std::vector<std::string> paths; std::string report; };
    const std::vector<Case> cases = {
        {"no path", {}, "File(s) do not exist \r\n"},
        {"all missing", {dir.path() + "/a.dat", dir.path() + "/b.vqf"},
         "File(s) do not exist \r\n" + dir.path() + "/a.dat\r\n" + dir.path() + "/b.vqf\r\n"},
        {"set without data", {cfgSet}, "Log file does not contain any replay data file :\r\n"},
        {"upper-case extension", {upper}, "Log file does not contain any replay data file :\r\n"},
    };
    for (const auto& c : cases) {
        // These pointers refer to the strings inside cases, which stay unchanged during the call.
        // For the first case the list is empty and the count is 0.
        std::vector<const char*> paths;
        for (const auto& p : c.paths)
            paths.push_back(p.c_str());
        Errors errors;
        void* reader = nullptr;
        EXPECT_EQ(CreateLogFileReader(&reader, paths.data(), uint32_t(paths.size()), nullptr, nullptr,
                                      errors.callback(), false),
                  kNothingToOpen)
            << c.what;
        // Comparing the whole list also proves that each failure is reported exactly once.
        EXPECT_EQ(errors.texts, std::vector<std::string>{c.report}) << c.what;
        EXPECT_EQ(reader, nullptr);
    }
}

TEST(Exports, ADamagedRecordIsAStatusNotAnException)
{
    ScratchFolder dir;
    std::string data = recordWith(dir.path(), 0, 4);
    const char* paths[] = {data.c_str()};
    void* reader = nullptr;
    ASSERT_EQ(CreateLogFileReader(&reader, paths, 1, nullptr, nullptr, nullptr, false), kOk);
    // Damage record 0 after it was indexed: the read fails cleanly.
    {
        // Opening for both reading and writing keeps the existing content; opening for writing
        // alone would empty the file.
        std::fstream f(data, std::ios::in | std::ios::out | std::ios::binary);
        VqfRecord r;
        // Reading the last record first makes sure that the reader has indexed all four before the
        // damage is done.
        ASSERT_EQ(GetRecord(reader, 3, r), kOk);
        f.seekp(0);
        char zero = 0;
        f.write(&zero, 1);   // record 0 loses its magic
    }
    VqfRecord r;
    // The stream above closed at the end of its block, so the changed byte has reached the file
    // before this read. The failure comes back as a status and the record pointer stays null.
    EXPECT_EQ(GetRecord(reader, 0, r), kNoRecord);
    EXPECT_EQ(r.record, nullptr);
    EXPECT_EQ(CloseLogFileHandler(reader), kOk);
}
