// The .V4LOG logger: file names, limits, the free-space stop, rollover and
// the layout, each file read back by an independent Python reader.

#include "logging/DateTimeValue.h"
#include "logging/V4Logger.h"

#include "support/ChildProgram.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sys/stat.h>

using namespace navlog;
using testsupport::ChildProgram;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// A settings store held in memory. Loading sets five fields and leaves the others at the values
// they had, so the safety margin, for one, stays at its default. The last list of sections asked
// for is kept for the tests to compare.
class MemoryStore : public LoggerSettingsStore {
public:
    void load(LoggerSettings& settings) override
    {
        settings.logPath = logPath;
        settings.maxSize = maxSize;
        settings.autoLogOn = autoLogOn;
        settings.autoLogUseBase = useBase;
        settings.useUTCTime = useUtc;
    }
    void save(const LoggerSettings& settings) override { ++saves; saved = settings; }
    std::optional<std::string> exportSections(const std::vector<std::string>& sections) override
    {
        requested = sections;
        // Stands for a store that cannot give a snapshot, which must keep logging from starting.
        if (failExport)
            return std::nullopt;
        std::string text = "REGEDIT4\r\n";
        // Writes a bare heading for each section with no values, so the same request gives the
        // same text each time and a test can work out the expected snapshot by asking again.
        for (const auto& section : sections)
            text += "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\" + section + "]\r\n";
        return text;
    }

    std::string logPath;
    // Counted in thousands of bytes, so 100 means a limit of 100,000; 0 sets no maximum.
    int32_t maxSize = 0;
    bool autoLogOn = false;
    bool useBase = true;
    bool useUtc = false;
    bool failExport = false;
    int saves = 0;
    LoggerSettings saved;
    std::vector<std::string> requested;
};

// The logger's surroundings under the test's control. The functions from make() hold a pointer to
// this object, so it must stay where it is and outlive the logger that uses them.
struct Environment {
    uint64_t freeBytes = 1000000000;
    int queries = 0;
    // Stands still until a test moves it, which makes the once-a-second rule exact to check.
    int64_t monotonic = 0;
    std::chrono::system_clock::time_point wall = std::chrono::system_clock::from_time_t(1704103200);   // 2024-01-01 10:00 UTC
    std::vector<std::pair<LogNotice, std::string>> notices;

    LoggerEnvironment make()
    {
        LoggerEnvironment env;
        // Reads freeBytes at the time of the call, so a test can change it while logging runs.
        env.freeSpace = [this](const std::string&) {
            ++queries;
            return std::optional<uint64_t>(freeBytes);
        };
        env.monotonicMs = [this] { return monotonic; };
        env.wallClock = [this] { return wall; };
        env.notify = [this](LogNotice n, const std::string& text) { notices.emplace_back(n, text); };
        return env;
    }
    bool said(LogNotice n) const
    {
        for (const auto& [notice, text] : notices)
            if (notice == n)
                return true;
        return false;
    }
};

// Builds a message with its length in bytes 0 and 1, its time in bytes 2 to 9 and its sender in
// byte 10. A length of 1000 becomes 0xE8, 0x03. The length must be at least 15, because byte 14 is
// always written.
std::vector<uint8_t> message(uint8_t sender, uint8_t type, uint16_t length, double stamp = 0.0, uint8_t fill = 0x5A)
{
    std::vector<uint8_t> m(length, fill);
    m[0] = uint8_t(length);
    m[1] = uint8_t(length >> 8);
    uint64_t bits;
    std::memcpy(&bits, &stamp, 8);
    // Shifting puts the lowest byte first whatever the byte order of the machine.
    for (int i = 0; i < 8; ++i)
        m[2 + i] = uint8_t(bits >> (8 * i));
    m[10] = sender;
    m[11] = 255;
    m[12] = type;
    m[13] = 128;
    m[14] = sender;
    return m;
}

// Lower-case digits, two a byte, to match the reader's output as text: 0x5A becomes "5a".
std::string hex(const std::vector<uint8_t>& bytes)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (auto b : bytes) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

// The reader's lines, or a failure with its reason.
std::vector<std::string> readBack(const std::string& path)
{
    ChildProgram reader(NAV_PYTHON3, {V4LOG_READER, path});
    const auto status = reader.finish(std::chrono::seconds(60));
    EXPECT_TRUE(status && *status == 0) << path << ": " << reader.err();
    return testsupport::linesOf(reader.out());
}

std::vector<std::string> linesStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line.substr(prefix.size()));
    // The prefix is cut off, so "count 1001" comes back as "1001"; a line shorter than the prefix
    // does not match.
    return found;
}

// The stream is a temporary and closes at the end of the statement, so the file is complete on
// return.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The logger is declared last and so destroyed first, while the folder, store and environment it
// works with still exist.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zone member has set TZ by now, but the C library has to be told to read it again.
        tzset();
        store.logPath = dir.path();
        logger = std::make_unique<V4Logger>(&store, env.make());
        logger->loaded();
    }
    TempDir dir;
    MemoryStore store;
    Environment env;
    ScopedEnv zone{"TZ", "UTC0"};
    std::unique_ptr<V4Logger> logger;
};

} // namespace

TEST_F(LoggerTest, NumberedNamesFollowTheLargestNumberIgnoringCase)
{
    EXPECT_EQ(logger->nextFileName(), "AutoLog1.V4LOG");
    touch(dir.file("AutoLog1.V4LOG"));
    touch(dir.file("autolog7.v4log"));
    touch(dir.file("AutoLogX.V4LOG"));
    touch(dir.file("Other9.V4LOG"));
    // One more than the largest number, 7, which comes from a lower-case name. The gap from 2 to 6
    // is not filled, "AutoLogX" has no number and "Other9" has another base.
    EXPECT_EQ(logger->nextFileName(), "AutoLog8.V4LOG");
}

TEST_F(LoggerTest, DateNamesTakeTheNextFreeNumberInBrackets)
{
    tzset();
    logger->settings().autoLogUseBase = false;
    EXPECT_EQ(logger->nextFileName(), "Mon_01_Jan_10_00.V4LOG");
    touch(dir.file("Mon_01_Jan_10_00.V4LOG"));
    // The name without brackets counts as the first, so numbering begins at 2. Asking for a name
    // creates nothing, which is why the files are made by hand.
    EXPECT_EQ(logger->nextFileName(), "Mon_01_Jan_10_00(2).V4LOG");
    touch(dir.file("Mon_01_Jan_10_00(2).V4LOG"));
    EXPECT_EQ(logger->nextFileName(), "Mon_01_Jan_10_00(3).V4LOG");
}

TEST(LoggerLimits, AutomaticLimitKeepsTheMarginOrTheMaximumSize)
{
    // The margin is a percentage: 10 percent of 1,000,000,000 is held back.
    EXPECT_EQ(V4Logger::automaticSizeLimit(1000000000, 10, 0), 900000000u);
    // The maximum of 50,000 thousand bytes is below the 900,000,000 the margin allows, so it
    // decides.
    EXPECT_EQ(V4Logger::automaticSizeLimit(1000000000, 10, 50000), 50000000u);
    // A margin above 100 percent gives 0 and must not wrap round to a huge unsigned number.
    EXPECT_EQ(V4Logger::automaticSizeLimit(1000000000, 150, 0), 0u);
    // A negative margin counts as none, so the limit never exceeds the free space.
    EXPECT_EQ(V4Logger::automaticSizeLimit(1000, -5, 0), 1000u);
}

TEST_F(LoggerTest, AutomaticStartUsesTheLimitAndNeedsSpace)
{
    logger->settings().autoLogOn = true;
    logger->automaticCheck();
    ASSERT_TRUE(logger->isLogging());
    EXPECT_EQ(logger->fileName(), "AutoLog1.V4LOG");
    EXPECT_EQ(logger->sizeLimit(), 900000000u);
    logger->stopLogging();

    // Less the 10 percent margin this leaves 81,000 bytes, under the smallest automatic limit of
    // 99,999.
    env.freeBytes = 90000;
    logger->automaticCheck();
    EXPECT_FALSE(logger->isLogging());
}

TEST_F(LoggerTest, LowDiskSpaceStopsLoggingAndFreeSpaceIsAskedAtMostOnceASecond)
{
    ASSERT_TRUE(logger->setFileName("space.V4LOG"));
    ASSERT_TRUE(logger->startLogging());
    // Taken after the start, so that questions asked while starting do not count.
    const int before = env.queries;
    const auto m = message(20, 2, 100);
    for (int i = 0; i < 1000; ++i)
        logger->writeRecord(m.data(), m.size());
    EXPECT_EQ(env.queries - before, 1);
    // A full 1000 ms is already enough for the next question.
    env.monotonic += 1000;
    logger->writeRecord(m.data(), m.size());
    EXPECT_EQ(env.queries - before, 2);
    EXPECT_EQ(logger->recordCount(), 1001u);

    // One byte below the low-space mark. The clock has to move as well, or the earlier answer
    // would still be used.
    env.freeBytes = 99999;
    env.monotonic += 1000;
    logger->writeRecord(m.data(), m.size());
    EXPECT_FALSE(logger->isLogging());
    EXPECT_TRUE(env.said(LogNotice::LowDiskSpace));
    const auto lines = readBack(dir.file("space.V4LOG"));
    // The record that met the low space is not in the file, and the file is still finished well
    // enough to be read: 1000 + 1 records.
    EXPECT_EQ(linesStarting(lines, "count "), std::vector<std::string>{"1001"});
}

TEST_F(LoggerTest, EmptyLogHasHeaderSnapshotEmptyIndexAndFinalB)
{
    ASSERT_TRUE(logger->setFileName("empty.V4LOG"));
    ASSERT_TRUE(logger->startLogging());
    // The index is kept in a file of its own while logging and is gone after the stop.
    EXPECT_TRUE(exists(dir.file("empty.V4LOGIDX")));
    logger->stopLogging();
    EXPECT_FALSE(exists(dir.file("empty.V4LOGIDX")));
    EXPECT_EQ(store.requested, defaultSnapshotSections());
    const auto lines = readBack(dir.file("empty.V4LOG"));
    const std::string snapshot = *store.exportSections(defaultSnapshotSections());
    EXPECT_EQ(linesStarting(lines, "snapshot "), std::vector<std::string>{hex({snapshot.begin(), snapshot.end()})});
    EXPECT_EQ(linesStarting(lines, "count "), std::vector<std::string>{"0"});
    EXPECT_TRUE(linesStarting(lines, "record ").empty());
    EXPECT_TRUE(linesStarting(lines, "node ").empty());
    // With nothing logged, the file is the snapshot, 80 further bytes and the one byte that ends
    // it.
    EXPECT_EQ(linesStarting(lines, "size "), std::vector<std::string>{std::to_string(80 + snapshot.size() + 1)});
    EXPECT_TRUE(env.said(LogNotice::LoggingOn));
    EXPECT_TRUE(env.said(LogNotice::LoggingOff));
}

TEST_F(LoggerTest, RecordsNodeRecordsAndIndexAreReadBack)
{
    std::vector<uint8_t> info(26, 1), setup(265, 2);
    info[0] = 26, info[1] = 0, setup[0] = 9, setup[1] = 1;   // 265
    logger->setLogStateHandler([&](int state) {
        // State 2 comes during the stop, before the node records are written, so what is handed in
        // here still reaches the file.
        if (state == 2) {
            logger->setNodeInfo(20, info.data(), info.size());
            logger->setNodeSetup(20, setup.data(), setup.size());
        }
    });
    ASSERT_TRUE(logger->setFileName("records.V4LOG"));
    ASSERT_TRUE(logger->startLogging());
    const auto a = message(20, 2, 40);
    const auto b = message(21, 8, 17, 0, 0x33);
    logger->writeRecord(a.data(), a.size());
    logger->writeRecord(b.data(), b.size());
    const auto cut = message(22, 2, 50);
    // The length field says 50 but only 49 bytes are given, so the record is left out whole rather
    // than cut short.
    logger->writeRecord(cut.data(), 49);   // claims more than it holds
    logger->stopLogging();
    const auto lines = readBack(dir.file("records.V4LOG"));
    EXPECT_EQ(linesStarting(lines, "record "), (std::vector<std::string>{hex(a), hex(b)}));
    EXPECT_EQ(linesStarting(lines, "node "), std::vector<std::string>{hex(setup) + " " + hex(info)});
    // Days since 30 December 1899: 45292 is 1 January 2024, and .416666667 is 10 / 24, ten
    // o'clock.
    EXPECT_EQ(linesStarting(lines, "start "), std::vector<std::string>{"45292.416666667"});
}

// An imaging sonar's message longer than its 16-bit length counts is logged
// whole when the caller hands over all of it; a length field of 64016 with no
// more bytes behind it, or on another channel, is the message's own length.
TEST_F(LoggerTest, ALumoraLengthThatWrappedIsLoggedWholeAndOnlyWithinWhatWasGiven)
{
    const auto longMessage = [](uint8_t sender, size_t size) {
        std::vector<uint8_t> m = message(sender, 2, 64016, 0.0, 0x6B);
        // The added bytes differ from the message's own fill, and the length field stays at 64016
        // whatever the size.
        m.resize(size, 0x6C);
        return m;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> given;
        size_t logged;
    };
    // 65,536 + 64,016 = 129,552 is the full length behind the field. One byte fewer, or a sender
    // outside the sonar channels, and the field is taken as it stands.
    const Case cases[] = {
        {"wrapped, handed over whole", longMessage(100, 129552), 129552},
        {"wrapped, on the last sonar channel", longMessage(103, 129552), 129552},
        {"a length of 64016 alone", longMessage(101, 64016), 64016},
        {"fewer bytes than the wrapped length", longMessage(100, 129551), 64016},
        {"not a sonar channel", longMessage(20, 129552), 64016},
    };
    // Set low so that the raise to 40000 checked at the end can be seen.
    logger->settings().maxSize = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The distance from the start of the array is the case's index, which gives each case its
        // own file.
        const std::string name = std::string("lumora") + std::to_string(&c - cases) + ".V4LOG";
        ASSERT_TRUE(logger->setFileName(name));
        ASSERT_TRUE(logger->startLogging());
        logger->writeRecord(c.given.data(), c.given.size());
        // A short message behind the long one reads back only if the long one ended exactly where
        // the file says.
        const auto after = message(20, 2, 40);
        logger->writeRecord(after.data(), after.size());
        logger->stopLogging();
        const auto lines = readBack(dir.file(name));
        const std::vector<uint8_t> logged(c.given.begin(), c.given.begin() + std::ptrdiff_t(c.logged));
        EXPECT_EQ(linesStarting(lines, "record "), (std::vector<std::string>{hex(logged), hex(after)}));
    }
    EXPECT_TRUE(logger->hasMultiBeam());
    EXPECT_EQ(logger->settings().maxSize, 40000);
}

TEST_F(LoggerTest, UtcComesFromEachMessagesOwnTime)
{
    ScopedEnv cet("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    logger->settings().useUTCTime = true;
    ASSERT_TRUE(logger->setFileName("utc.V4LOG"));
    ASSERT_TRUE(logger->startLogging());
    // Central European time is one hour ahead of UTC in January and two in July, so 10:00 becomes
    // 9:00 and 8:00. An offset taken once from the clock, which stands at 1 January, would get the
    // July message wrong. The 250 ms must survive.
    const double winter = toDateTime(CivilTime{2024, 1, 15, 10, 0, 0, 250});
    const double summer = toDateTime(CivilTime{2024, 7, 15, 10, 0, 0, 250});
    const auto w = message(20, 2, 20, winter);
    const auto s = message(20, 2, 20, summer);
    logger->writeRecord(w.data(), w.size());
    logger->writeRecord(s.data(), s.size());
    logger->stopLogging();
    // Only the eight time bytes are replaced, in a copy, so any other change to the message would
    // show up.
    auto expected = [&](double utc, std::vector<uint8_t> m) {
        uint64_t bits;
        std::memcpy(&bits, &utc, 8);
        for (int i = 0; i < 8; ++i)
            m[2 + i] = uint8_t(bits >> (8 * i));
        return hex(m);
    };
    const auto lines = readBack(dir.file("utc.V4LOG"));
    EXPECT_EQ(linesStarting(lines, "record "),
              (std::vector<std::string>{expected(toDateTime(CivilTime{2024, 1, 15, 9, 0, 0, 250}), w),
                                        expected(toDateTime(CivilTime{2024, 7, 15, 8, 0, 0, 250}), s)}));
    tzset();
}

TEST_F(LoggerTest, SeriesRollsOverAtTheSizeLimitWithNumberedParts)
{
    tzset();
    store.autoLogOn = true;
    store.useBase = false;
    store.maxSize = 100;   // 100,000 bytes
    // Loads a second time, because the store was changed after SetUp had already loaded it.
    logger->loaded();
    logger->automaticCheck();
    ASSERT_TRUE(logger->isLogging());
    EXPECT_EQ(logger->fileName(), "Mon_01_Jan_10_00.V4LOG");
    const auto m = message(20, 2, 1000);
    for (int part = 2; part <= 3; ++part) {
        // 101 records of 1000 bytes pass the limit of 100,000, but this limit acts only at the
        // next automatic check, so the name changes there.
        for (int i = 0; i < 101; ++i)
            logger->writeRecord(m.data(), m.size());
        logger->automaticCheck();
        EXPECT_EQ(logger->fileName(), "Mon_01_Jan_10_00(" + std::to_string(part) + ").V4LOG");
    }
    logger->stopLogging();
    // The third part holds no records and still has to be a complete file.
    for (const char* name : {"Mon_01_Jan_10_00.V4LOG", "Mon_01_Jan_10_00(2).V4LOG", "Mon_01_Jan_10_00(3).V4LOG"})
        EXPECT_FALSE(readBack(dir.file(name)).empty()) << name;
}

TEST_F(LoggerTest, PartsEndBeforeAPositionWouldPassTheLimit)
{
    LoggerEnvironment small = env.make();
    small.positionLimit = 200000;
    logger = std::make_unique<V4Logger>(&store, small);
    logger->loaded();
    ASSERT_TRUE(logger->setFileName("big.V4LOG"));
    ASSERT_TRUE(logger->startLogging());
    const auto m = message(20, 2, 30000);
    // Six records take 180,000 bytes and a seventh would reach 210,000, so the part changes inside
    // writeRecord, with no automatic check involved.
    for (int i = 0; i < 8; ++i)
        logger->writeRecord(m.data(), m.size());
    EXPECT_EQ(logger->fileName(), "big(2).V4LOG");
    logger->stopLogging();
    size_t records = 0;
    for (const char* name : {"big.V4LOG", "big(2).V4LOG"}) {
        const auto lines = readBack(dir.file(name));
        const auto size = linesStarting(lines, "size ");
        ASSERT_EQ(size.size(), 1u) << name;
        EXPECT_LE(std::stoull(size[0]), 200000u);
        records += linesStarting(lines, "record ").size();
    }
    // No record is lost or written twice where the parts meet.
    EXPECT_EQ(records, 8u);
}

TEST_F(LoggerTest, NamesWithFoldersAndMissingSnapshotsAreRefused)
{
    EXPECT_FALSE(logger->setFileName("../escape.V4LOG"));
    EXPECT_FALSE(logger->setFileName("sub/escape.V4LOG"));
    // Has no separator in it, yet names a folder and must be refused too.
    EXPECT_FALSE(logger->setFileName(".."));
    store.failExport = true;
    ASSERT_TRUE(logger->setFileName("nosnap.V4LOG"));
    EXPECT_FALSE(logger->startLogging());
    // The name was accepted and only the start failed, so it must not leave a file behind.
    EXPECT_FALSE(exists(dir.file("nosnap.V4LOG")));
    EXPECT_TRUE(env.said(LogNotice::Refused));
}
