// The exported beam, sector and settings functions: look-up by id, result
// kinds and the rules the exports apply themselves.
#include "LumoraComms/LumoraComms.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t Id = 0x0654;

class LmrSettingsExports : public ::testing::Test {
protected:
    void TearDown() override { LMRX_DeleteSonarID(0); }
};

TEST_F(LmrSettingsExports, NoSonarGivesZeroExceptTheSourceLevel)
{
    // Callers cannot tell this 1 from a stored level of 1; the other getters here answer 0 for an
    // id without a sonar.
    EXPECT_EQ(LMRX_GetTXSourceLevel(0), 1u);
    EXPECT_EQ(LMRX_GetLumoraAperture(0), 0u);
    EXPECT_EQ(LMRX_GetRxIES(0), 0.0);
    EXPECT_EQ(LMRX_GetLumoraBeams(0, nullptr), 0u);
    EXPECT_EQ(LMRX_SetVDSLSetting(0, 1), 0u);
    EXPECT_EQ(LMRX_ConfigureMainPort(0, 0, 0, 9600, "/dev/ttyUSB0"), 0u);
    // Set to a value the call would not produce, to show that a failed look-up leaves the output
    // untouched.
    uint16_t mode = 7;
    EXPECT_EQ(LMRX_GetBeamSpacing(0, &mode, nullptr, nullptr), 0u);
    EXPECT_EQ(mode, 7);
}

TEST_F(LmrSettingsExports, BeamSpacingComesBackInDegrees)
{
    LMRX_SetHeadType(Id, 29);
    EXPECT_EQ(LMRX_SetBeamSpacing(Id, 0, -30.0f, 30.0f), 1u);
    // Starts at 9 so that the 0 read back proves the output was written. The angles are compared
    // with a small tolerance because they are floats that may pass through a conversion.
    uint16_t mode = 9;
    float first = 0;
    float last = 0;
    EXPECT_NE(LMRX_GetBeamSpacing(Id, &mode, &first, &last), 0u);
    EXPECT_EQ(mode, 0);
    EXPECT_NEAR(first, -30.0f, 1e-4);
    EXPECT_NEAR(last, 30.0f, 1e-4);
    // Each output may be null; the call then still reports success.
    EXPECT_NE(LMRX_GetBeamSpacing(Id, nullptr, nullptr, nullptr), 0u);

    // Called with null it only returns the count, which sizes the buffer for the second call.
    const uint32_t beams = LMRX_GetLumoraBeams(Id, nullptr);
    ASSERT_GT(beams, 0u);
    std::vector<float> angles(beams);
    EXPECT_EQ(LMRX_GetLumoraBeams(Id, angles.data()), beams);
}

TEST_F(LmrSettingsExports, VdslSettingsAboveThreeAreRefused)
{
    EXPECT_EQ(LMRX_SetVDSLSetting(Id, 2), 2u);
    EXPECT_EQ(LMRX_GetVDSLSetting(Id), 2u);
    // A refused setting also returns something other than 0, so the result alone does not show the
    // refusal. The stored 2 surviving both calls does.
    EXPECT_NE(LMRX_SetVDSLSetting(Id, 4), 0u);
    EXPECT_NE(LMRX_SetVDSLSetting(Id, 0xFFFF), 0u);
    EXPECT_EQ(LMRX_GetVDSLSetting(Id), 2u);
}

TEST_F(LmrSettingsExports, StoredFlagsAndSourceLevel)
{
    LMRX_SetHeadType(Id, 28);
    // The mask is cut to 8 bits: 0x1F5 becomes 0xF5. Only the low byte of the result is compared.
    EXPECT_EQ(LMRX_R165SetSectorBitmask(Id, 0x1F5) & 0xFF, 0xF5u);
    EXPECT_EQ(LMRX_R165SetForceRetry(Id, 1) & 0xFF, 1u);
    // The level travels as 16 bits in an unsigned result: -6 is 0xFFFA, and the reader has to cast
    // it to int16_t to get the sign back.
    EXPECT_EQ(LMRX_SetTXSourceLevel(Id, -6) & 0xFFFF, 0xFFFAu);
    EXPECT_EQ(static_cast<int16_t>(LMRX_GetTXSourceLevel(Id)), -6);
    EXPECT_EQ(LMRX_R140EnableH264(Id, 1), 0u);   // not a serial-link head
    EXPECT_GT(LMRX_GetRxNumChans(Id), 0u);
    EXPECT_GT(LMRX_GetRxIES(Id), 0.0);
}

TEST_F(LmrSettingsExports, MainPortWithoutPortsKeepsTheConfiguration)
{
    EXPECT_EQ(LMRX_ConfigureMainPort(Id, 1, 0, 115200, "/dev/ttyUSB3"), 1u);
    // A null name is accepted and reported as success as well.
    EXPECT_EQ(LMRX_ConfigureMainPort(Id, 1, 0, 115200, nullptr), 1u);
}

} // namespace
