#include "FirmwareFixtures.h"

#include "firmware/FirmwareImage.h"
#include "firmware/FlashRegion.h"

#include <gtest/gtest.h>

namespace lmr::test {
namespace {

TEST(FlashRegion, SelectedByBlockNameModelAndDestination)
{
    struct Case {
        const char* name;
        int32_t model;
        uint32_t destination;
        uint32_t start, size;
        bool header, patch, marker;
        uint32_t boot;
    };
    const Case cases[] = {
        {"MAIN", 0, 0, 0x400000, 0x400000, true, false, false, 0},
        {"MAIN", 208, 9, 0x800000, 0x800000, true, false, false, 0},
        {"MAIN", 29, 2, 0xC00000, 0xC00000, true, false, false, 0},
        {"MAIN", 29, 3, 0, 0, true, false, false, 0},
        {"MAIN", 10, 2, 0, 0, true, false, false, 0},
        {"MAIN", 31, 0, 0x200000, 0x700000, false, false, true, 0},
        {"BOOT", 5, 0, 0, 0x800000, true, false, false, 0},
        {"BOOT", 41, 2, 0, 0xBC0000, true, true, false, 0x5F0000},
        {"BOOT", 41, 8, 0x20000, 0xBE0000, true, false, false, 0},
        {"BOOT", 49, 0, 0x900000, 0x700000, false, false, false, 0},
        {"BOOTHEADER", 28, 2, 0xBE0000, 0x20000, false, false, false, 0},
        {"BOOTHEADER", 28, 16, 0, 0x20000, false, false, false, 0},
        {"BOOTHEADER", 39, 0, 0, 0x200000, false, false, false, 0},
        {"BOOTHEADER", 1, 2, 0, 0, false, false, false, 0},
        {"30000,40000", 10, 0, 0x30000, 0x40000, true, false, false, 0},
        {"30000", 29, 2, 0, 0, true, false, false, 0},
    };
    for (const auto& c : cases) {
        const FlashRegion r = selectFlashRegion(c.name, c.model, c.destination);
        const std::string what = std::string(c.name) + " model " + std::to_string(c.model) + " destination " +
                                 std::to_string(c.destination);
        EXPECT_EQ(r.size, c.size) << what;
        if (c.size == 0)
            continue;
        EXPECT_EQ(r.start, c.start) << what;
        EXPECT_EQ(r.skipBitstreamHeader, c.header) << what;
        EXPECT_EQ(r.patchBitstream, c.patch) << what;
        EXPECT_EQ(r.bootAddress, c.boot) << what;
        EXPECT_EQ(r.imageValidMarker, c.marker) << what;
    }
}

FirmwareReadOptions plainRegion(uint32_t size, bool reverseBits = false)
{
    FirmwareReadOptions o;
    o.region.size = size;
    o.region.skipBitstreamHeader = false;
    o.reverseBits = reverseBits;
    return o;
}

TEST(FirmwareImage, ScrambledFilesAreRecognisedByTheirOwnName)
{
    const FirmwareScrambleKey key = FirmwareSettings::defaultKey();
    const auto image = imagePattern(3000);
    const auto file = scrambledFile(image, key);
    ScratchFolder scratch;
    scratch.folder("set.rqz");
    struct Case {
        std::string name;
        bool scrambled;
    };
    const Case cases[] = {{"main.rqz", true}, {"main.rqz.copy", true}, {"main.bin", false},
                          {"set.rqz/main.bin", false}};
    for (const auto& c : cases) {
        const std::string path = scratch.write(c.name, file);
        std::vector<uint8_t> loaded;
        const auto result = loadFirmwareImage(path, plainRegion(0x10000), key, loaded);
        EXPECT_EQ(result.code, 0) << c.name;
        if (c.scrambled) {
            EXPECT_EQ(loaded, image) << c.name;
            EXPECT_EQ(result.chunks, 3u) << c.name;
        } else {
            EXPECT_EQ(loaded, file) << c.name;
        }
    }
}

TEST(FirmwareImage, SkipsTheBitstreamHeaderAndReversesTheBitOrder)
{
    const auto stream = imagePattern(2048 + 5);
    auto file = bitstreamHeader(static_cast<uint32_t>(stream.size()));
    file.insert(file.end(), stream.begin(), stream.end());
    ScratchFolder scratch;
    const std::string path = scratch.write("top.bit", file);
    for (const bool reverse : {true, false}) {
        FirmwareReadOptions o = plainRegion(0x10000, reverse);
        o.region.skipBitstreamHeader = true;
        std::vector<uint8_t> loaded;
        const auto result = loadFirmwareImage(path, o, FirmwareSettings::defaultKey(), loaded);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.chunks, 3u);
        EXPECT_EQ(loaded, reverse ? mirroredAll(stream) : stream) << "reverse " << reverse;
    }
}

TEST(FirmwareImage, PatchesTheWarmBootAddressAfterTheSyncSequence)
{
    const auto stream = withSyncAt(imagePattern(4096), 100);
    ScratchFolder scratch;
    const std::string path = scratch.write("boot.bin", stream);
    FirmwareReadOptions o = plainRegion(0x10000);
    o.region.patchBitstream = true;
    o.region.bootAddress = 0x5F0000;
    std::vector<uint8_t> loaded;
    ASSERT_EQ(loadFirmwareImage(path, o, FirmwareSettings::defaultKey(), loaded).code, 0);
    auto expected = stream;
    const uint8_t patch[] = {0x30, 0x02, 0x00, 0x01, 0x00, 0x5F, 0x00, 0x00,
                             0x30, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x0F};
    std::copy(std::begin(patch), std::end(patch), expected.begin() + 112);
    EXPECT_EQ(loaded, expected);

    // The sequence is looked for in the first chunk only.
    const std::string late = scratch.write("late.bin", withSyncAt(imagePattern(4096), 1500));
    EXPECT_EQ(loadFirmwareImage(late, o, FirmwareSettings::defaultKey(), loaded).code, 33);
}

TEST(FirmwareImage, RefusesWhatCannotBeReadOrDoesNotFitItsRegion)
{
    ScratchFolder scratch;
    std::vector<uint8_t> loaded{1, 2, 3};
    EXPECT_EQ(loadFirmwareImage(scratch.path("absent.bin"), plainRegion(4096), FirmwareSettings::defaultKey(),
                                loaded).code,
              29);

    const std::string exact = scratch.write("exact.bin", imagePattern(4096));
    auto result = loadFirmwareImage(exact, plainRegion(4096), FirmwareSettings::defaultKey(), loaded);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(loaded.size(), 4096u);

    const std::string large = scratch.write("large.bin", imagePattern(4097));
    result = loadFirmwareImage(large, plainRegion(4096), FirmwareSettings::defaultKey(), loaded);
    EXPECT_EQ(result.code, 30);
    EXPECT_TRUE(loaded.empty());
}

TEST(FirmwareSettings, KeyAndMarkerComeFromTheirSettingsWhenWellFormed)
{
    FirmwareScrambleKey key = FirmwareSettings::defaultKey();
    const std::string good(80, 'k');
    EXPECT_TRUE(parseFirmwareKey(good.c_str(), key));
    EXPECT_EQ(key[79], 'k');
    EXPECT_FALSE(parseFirmwareKey(std::string(79, 'x').c_str(), key));
    EXPECT_FALSE(parseFirmwareKey((std::string(79, 'x') + "\x01").c_str(), key));
    EXPECT_EQ(key[0], 'k');

    uint32_t marker = 7;
    EXPECT_TRUE(parseImageValidMarker("DeadBeef", marker));
    EXPECT_EQ(marker, 0xDEADBEEFu);
    for (const char* bad : {"", "123456789", "12G4", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(parseImageValidMarker(bad, marker));
    EXPECT_EQ(marker, 0xDEADBEEFu);
}

} // namespace
} // namespace lmr::test
