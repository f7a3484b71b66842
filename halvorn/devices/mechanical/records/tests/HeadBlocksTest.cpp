// The blocks a scanning-sonar head is sent, byte by byte: the default blocks
// against their golden bytes, round trips, and the command lengths.
#include "devices/mechanical/records/HeadBlocks.h"
#include "console/devices/mechanical/records/HeadCommands.h"
#include "devices/mechanical/records/UserBlocks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mechsonar;

namespace {

// Widens the bytes to int so that a failed comparison prints numbers rather than characters. The
// count must not exceed the array's size.
template <typename Array>
std::vector<int> asInts(const Array& bytes, std::size_t count)
{
    return std::vector<int>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

} // namespace

// Pins the defaults of ParamsBInfo together with the layout, so changing either one fails here.
// Words are listed low byte first: 0xFF, 0x18 is a right limit of 6399 and 0x90, 0x01 is 400 bins.
TEST(HeadBlocks, TheDefaultParameterBlockHasItsGoldenBytes)
{
    const std::vector<int> golden = {
        0x05, 0x23, 2,                                    // head controls, byte 2
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // four tuning words
        40, 0, 200, 0, 0, 0, 0xFF, 0x18,                  // tx length, range, limits
        50, 0, 84, 84, 100, 0, 100, 0,                    // bytes 27, 28, gains, slopes
        25, 16, 104, 0, 0x90, 0x01, 0xE8, 0x03,           // motor, step, interval, bins, buffer
        0xF4, 0x01, 0x40, 0x06, 1, 0, 0, 0,               // lockout, minor dir, axis, controls 2, scanZ
        0, 0, 0, 0, 84, 84, 0, 0, 100, 0, 100, 0, 0, 0, 0, 0};   // the gain tail
    // Checked first and fatally, so that a wrong list length is reported as such.
    ASSERT_EQ(golden.size(), kParamsBInfoSize);
    const ParamsBytes bytes = encodeParams(devset::ParamsBInfo{});
    EXPECT_EQ(asInts(bytes, bytes.size()), golden);
    // The standalone gain block must equal the last 16 bytes of the same golden list, which ties
    // encodeGain to encodeParams.
    EXPECT_EQ(asInts(encodeGain(devset::ParamsBInfo{}), kGainBInfoSize),
              std::vector<int>(golden.begin() + kGainOffsetInParams, golden.end()));
}

// The row of 16 zeros is the two position doubles at bytes 9 to 24. The 6 before it is the factor
// byte that makes their offset odd.
TEST(HeadBlocks, TheDefaultZoomBlockHasItsGoldenBytes)
{
    const std::vector<int> golden = {0, 0, 0xFF, 0x18, 1, 0, 75, 0, 6,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     200, 0, 200, 0, 0, 0, 0xFF, 0x18, 1, 0, 75, 0};
    ASSERT_EQ(golden.size(), kZoomParamsInfoSize);
    const ZoomBytes bytes = encodeZoom(devset::ZoomParamsInfo{});
    EXPECT_EQ(asInts(bytes, bytes.size()), golden);
}

// Both kinds of block are compared with one list, since their constructors share
// putCommonUserDefaults.
TEST(HeadBlocks, TheUserBlocksStartWithTheirCommonDefaults)
{
    const std::vector<int> golden = {0xFF, 0, 0x34, 0x12, 0, 0, 15, 0, 0, 0, 0, 0, 5, 0, 4, 0,
                                     2, 0, 2, 0, 3, 0, 3, 0, 7, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const SonUserCfg older;
    const DigSonUserCfg digital;
    EXPECT_EQ(asInts(older.bytes, golden.size()), golden);
    EXPECT_EQ(asInts(digital.bytes, golden.size()), golden);
    // The 3 comes from bytes 36 and 37, the upper half of the 32-bit value stored at 34.
    EXPECT_EQ(older.auxBaud(), 3);
    EXPECT_EQ(digital.auxBaud(), 3);
    // Past the shared 46 bytes the older block has to stay zero, which makes 140 zero bytes.
    EXPECT_EQ(std::vector<int>(older.bytes.begin() + 46, older.bytes.end()), std::vector<int>(186 - 46, 0));
}

// The values set here differ from the defaults, so a field that decoding skipped would fall back
// to its default and change the second encoding.
TEST(HeadBlocks, EveryFieldOfTheParameterAndZoomBlocksSurvivesARoundTrip)
{
    devset::ParamsBInfo params;
    params.headControl = 0x8083;
    params.txLoFrequency = 43620761;
    params.rxHiFrequency = 104689827;
    params.rangeDm = 750;
    params.leftLimit = 6000;
    params.rightLimit = 400;
    params.stepSize = 8;
    // A negative value shows that the sign survives the two-byte field.
    params.scanZ = -3;
    params.gainHi = 210;
    params.slopeDelayHi = 0xBEEF;
    const ParamsBytes bytes = encodeParams(params);
    EXPECT_EQ(encodeParams(decodeParams(bytes)), bytes);
    EXPECT_EQ(decodeParams(bytes).scanZ, -3);
    EXPECT_EQ(decodeParams(bytes).slopeDelayHi, 0xBEEF);

    devset::ZoomParamsInfo zoom;
    // Both positions are exact in binary, so they can be compared with EXPECT_EQ and no tolerance.
    zoom.positionX = -12.5;
    zoom.positionY = 3.25;
    zoom.leftLimit = 6300;
    zoom.areaHeight = 321;
    const ZoomBytes zoomBytes = encodeZoom(zoom);
    const devset::ZoomParamsInfo back = decodeZoom(zoomBytes);
    EXPECT_EQ(back.positionX, -12.5);
    EXPECT_EQ(back.positionY, 3.25);
    EXPECT_EQ(encodeZoom(back), zoomBytes);
}

TEST(HeadBlocks, TextSlotsAreCutToKeepTheirTerminator)
{
    SonarConfigSources sources;
    sources.headingSource = "KA200/500 + AHRS";
    // Longer than the slot, so it has to lose its end, while the heading source and the name fit
    // whole.
    sources.gpsSource = std::string(40, 'g');
    sources.modemSource = 3;
    sources.yOffset = 1.5f;
    sources.name = "Scanner";
    const SonarConfigBlock block = makeSonarConfigBlock(sources);
    EXPECT_EQ(textOf(block.headingSource), "KA200/500 + AHRS");
    EXPECT_EQ(textOf(block.gpsSource), std::string(kTextSlot - 1, 'g'));
    // Looks at the raw byte, because textOf would also accept a slot without a terminator.
    EXPECT_EQ(block.gpsSource[kTextSlot - 1], '\0');
    EXPECT_EQ(block.modemSource, 3);
    EXPECT_EQ(block.yOffset, 1.5f);
    EXPECT_EQ(textOf(block.name), "Scanner");
}

// Lengths are those of the block alone. A user configuration may be 186 or 238 bytes, but 194, the
// older block plus the 8-byte reply head, is refused. For parameters and zoom a length one byte
// off must fail, and so must the unknown command 99.
TEST(HeadCommands, EachCommandTakesOnlyItsOwnBlockLength)
{
    struct Case {
        std::uint8_t command;
        std::uint16_t length;
        bool fits;
    };
    const Case cases[] = {
        {CmdUserConfig, 186, true},  {CmdUserConfig, 238, true}, {CmdUserConfig, 194, false},
        {CmdParams, 67, true},       {CmdParams, 66, false},     {CmdGain, 16, true},
        {CmdZoomOn, 37, true},       {CmdZoomOn, 38, false},     {CmdSonarConfig, 112, true},
        {CmdAuxPort, 34, true},      {CmdNodeChange, 28, true},  {CmdUpdateFirmware, 28, true},
        {CmdReboot, 8, true},        {CmdReboot, 0, false},      {CmdZoomOff, 8, true},
        {CmdOnline, 8, true},        {CmdOffline, 8, true},      {CmdBaudChanged, 4, true},
        {99, 8, false},
    };
    // The command is printed as an int because a uint8_t would appear as a character.
    for (const Case& c : cases)
        EXPECT_EQ(commandLengthFits(c.command, c.length), c.fits) << int(c.command) << " / " << c.length;
    // An online command has an accepted length of 8 and still does not count as carrying a block.
    EXPECT_FALSE(commandCarriesBlock(CmdOnline));
    EXPECT_TRUE(commandCarriesBlock(CmdParams));
}

// Covers the codes with a rate of their own, the shared 115200 of 6 and 7, and the fallback to
// 9600 for 0 and 99.
TEST(UserBlocks, AuxBaudCodesGiveTheModelsRates)
{
    const std::pair<std::uint16_t, std::int32_t> cases[] = {{2, 4800}, {3, 9600}, {4, 19200}, {5, 38400},
                                                            {6, 115200}, {7, 115200}, {0, 9600}, {99, 9600}};
    for (const auto& [code, rate] : cases)
        EXPECT_EQ(auxBaudOfCode(code), rate) << code;
}
