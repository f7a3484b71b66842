// The sonar's gain settings: the main gain word by model group, the fixed
// gain of production mode, the gain-boost row each send picks, the preview
// and the read-backs.
#include "NetworkFixture.h"

#include "gain/GainTable.h"

#include <cstring>

namespace lmr::test {
namespace {

// Checks how the gain settings of a sonar are encoded, stored and read back, and how the answers
// change with the model number. Each test calls start(), which fetches a ready sonar for the
// chosen model and mode, then sets gains and looks at the returned word, the ping configuration or
// the gain coefficients. The boost tests first fill the table through numberBoostRows(), so a
// value read back tells which row it came from.
constexpr uint16_t Id = 0x1234;
using C = LmrPingConfig;

class LmrSonarGain : public NetworkFixture {
protected:
    // A test may call this twice to change the model; mode 3 is production mode, the default 1 is
    // not.
    void start(int32_t model, int32_t mode = 1)
    {
        sonar = readySonar(Id, model, mode);
    }
    // Row i of the gain-boost table becomes (i, 10 + i, 20 + i, 50 + i).
    void numberBoostRows()
    {
        // Ten rows of four doubles go over as raw bytes, so all 40 values must be filled; row 3
        // becomes 3, 13, 23, 53.
        double rows[40];
        for (int i = 0; i < 10; ++i) {
            rows[4 * i] = i;
            rows[4 * i + 1] = 10 + i;
            rows[4 * i + 2] = 20 + i;
            rows[4 * i + 3] = 50 + i;
        }
        sonar->SetGainBoostParams(reinterpret_cast<const uint8_t*>(rows));
    }
    std::shared_ptr<CLmrSonar> sonar;
};

TEST_F(LmrSonarGain, MainGainWordBySerialLinkOrNot)
{
    start(31);
    // The value keeps its low 12 bits (0x1234 gives 0x234) and range 3 fills the top two bits,
    // 0xC000. Model 31 also gets bit 12, hence 0xD234.
    EXPECT_EQ(sonar->SetMainGain(3, 0x1234), 0xD234);
    start(1);
    EXPECT_EQ(sonar->SetMainGain(3, 0x1234), 0xC234);
    EXPECT_EQ(sonar->pingConfig().u16(C::MainGainWord), 0xC234);
    const GainRangeValue rv = sonar->GetMainGain();
    EXPECT_EQ(rv.range, 3);
    EXPECT_EQ(rv.value, 0x234);
    // 0x4D12 is range 1 with value 0xD12: the call picks the range itself.
    EXPECT_EQ(sonar->SetMainGainUnits(500), 0x4D12);
    sonar->SetMainGain(1, 1000);
    EXPECT_EQ(sonar->GetMainGainUnits(), 135);
}

TEST_F(LmrSonarGain, ProductionModeTurnsANewMainGainIntoFlatTables)
{
    start(30, 3);
    // Must be false beforehand, or the check after SetMainGain would prove nothing.
    ASSERT_FALSE(sonar->fixedGainPending());
    sonar->SetMainGain(1, 1000);
    EXPECT_TRUE(sonar->fixedGainPending());
    PackedGainTable digital{};
    ASSERT_TRUE(sonar->gainCoefficients()->PackedTable(0, digital));
    uint32_t first;
    std::memcpy(&first, digital.data(), sizeof first);
    EXPECT_EQ(first, (1024u << 6) | 1) << "unity digital gain, one run";

    // Outside production mode the word alone changes.
    network->setSoftwareMode(1);
    auto other = network->GetSonar(Id + 1);
    other->SetHeadType(30);
    other->SetMainGain(1, 1000);
    EXPECT_FALSE(other->fixedGainPending());
}

struct BoostRowCase {
    int32_t model;
    bool lowFrequency;
    uint32_t chirpMode;
    int row;
};

class LmrGainBoostRow : public LmrSonarGain, public ::testing::WithParamInterface<BoostRowCase> {};

TEST_P(LmrGainBoostRow, EachSendGivesTheCurvesTheRowOfItsModelFrequencyAndChirp)
{
    const auto c = GetParam();
    start(c.model);
    sonar->setFirmwareVersion(9000);
    numberBoostRows();
    sonar->ConfigureChirpMode(c.chirpMode);
    sonar->AutoPingConfig(10.0f, 50, 1500.0f);
    sonar->setLowFrequencyForTest(c.lowFrequency);
    sonar->ConfigureAutoRangeFrequency(1, 0, 10.0);   // mode 1 keeps the low frequency of the test
    sonar->SendPingConfig();
    const auto* gain = sonar->gainCoefficients();
    // Model 33 with chirp must pick row 5, so the curves hold 5, 15, 25 and 55.
    EXPECT_EQ(gain->GetBoost1(), c.row);
    EXPECT_EQ(gain->GetBoost2(), 10 + c.row);
    EXPECT_EQ(gain->GetBoost3(), 20 + c.row);
    EXPECT_EQ(gain->GetClamp(), 50 + c.row);
}

INSTANTIATE_TEST_SUITE_P(Rows, LmrGainBoostRow,
                         ::testing::Values(BoostRowCase{29, true, 0, 0}, BoostRowCase{29, true, 1, 1},
                                           BoostRowCase{33, true, 0, 4}, BoostRowCase{33, true, 1, 5},
                                           BoostRowCase{30, true, 0, 6}, BoostRowCase{30, true, 1, 7}));

TEST_F(LmrSonarGain, PreviewWritesTheRowsBoostsButNotItsClamp)
{
    start(30);
    numberBoostRows();
    double gain = 0, ceiling = 0;
    ASSERT_TRUE(sonar->PreviewGainBoost(3, 6.0, 12.0, 30.0, 150.0f, 50.0, &gain, &ceiling));
    EXPECT_EQ(ceiling, 12.0);   // range past the quality's lines: no extra boost
    EXPECT_EQ(gain, 9.0);       // halfway from 6 to 12
    // Row 3 held 3, 13, 23, 53 before; the clamp passed by the caller is absent from the preview's
    // arguments, so 53 stays.
    EXPECT_EQ(sonar->gainBoostRow(3), (std::array<double, 4>{6.0, 12.0, 30.0, 53.0}));
    EXPECT_TRUE(sonar->PreviewGainBoost(10, 1, 2, 3, 10.0f, 0, nullptr, nullptr)) << "a row past the table is ignored";
}

TEST_F(LmrSonarGain, PercentGainAndReadBacksByModelGroup)
{
    start(1);
    EXPECT_FALSE(sonar->SetPercentGain(40));
    uint16_t percent = 0;
    EXPECT_FALSE(sonar->GetPercentGain(percent));
    sonar->SetSpreadGain(0xFFFF);
    // The configuration keeps ten bits of the value.
    EXPECT_EQ(sonar->pingConfig().u16(C::SpreadGain), 0x3FF);
    EXPECT_EQ(sonar->GetSpreadGain(), 0) << "early heads read back the range-table record";

    start(30);
    EXPECT_TRUE(sonar->SetPercentGain(40));
    ASSERT_TRUE(sonar->GetPercentGain(percent));
    EXPECT_EQ(percent, 40);
    EXPECT_EQ(sonar->GetSpreadGain(), 20) << "current heads read back the gain curves' spreading";
    uint8_t curve[256];
    ASSERT_TRUE(sonar->GetBMGRescaleCurve(curve));
}

} // namespace
} // namespace lmr::test
