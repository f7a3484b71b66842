// The exported ping configuration and image functions: look-up by id,
// result kinds and the rules the exports apply themselves.
#include "LumoraComms/LumoraComms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t Id = 0x0321;

class LmrPingExports : public ::testing::Test {
protected:
    void TearDown() override { LMRX_DeleteSonarID(0); }
};

TEST_F(LmrPingExports, NoSonarGivesZeroExceptTheCompressionFactor)
{
    // One is the neutral factor: a caller that multiplies or divides by it without a sonar leaves
    // its line count unchanged.
    EXPECT_EQ(LMRX_GetRequestedCompressionFactor(0), 1u);
    EXPECT_EQ(LMRX_SendLumoraPingConfig(0), 0u);
    EXPECT_EQ(LMRX_SetRunMode(0, 1, 1), 0u);
    EXPECT_EQ(LMRX_AutoTXLength(0, 30.0f), 0u);
    EXPECT_FALSE(LMRX_ConfigureChirpMode(0, 1));
    uint8_t* image = nullptr;
    int32_t w = 0, h = 0;
    EXPECT_EQ(LMRX_DecodeH264Image(0, nullptr, 0, &image, &w, &h), 0u);
}

TEST_F(LmrPingExports, GainPercentAndTheZoomRecordThroughTheExports)
{
    EXPECT_EQ(LMRX_SetMainGainPerCent(Id, 100), 0xCE74u);
    EXPECT_EQ(LMRX_GetMainGainUnits(Id), 665u);
    EXPECT_EQ(LMRX_GetMainGainPerCent(Id), 100u);
    // One unit below the top is 664 * 100 / 665 = 99.8, and the export reports 99, so the
    // percentage is rounded down.
    LMRX_SetMainGainUnits(Id, 664);
    EXPECT_EQ(LMRX_GetMainGainPerCent(Id), 99u);

    LmrAcousticZoomConfig zoom{};
    zoom.zoomOn = 1;
    zoom.zoomFactor = 2.0;
    zoom.rangeEnd = 10.0;
    zoom.angleStart = -80.0;
    zoom.angleEnd = 75.0;
    // The result tells whether something changed: 0 for id 0, 1 for the first request on Id and 0
    // for its repeat.
    EXPECT_EQ(LMRX_SetAcousticZoomConfig(0, zoom), 0u);
    EXPECT_EQ(LMRX_SetAcousticZoomConfig(Id, zoom), 1u);
    EXPECT_EQ(LMRX_SetAcousticZoomConfig(Id, zoom), 0u) << "the same request again is no change";
    LmrAcousticZoomConfig back{};
    EXPECT_EQ(LMRX_GetAcousticZoomConfig(Id, &back), 1u);
    EXPECT_EQ(back.zoomOn, 1);
    EXPECT_EQ(back.zoomFactor, 2.0);
    EXPECT_EQ(back.rangeEnd, 10.0);
    // The angles asked for, -80 and 75, lie outside the permitted span and come back limited to
    // -60 and 60.
    EXPECT_EQ(back.angleStart, -60.0);
    EXPECT_EQ(back.angleEnd, 60.0);
}

TEST_F(LmrPingExports, RunModeKeepsBitFifteenUntilTheMaskClearsIt)
{
    // The first mask is kept and the second is set: (value & 0) | 0x8000 starts the word with bit
    // 15 alone.
    LMRX_SetRunModeBits(Id, 0, 0x8000);
    // The result is the word before the call. Passing flag 0 does not clear bit 15, so reading
    // back gives flag 1 and mode 1.
    EXPECT_EQ(LMRX_SetRunMode(Id, 0, 1), 0x8000u);
    uint16_t flag = 0, mode = 0;
    EXPECT_EQ(LMRX_GetRunMode(Id, &flag, &mode), 1u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(mode, 1);
    // 0x8001 & 0x7FFF leaves 1: the flag drops to 0 while the ping mode survives. The mode pointer
    // may be null.
    LMRX_SetRunModeBits(Id, 0x7FFF, 0);
    EXPECT_EQ(LMRX_GetRunMode(Id, &flag, nullptr), 0u);
    EXPECT_EQ(LMRX_GetPingMode(Id), 1u);
}

TEST_F(LmrPingExports, FieldRulesOfTheExports)
{
    LMRX_SetRLEThreshold(Id, 2);
    LMRX_SetTxMark(Id, 36);
    EXPECT_EQ(LMRX_GetTXLength(Id), 4u);
    LMRX_SetTxMark(Id, 35);
    LMRX_SetExtModeFocusMode(Id, 2);
    const uint32_t previous = LMRX_SetExtModeSimADCFlag(Id, 0);
    EXPECT_EQ(previous, 4u | (1u << 4));   // data size and focus bit 4, bit 15 cleared
    LMRX_SetExtModeFocusMode(Id, 5);
    LMRX_SetMultiBeamTransmitOverride(Id, 0x100);   // flag8: low byte zero
    EXPECT_EQ(LMRX_GetMultiBeamTransmitOverride(Id), 0u);
    LMRX_SetMultiBeamTransmitOverride(Id, 1);
    EXPECT_EQ(LMRX_GetMultiBeamTransmitOverride(Id), 1u);
    // The 4 read earlier, with mark 36, is now joined by bit 12.
    EXPECT_EQ(LMRX_GetTXLength(Id), 0x1004u);
    // Starts at a value the call does not produce, so the 1 read back must have been written by
    // it.
    uint8_t aux = 9;
    LMRX_SetAuxPower(Id, 1);
    EXPECT_EQ(LMRX_GetAuxPower(Id, &aux), 1u);
    EXPECT_EQ(aux, 1);
    EXPECT_EQ(LMRX_GetPowerManagement(Id), 7u);
    EXPECT_EQ(LMRX_SetVelocimeterMode(Id, 1, 0), 0u);
    EXPECT_EQ(LMRX_SetVelocimeterMode(Id, 1, 1), 1u);
    LMRX_SetPingToDefaults(Id);
    EXPECT_EQ(LMRX_GetPowerManagement(Id), 5u);
    EXPECT_EQ(LMRX_GetTXLength(Id), 4u);
}

TEST_F(LmrPingExports, ModelNameThroughTheExport)
{
    // The name follows from the head type, which is therefore set first. Its 24 characters and
    // terminator fit the 32 bytes offered.
    LMRX_SetHeadType(Id, 41);
    char name[32];
    EXPECT_EQ(LMRX_GetDeviceName(Id, name, sizeof name), 1u);
    EXPECT_STREQ(name, "Lumora Imager [Mk2] R210");
}

TEST_F(LmrPingExports, EncodedImageDecodesThroughTheExports)
{
    const int32_t rows = 256, width = 128;
    std::vector<uint8_t> image(static_cast<size_t>(rows) * width);
    // The wave stays between 28 and 228, so the cast to a byte cannot wrap, and its smooth slopes
    // suit a lossy codec.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(128 + 100 * std::sin(static_cast<double>(i % width) / 9.0) * std::sin(i / 3000.0));
    std::vector<uint8_t> packet(1 << 20);
    // Goes in as the room in the packet and comes back as the number of bytes used.
    uint32_t length = static_cast<uint32_t>(packet.size());
    ASSERT_EQ(LMRX_EncodeH264Image(Id, image.data(), &length, packet.data(), &rows, &width), 1u);
    ASSERT_LT(length, packet.size());

    uint8_t* picture = nullptr;   // into the library's own buffer: the whole 2048-row picture
    int32_t w = 0, h = 0;
    ASSERT_EQ(LMRX_DecodeH264Image(Id, packet.data(), length, &picture, &w, &h), 1u);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, 2048);
    EXPECT_EQ(picture[static_cast<size_t>(2047) * width + 5], 0) << "rows past the image are black";

    std::vector<uint8_t> out(static_cast<size_t>(rows) * width);
    // A non-null pointer makes the decoder fill the caller's buffer; w and h then state its size,
    // and h stays 256 instead of becoming 2048.
    picture = out.data();
    w = width, h = rows;
    ASSERT_EQ(LMRX_DecodeH264Image(Id, packet.data(), length, &picture, &w, &h), 1u);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, rows);
    double error = 0;
    for (size_t i = 0; i < out.size(); ++i)
        error += std::abs(int(out[i]) - int(image[i]));
    // The codec is lossy, so the samples are compared by mean absolute error, in grey levels, and
    // not for equality.
    EXPECT_LT(error / static_cast<double>(out.size()), 2.0);
}

} // namespace
