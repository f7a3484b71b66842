#include "FirmwareFixtures.h"

#include "framework/firmware/FirmwareLoader.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "support/LoggedText.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

using namespace gui;
using fwtest::writeBytes;

namespace {

std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

// What the registry is expected to offer, flattened for comparison.
using Row = std::tuple<int, int, uint16_t, uint32_t, uint32_t, bool, std::string>;

std::vector<Row> rowsOf(const std::map<int, std::map<int, FirmwareFileEntry>>& table, const std::string& folder)
{
    std::vector<Row> rows;
    for (const auto& [type, parts] : table)
        for (const auto& [part, e] : parts) {
            std::string name = e.fileName;
            EXPECT_EQ(name.rfind(folder + "/", 0), 0u) << name;
            rows.emplace_back(type, part, e.identity.version, e.identity.size, e.identity.checksum, e.hasVersion,
                              name.substr(folder.size() + 1));
        }
    return rows;
}

class FirmwareFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // A folder whose name holds device names: they must not decide anything.
        folder = root.path().toStdString() + "/DFSS_SnBat_DigDF7";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }

    QTemporaryDir root;
    std::string folder;
};

// The scan names the folder it reads in quotes; a quote or an ampersand in
// the folder's name is preceded by an ampersand.
TEST_F(FirmwareFolder, TheScanNamesItsFolderQuotedWhateverCharactersItHolds)
{
    const std::string odd = root.path().toStdString() + "/fw \"new\" & old";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(odd)));
    testsupport::LoggedText log;
    FirmwareRegistry registry(odd);
    EXPECT_EQ(registry.fileCount(6), 0);
    const std::string expected = std::string("Parsing firmware files (") + FirmwareRegistry::kExtensionList +
                                 ") from: \"" + root.path().toStdString() + "/fw &\"new&\" && old\"\n";
    EXPECT_NE(log.text().find(expected), std::string::npos) << log.text();
}

TEST_F(FirmwareFolder, ScanGivesTheTableOfEveryAcceptedFile)
{
    const RqzHeaderMask& mask = defaultRqzHeaderMask();
    writeBytes(at("sonar_main.rqz"), fwtest::scrambled(fwtest::sonarHeader(0, 0x0102, 1), mask));
    writeBytes(at("sonar_fpga.bit"), fwtest::sonarHeader(39, 0x0A0B, 2));
    writeBytes(at("upper.RQZ"), fwtest::scrambled(fwtest::sonarHeader(1, 0x0304, 1), mask));
    writeBytes(at("upper.BIT"), fwtest::sonarHeader(1, 0x0304, 1));
    writeBytes(at("unknown_code.rqz"), fwtest::scrambled(fwtest::sonarHeader(28, 0x0101, 1), mask));
    writeBytes(at("short.bit"), {1, 2, 3, 4, 5});

    // Program image with its header at 144: first byte is the version.
    std::vector<uint8_t> prog = pattern(400, 3);
    prog[144] = 9;
    writeBytes(at("DigDFS_prog.bin"), prog);
    writeBytes(at("DigDFS_mixed.Bin"), prog);
    // Program image with its header at 5: size value at header bytes 4-7, checksum at 8-9.
    std::vector<uint8_t> prog2 = pattern(64, 1);
    const std::vector<uint8_t> header2 = {0xAA, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0};
    std::copy(header2.begin(), header2.end(), prog2.begin() + 5);
    writeBytes(at("SnBat_prog.BIN"), prog2);
    writeBytes(at("too_big_DigMNS.bin"), std::vector<uint8_t>(0xC001, 1));

    writeBytes(at("DigDF7_07.HdCode"), pattern(300, 5));
    writeBytes(at("DigBAT7_12.HDCODE"), pattern(200, 6));
    writeBytes(at("firmware.HdCode"), pattern(100, 7));   // names no device; the folder's name must not count

    const std::vector<uint8_t> hub = pattern(512, 11), nav = pattern(512, 13), mcu = pattern(512, 17);
    const std::string hubText = fwtest::imageText(hub);
    writeBytes(at("TidewellV_hub.mcs"), {hubText.begin(), hubText.end()});
    const std::string navText = fwtest::imageText(nav);
    writeBytes(at("TidewellNav100_unit.MCS"), {navText.begin(), navText.end()});
    const std::string mcuText = fwtest::imageText(mcu);
    writeBytes(at("KA_MCU_v05.hex"), {mcuText.begin(), mcuText.end()});
    writeBytes(at("KA_FPGA.mcs"), {mcuText.begin(), mcuText.end()});
    std::string broken = fwtest::imageText(mcu);
    broken[10] = broken[10] == '0' ? '1' : '0';   // a data digit, so the line's checksum fails
    writeBytes(at("Pipit_broken.hex"), {broken.begin(), broken.end()});
    writeBytes(at("notes.txt"), {'D', 'F', 'S', 'S'});

    FirmwareRegistry registry(folder);
    const std::vector<Row> rows = rowsOf(registry.table(), folder);

    // The checksum is the two's complement of the byte sum of the image once stamped with its length and a clear flag.
    FirmwareFileEntry stamped;
    ASSERT_TRUE(registry.find(26, 3, stamped));
    std::vector<uint8_t> stampedImage = prog;
    const uint32_t length = static_cast<uint32_t>(prog.size());
    for (int i = 0; i < 4; ++i)
        stampedImage[144 + 4 + i] = static_cast<uint8_t>(length >> (8 * i));
    stampedImage[144 + 10] = 0;
    EXPECT_EQ(static_cast<uint16_t>(fwtest::byteSum(stampedImage) + stamped.identity.checksum), 0);
    const uint32_t c = stamped.identity.checksum;

    const std::vector<Row> expected = {
        {6, 5, 0, 0, fwtest::byteSum(hub), false, "TidewellV_hub.mcs"},
        {11, 1, 0x0102, 0, 0, true, "sonar_main.rqz"},
        {24, 5, 0, 0, fwtest::byteSum(hub), false, "TidewellV_hub.mcs"},
        {24, 6, 0, 0, fwtest::byteSum(nav), false, "TidewellNav100_unit.MCS"},
        {25, 3, 9, 400, c, false, "DigDFS_prog.bin"},
        {26, 3, 9, 400, c, false, "DigDFS_prog.bin"},
        {32, 2, 0, 0x12345678, 0xABCD, false, "SnBat_prog.BIN"},
        {53, 5, 0, 0, fwtest::byteSum(hub), false, "TidewellV_hub.mcs"},
        {53, 6, 0, 0, fwtest::byteSum(nav), false, "TidewellNav100_unit.MCS"},
        {54, 0, 12, 200, 0, true, "DigBAT7_12.HDCODE"},
        {55, 0, 7, 300, 0, true, "DigDF7_07.HdCode"},
        {56, 2, 0x0A0B, 0, 0, true, "sonar_fpga.bit"},
        {61, 4, 5, 0, 0, true, "KA_MCU_v05.hex"},
        {61, 5, 0, 0, 0, false, "KA_FPGA.mcs"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(registry.fileCount(61), 2);
    EXPECT_EQ(registry.fileCount(7), 0);
}

TEST_F(FirmwareFolder, TwoFilesForOnePlaceAreBothWithheld)
{
    const RqzHeaderMask& mask = defaultRqzHeaderMask();
    writeBytes(at("a.rqz"), fwtest::scrambled(fwtest::sonarHeader(2, 0x0101, 1), mask));
    writeBytes(at("b.rqz"), fwtest::scrambled(fwtest::sonarHeader(2, 0x0202, 1), mask));
    writeBytes(at("c.rqz"), fwtest::scrambled(fwtest::sonarHeader(2, 0x0303, 1), mask));
    writeBytes(at("d.rqz"), fwtest::scrambled(fwtest::sonarHeader(2, 0x0404, 5), mask));
    FirmwareRegistry registry(folder);
    EXPECT_FALSE(registry.hasFile(17, 1));
    EXPECT_TRUE(registry.hasFile(17, 5));
    EXPECT_EQ(registry.fileCount(17), 1);
}

TEST_F(FirmwareFolder, ScrambleMaskIsTheRegistrysOwn)
{
    RqzHeaderMask other{};
    other.fill(0x5C);
    writeBytes(at("s.rqz"), fwtest::scrambled(fwtest::sonarHeader(30, 0x0203, 1), other));
    FirmwareRegistry withDefault(folder), withOther(folder, other);
    EXPECT_FALSE(withDefault.hasFile(14, 1));
    FirmwareFileEntry e;
    ASSERT_TRUE(withOther.find(14, 1, e));
    EXPECT_EQ(e.identity.version, 0x0203);
}

TEST(FirmwareRegistryTest, MissingFolderGivesAnEmptyLoadedRegistry)
{
    FirmwareRegistry registry("/nonexistent/halvorn-firmware");
    EXPECT_EQ(registry.fileCount(11), 0);
    EXPECT_TRUE(registry.isLoaded());
    EXPECT_TRUE(registry.table().empty());
}

TEST(FirmwareRegistryTest, NumberAfterMarker)
{
    struct Case {
        const char* text;
        const char* marker;
        bool found;
        int value;
    } cases[] = {
        {"DigBAT7_12.HDCODE", "BAT7", true, 12}, {"DigBAT7_05.HDCODE", "BAT7", true, 5},
        {"DigBAT7_0x.HDCODE", "BAT7", true, 0},  {"DigDF7_07.HdCode", "DF7", true, 7},
        {"DigDF7_7", "DF7", true, 7},            {"DigDF7_", "DF7", true, 0},
        {"DigDF7", "DF7", true, 0},              {"DigDF7_300", "DF7", true, 30},
        {"DigDF6_07", "DF7", false, 99},         {"KA_MCU_v42.hex", "MCU_", true, 42},
    };
    for (const Case& c : cases) {
        uint8_t out = 99;
        EXPECT_EQ(numberAfterMarker(c.text, c.marker, out), c.found) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(FirmwareRegistryTest, NewerThanTheDevice)
{
    struct Case {
        FirmwareVersion file;
        bool hasVersion;
        int firmwareType;
        FirmwareVersion device;
        bool newer;
    } cases[] = {
        {{5, 100, 9}, false, 3, {5, 100, 7}, true},    // checksum differs
        {{5, 100, 9}, false, 2, {5, 100, 7}, false},   // firmware type 2: the checksum alone does not count
        {{5, 100, 9}, false, 2, {5, 101, 7}, true},    // ... the size does
        {{5, 100, 0}, true, 3, {5, 100, 7}, false},    // no checksum on file: the version decides
        {{6, 100, 0}, true, 3, {5, 100, 7}, true},
        {{6, 100, 0}, false, 3, {5, 100, 7}, false},   // version not compared
        {{0, 300, 0}, true, 0, {0, 1, 0}, false},      // version 0 never counts
        {{0x0102, 0, 0}, true, 1, {0x0101, 0, 0}, true},
        {{0x0102, 0, 0}, true, 1, {0x0102, 0, 0}, false},
        {{0x0102, 0, 0}, true, 1, {0xFF00, 0, 0}, false},
    };
    for (const Case& c : cases) {
        FirmwareFileEntry e;
        e.identity = c.file;
        e.hasVersion = c.hasVersion;
        EXPECT_EQ(isFileNewer(e, c.firmwareType, c.device), c.newer)
            << c.file.version << "/" << c.file.size << "/" << c.file.checksum << " part " << c.firmwareType;
    }
}

TEST(FirmwareRegistryTest, VersionTexts)
{
    EXPECT_EQ(versionArgument(11, 0x0102), "01.02");
    EXPECT_EQ(versionArgument(11, 0x0A0B), "0A.0B");
    EXPECT_EQ(versionArgument(61, 266), "266");
    EXPECT_EQ(formatVersionPattern("%1%", {}), "");
    EXPECT_EQ(formatVersionPattern("BF:%1% DA:%2%", {}), "BF: DA:");
    EXPECT_EQ(formatVersionPattern("BF:%1% DA:%2%", {"01.02"}), "BF:01.02 DA:");
    EXPECT_EQ(formatVersionPattern("%1%", {"3", "4"}), "3");
    FirmwareRegistry empty("/nonexistent/halvorn-firmware");
    EXPECT_EQ(empty.versionText(11, "BF:%1% DA:%2%"), "BF: DA:");
}

// A ".rqz" file is scrambled whole with the firmware key from its first byte,
// as the sonar library unscrambles it: the registry reads its header with the
// key's first nine bytes, whichever key the setting names.
TEST_F(FirmwareFolder, TheHeaderOfAFileScrambledWholeWithTheKeyIsReadWithThatKey)
{
    const std::string key = "Test-only firmware key for this registry case: 0123456789abcdefghijklmnopqrstuvw";
    ASSERT_EQ(key.size(), kFirmwareKeyLength);
    std::vector<uint8_t> file = fwtest::sonarHeader(29, 0x0305, 2);
    const std::vector<uint8_t> image = pattern(300, 21);
    file.insert(file.end(), image.begin(), image.end());
    for (size_t k = 0; k < file.size(); ++k)
        file[k] ^= static_cast<uint8_t>(key[k % key.size()]);
    writeBytes(at("main.rqz"), file);

    FirmwareRegistry registry(folder, rqzHeaderMaskOfKey(key.c_str()));
    FirmwareFileEntry entry;
    ASSERT_TRUE(registry.find(41, 2, entry));
    EXPECT_EQ(entry.identity.version, 0x0305);
    EXPECT_EQ(entry.fileName, at("main.rqz"));

    // A key the library would refuse leaves its default, whose first nine characters these are.
    const RqzHeaderMask libraryDefault {'H', 'a', 'l', 'v', 'o', 'r', 'n', '-', 't'};
    for (const char* refused : {static_cast<const char*>(nullptr), "", "too short",
                                "Test-only firmware key for this registry case: 0123456789abcdefghijklmnopqrstuv",
                                "Test-only firmware key for this registry case:\t0123456789abcdefghijklmnopqrstuvw"})
        EXPECT_EQ(rqzHeaderMaskOfKey(refused), libraryDefault) << (refused ? refused : "null");
    FirmwareRegistry defaulted(folder, libraryDefault);
    EXPECT_FALSE(defaulted.hasFile(41, 2)) << "read with another key the header names no sonar";
}

// The loader's worker holds the registry's lock for its whole scan, which
// reads the disk. Meanwhile a query on the GUI thread answers at once from
// what is published (nothing yet); one on another thread waits for the scan
// and sees its whole result, as every query does once the table is published.
TEST_F(FirmwareFolder, DuringTheLoadersScanTheGuiThreadAnswersAtOnceAndOtherThreadsWaitForTheWholeResult)
{
    const RqzHeaderMask& mask = defaultRqzHeaderMask();
    for (int i = 0; i < 40; ++i)
        writeBytes(at("s" + std::to_string(i) + ".rqz"),
                   fwtest::scrambled(fwtest::sonarHeader(31, 0x0100, static_cast<uint8_t>(i)), mask));
    // The scan stops at one file, lock held, until the test lets it go on.
    std::mutex gate;
    std::condition_variable changed;
    bool reached = false, released = false, answered = false;
    const std::string held = at("s20.rqz");
    FirmwareRegistry registry(folder, mask, [&](const std::string& path, const RqzHeaderMask& m) {
        if (path == held) {
            std::unique_lock<std::mutex> lock(gate);
            reached = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        }
        return readFirmwareFile(path, m);
    });
    FirmwareLoader loader(registry);
    // Whatever fails, the scan goes on before the loader waits for its thread.
    const std::shared_ptr<void> letScanEnd(nullptr, [&](void*) {
        std::lock_guard<std::mutex> lock(gate);
        released = true;
        changed.notify_all();
    });
    QSignalSpy finished(&loader, &FirmwareLoader::loadFinished);
    loader.start();
    {
        std::unique_lock<std::mutex> lock(gate);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return reached; }));
    }
    // Should a GUI query wait for the lock, the scan goes on after a while: the test then ends, failed.
    std::thread letGo([&] {
        std::unique_lock<std::mutex> lock(gate);
        if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return answered; })) {
            released = true;
            changed.notify_all();
        }
    });
    auto other = std::async(std::launch::async, [&] { return registry.fileCount(15); });

    const int count = registry.fileCount(15);
    const bool has = registry.hasFile(15, 20);
    const std::string version = registry.versionText(15, "%1%");
    const bool tableEmpty = registry.table().empty();
    const bool loaded = registry.isLoaded();
    bool waited = false;
    {
        std::lock_guard<std::mutex> lock(gate);
        answered = true;
        waited = released;
        changed.notify_all();
    }
    letGo.join();
    EXPECT_FALSE(waited) << "a query on the GUI thread waited for the loader's scan";
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(has);
    EXPECT_EQ(version, "");
    EXPECT_TRUE(tableEmpty);
    EXPECT_FALSE(loaded);
    if (!waited) {
        EXPECT_EQ(other.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
            << "the other thread's query did not wait for the scan";
    }

    {
        std::lock_guard<std::mutex> lock(gate);
        released = true;
        changed.notify_all();
    }
    EXPECT_EQ(other.get(), 40);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(registry.isLoaded());
    EXPECT_EQ(registry.fileCount(15), 40);
    EXPECT_TRUE(registry.hasFile(15, 20));
    EXPECT_EQ(registry.versionText(15, "%1%"), "01.00");
}

} // namespace
