// Arming of the uploads, the patching of the outgoing ping configuration and
// the sonar's load toggles.
#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace lmr {

// Failed comparisons print the states through this operator, in the order modifier, table A, table
// B: {0,1,1} for two requested tables, {3,3,3,in use} once the tables are announced.
std::ostream& operator<<(std::ostream& os, const TransferStates& s)
{
    return os << "{" << s.modifier << "," << s.tableA << "," << s.tableB << (s.tablesInUse ? ",in use}" : "}");
}

namespace test {
namespace {

// ---- armTransfers ----

struct ArmCase {
    const char* name;
    // Types 3, 5, 6 and 208 are armed as profilers in the cases below; type 28 is not.
    int32_t headType;
    // A spacing of 0 is a real mode and leads to an upload, so -1 has to stand for none.
    int16_t spacing;           // -1 leaves the current set without spacing
    bool rowChanged;
    bool pendingChanged;
    // Fields are modifier, table A, table B, in use; omitted ones are zero. A state is 0 when
    // idle, 1 when requested, 2 while blocks travel and 3 when complete.
    TransferStates before;
    TransferStates after;
};

class ArmTransfers : public ::testing::TestWithParam<ArmCase> {};

// Puts the geometry into the case's starting point, arms once, then checks the states, the change
// flags and the copies that arming takes.
TEST_P(ArmTransfers, RequestsWhatChanged)
{
    const ArmCase c = GetParam();
    COTFMutex geometry(nullptr);
    geometry.setAperture(c.headType, ProfilerSampleRate, 16, 60.0, 0);
    if (c.spacing != -1)
        geometry.setBeamSpacing(c.headType, c.spacing, -0.5, 0.5, 0);
    // Set after the aperture and spacing calls, so that the row flag has the case's value whatever
    // those calls did to it.
    geometry.setRowChanged(0, c.rowChanged);
    // A new geometry already has level 1, so -6 is a real change and marks the pending record.
    if (c.pendingChanged)
        geometry.setTransmitSourceLevel(-6);
    geometry.setTransferStatesForTest(c.before);
    geometry.armTransfers(0);
    EXPECT_EQ(geometry.transferStates(), c.after);
    // Armed means leaving 0, not reaching 1: a row without spacing goes straight from 0 to 3 and
    // still counts. A state that stays at 2 or 3 was not armed.
    const bool modifierArmed = c.before.modifier == 0 && c.after.modifier != 0;
    const bool tablesArmed = c.before.tableA == 0 && c.after.tableA != 0;
    // Arming uses up the change flag. When arming is held back the flag has to survive, or the
    // change would never reach the sonar; NotAProfiler therefore ends with both flags still set.
    EXPECT_EQ(geometry.isRowChanged(0), c.rowChanged && !modifierArmed);
    EXPECT_EQ(geometry.pendingRecord().changed != 0, c.pendingChanged && !tablesArmed);
    if (modifierArmed) {
        // Arming copies the current set into the transfer set; the 16 given to setAperture shows
        // that the copy was made.
        EXPECT_EQ(geometry.transferSet().count(0), 16);
    }
    if (tablesArmed) {
        // Likewise the pending record becomes the active one, recognised here by its level of -6.
        EXPECT_EQ(geometry.activeRecord().sourceLevel, -6);
    }
}

// BusyModifier and CompleteTables show that one part which is not idle holds back the other as
// well: the pending record waits for a modifier in state 2, and the changed row waits while the
// tables are at 3. RowWithoutSpacingNeedsNoUpload ends at 3 because there is no image to send.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArmTransfers,
    ::testing::Values(ArmCase{"NothingChanged", 3, 0, false, false, {}, {}},
                      ArmCase{"RowWithSpacing", 5, 0, true, false, {}, {1, 0, 0}},
                      ArmCase{"RowWithoutSpacingNeedsNoUpload", 6, -1, true, false, {}, {3, 0, 0}},
                      ArmCase{"PendingRecord", 208, -1, false, true, {}, {0, 1, 1}},
                      ArmCase{"Both", 3, 2, true, true, {}, {1, 1, 1}},
                      ArmCase{"NotAProfiler", 28, 0, true, true, {}, {}},
                      ArmCase{"BusyModifier", 3, 0, true, true, {2, 0, 0}, {2, 0, 0}},
                      ArmCase{"CompleteTables", 3, 0, true, true, {0, 3, 3}, {0, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Arms three times: for the fresh set, with nothing new, and after the speed of sound has moved.
// The middle step proves that the last request comes from the speed alone.
TEST(ArmTransfersSpeedOfSound, AChangedSpeedOfSoundRearmsTheModifier)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
    geometry.setBeamSpacing(3, 0, -0.5, 0.5, 0);
    LmrPingConfig config = profilerConfig(1000);
    geometry.applyPingConfiguration(config);
    geometry.armTransfers(0);
    EXPECT_EQ(geometry.transferStates().modifier, 1);
    // Back to idle, since a state other than 0 would hold back arming and the next check would
    // prove nothing.
    geometry.setTransferStatesForTest({});
    geometry.armTransfers(0);
    EXPECT_EQ(geometry.transferStates().modifier, 0) << "nothing changed since";

    // The word counts tenths of a metre per second, so this goes from 1500.0 to 1490.0 m/s.
    config.setU16(LmrPingConfig::SpeedOfSound, 14900);
    geometry.applyPingConfiguration(config);
    // applyPingConfiguration raises the flag by comparing with the speed seen before; armTransfers
    // clears it once the transfer set has taken the new speed.
    EXPECT_TRUE(geometry.currentSet().speedOfSoundChanged);
    geometry.armTransfers(0);
    EXPECT_EQ(geometry.transferStates().modifier, 1);
    EXPECT_EQ(geometry.transferSet().speedOfSound10, 14900);
    EXPECT_FALSE(geometry.currentSet().speedOfSoundChanged);
}

// ---- applyPingConfiguration: the pending record ----

struct GainRangeCase {
    uint16_t rangeLines;   // 1 cm each
    uint16_t gainRange;
    uint8_t mark;          // for a gate end at the range and a near gate start
};

class PendingGainRange : public ::testing::TestWithParam<GainRangeCase> {};

// Applies one configuration with a gain curve and checks the pending record built from it, above
// all the gain range in the top two bits of the gain word.
TEST_P(PendingGainRange, SelectedByTheRangeOfThePing)
{
    const GainRangeCase c = GetParam();
    COTFMutex geometry(nullptr);
    geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
    // Setting the level already in force does not mark the record, so the changed flag checked
    // below comes from applyPingConfiguration.
    geometry.setTransmitSourceLevel(1);   // unchanged: still 1
    geometry.setDigitisationGates(100, c.rangeLines);
    LmrPingConfig config = profilerConfig(c.rangeLines);
    // With a gain curve this word must not show up in the pending record, whose gain word holds
    // nothing but the gain range.
    config.setU16(LmrPingConfig::MainGainWord, 0x0123);
    geometry.applyPingConfiguration(config);
    const CLumoraGainVars pending = geometry.pendingRecord();
    // The range sits in bits 14 and 15: range 2, for example, gives 0x8000 and range 3 gives
    // 0xC000.
    EXPECT_EQ(pending.gainWord, c.gainRange << 14);
    EXPECT_EQ(pending.rangeLines, c.rangeLines);
    EXPECT_EQ(pending.absorptionGain, 100);
    EXPECT_EQ(pending.spreadingGain, 20);
    EXPECT_EQ(pending.transmitLength, 4);
    EXPECT_EQ(pending.changed, 1);
    EXPECT_EQ(pending.transmitMark, c.mark);
}

// The pairs sit on both sides of each switch: 4849 lines (48.49 m) still give range 0 and 4850
// give range 1; the next switches are at 6050 and 7450. The transmit mark follows limits of its
// own: it is 11 on both sides of these three switches, 7 at 3000 lines and 29 at 12000.
INSTANTIATE_TEST_SUITE_P(Ranges, PendingGainRange,
                         ::testing::Values(GainRangeCase{3000, 0, 7}, GainRangeCase{4849, 0, 11},
                                           GainRangeCase{4850, 1, 11}, GainRangeCase{6049, 1, 11},
                                           GainRangeCase{6050, 2, 11}, GainRangeCase{7449, 2, 11},
                                           GainRangeCase{7450, 3, 11}, GainRangeCase{12000, 3, 29}));

TEST(PendingRecord, WithoutGainCurveTakesTheFixedGainWord)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(5, ProfilerSampleRate, 16, 60.0, 0);
    // Absorption, spreading and transmit length are all zero, which leaves no curve to compute, so
    // the main gain word passes into the record as it is.
    LmrPingConfig config = profilerConfig(2000, 0, 0, 0);
    config.setU16(LmrPingConfig::MainGainWord, 0x0456);
    geometry.applyPingConfiguration(config);
    EXPECT_EQ(geometry.pendingRecord().gainWord, 0x0456);
    EXPECT_EQ(geometry.pendingRecord().changed, 1);
}

TEST(PendingRecord, OtherHeadsLeaveRecordAndConfigurationAlone)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(28, ProfilerSampleRate, 16, 60.0, 0);
    LmrPingConfig config = profilerConfig(2000);
    // applyPingConfiguration patches its argument in place, so an untouched copy is needed for the
    // byte comparison.
    const LmrPingConfig before = config;
    geometry.applyPingConfiguration(config);
    EXPECT_EQ(geometry.pendingRecord().rangeLines, 0);
    EXPECT_TRUE(std::equal(config.data(), config.data() + LmrPingConfig::Length, before.data()));
}

// ---- applyPingConfiguration: patching the outgoing configuration ----

// A profiler that uploaded a range-gain record for 40 m, confirmed through
// the table-load toggle, so that it now holds it.
class HeldRecordPatching : public ::testing::Test {
protected:
    // Walks a record through its slots: applyPingConfiguration fills the pending one, armTransfers
    // copies it to the active one, and a flip of the table toggle moves it to the held one.
    void SetUp() override
    {
        geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
        geometry.setDigitisationGates(0, 4000);
        LmrPingConfig uploaded = profilerConfig(4000, 100, 20, 4);
        uploaded.setU16(LmrPingConfig::RangeCodeWord, 0x8003);
        uploaded.setU16(LmrPingConfig::CompressionWord, 0x0102);
        geometry.applyPingConfiguration(uploaded);
        geometry.armTransfers(0);
        // Stands in for the block transfers: everything complete and the tables announced as in
        // use, without which a table toggle is ignored.
        geometry.setTransferStatesForTest({3, 3, 3, true});
        // The first call just stores the toggle values; the second one is then seen as a flip of
        // the table toggle.
        geometry.onStatusToggles(false, false);
        geometry.onStatusToggles(true, false);
        ASSERT_EQ(geometry.heldRecord().rangeLines, 4000);
        // The modifier stays at 3 because the set has no spacing. Tests that want to arm again
        // must reset the states first.
        ASSERT_EQ(geometry.transferStates(), (TransferStates{3, 0, 0, false}));
    }
    COTFMutex geometry{nullptr};
};

TEST_F(HeldRecordPatching, TheOutgoingConfigurationCarriesTheHeldRecord)
{
    // Each value differs from the held record (9000 against 4000 lines, 30 against 100, 10 against
    // 20, 9 against 4), so a field that was not patched shows up.
    LmrPingConfig config = profilerConfig(9000, 30, 10, 9);
    config.setU16(LmrPingConfig::TxLengthWord, 0x1009);
    config.setU16(LmrPingConfig::MainGainWord, 0x0777);
    config.setU8(LmrPingConfig::TxMark, 29);
    geometry.applyPingConfiguration(config);
    EXPECT_EQ(config.u16(LmrPingConfig::EndRange), 4000);
    EXPECT_EQ(config.u16(LmrPingConfig::AbsorbGain), 100);
    EXPECT_EQ(config.u16(LmrPingConfig::SpreadGain), 20);
    // The low part of the word is the length and is replaced, 9 by 4; bit 0x1000 belongs to the
    // request and is kept.
    EXPECT_EQ(config.u16(LmrPingConfig::TxLengthWord), 0x1004) << "the override bit stays";
    // The mark comes from the held record too, where a gate end of 4000 lines gave 11, and
    // replaces the requested 29.
    EXPECT_EQ(config.u8(LmrPingConfig::TxMark), 11);
    EXPECT_EQ(config.u16(LmrPingConfig::RangeCodeWord), 0x8003);
    EXPECT_EQ(config.u16(LmrPingConfig::CompressionWord), 0x0102);
    EXPECT_EQ(config.u16(LmrPingConfig::MainGainWord), 0x1000) << "gain range 0; the modifier upload is complete";
    EXPECT_EQ(geometry.pendingRecord().rangeLines, 9000) << "while the pending record follows the request";
    // The readback describes what the sonar holds, not what was last asked for.
    const RangeGainReadback readback = geometry.rangeGainReadback();
    EXPECT_EQ(readback.rangeLines, 4000);
    EXPECT_EQ(readback.rangeCodeWord, 0x8003);
}

// Without this exception the held length of 4 and mark of 11 would be patched in, and a ping meant
// to be silent would transmit.
TEST_F(HeldRecordPatching, AConfigurationWithTransmitOffKeepsItOff)
{
    LmrPingConfig config = profilerConfig(9000, 30, 10, 0);
    config.setU8(LmrPingConfig::TxMark, 0);
    geometry.applyPingConfiguration(config);
    EXPECT_EQ(config.u8(LmrPingConfig::TxMark), 0);
    EXPECT_EQ(config.transmitLength(), 0);
}

TEST_F(HeldRecordPatching, CompleteTablesInUseAreAnnouncedAndTakenFromTheActiveRecord)
{
    LmrPingConfig next = profilerConfig(6000);
    // Makes 6000 lines the pending record while the held one stays at 4000, so that the slots can
    // be told apart by their range.
    geometry.applyPingConfiguration(next);
    geometry.armTransfers(0);
    ASSERT_EQ(geometry.transferStates().tableA, 0) << "not armed while the modifier is complete";
    geometry.setTransferStatesForTest({});
    geometry.armTransfers(0);
    ASSERT_EQ(geometry.transferStates(), (TransferStates{0, 1, 1, false}));
    // Tables complete but not yet announced. The modifier is idle, so bit 0x1000 in the gain word
    // below can come from the tables alone.
    geometry.setTransferStatesForTest({0, 3, 3, false});
    LmrPingConfig config = profilerConfig(9000);
    geometry.applyPingConfiguration(config);
    EXPECT_TRUE(geometry.transferStates().tablesInUse);
    // Of the three candidates, 9000 requested, 4000 held and 6000 active, the active record wins
    // once its tables are complete. Its 6000 lines lie between 4850 and 6049, hence gain range 1,
    // or 0x4000.
    EXPECT_EQ(config.u16(LmrPingConfig::EndRange), 6000);
    EXPECT_EQ(config.u16(LmrPingConfig::MainGainWord), 0x4000 | 0x1000) << "gain range 1 and tables in use";
}

struct BeamFormerCase {
    const char* name;
    // -1 stands for no spacing; 0 is a valid mode.
    int16_t currentSpacing;
    bool heldHasSpacing;
    bool bitSet;
};

class NoiseReductionBit : public ::testing::TestWithParam<BeamFormerCase> {};

TEST_P(NoiseReductionBit, ClearedOnlyWithoutSpacingAnywhere)
{
    const BeamFormerCase c = GetParam();
    COTFMutex geometry(nullptr);
    geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
    // Builds a held set with spacing the regular way: arming copies the current set into the
    // transfer set, and a flip of the modifier toggle moves that to the held slot.
    if (c.heldHasSpacing) {
        geometry.setBeamSpacing(3, 2, -0.5, 0.5, 0);
        geometry.armTransfers(0);
        geometry.onStatusToggles(false, false);
        geometry.onStatusToggles(false, true);   // held set = the uploaded one
    }
    // Replaces the spacing of the current set only; the held set keeps its own. In HeldSpacing the
    // bit therefore depends on the held set alone.
    geometry.setBeamSpacing(3, c.currentSpacing, -0.5, 0.5, 0);
    LmrPingConfig config = profilerConfig(1000);
    // Bit 0x0002 is clear in the request, so 0x0007 shows that it was added and that the two other
    // bits were left alone.
    config.setU16(LmrPingConfig::BeamFormerFlags, 0x0005);
    geometry.applyPingConfiguration(config);
    EXPECT_EQ(config.u16(LmrPingConfig::BeamFormerFlags), c.bitSet ? 0x0007 : 0x0005);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoiseReductionBit,
                         ::testing::Values(BeamFormerCase{"NoSpacing", -1, false, false},
                                           BeamFormerCase{"CurrentSpacing", 0, false, true},
                                           BeamFormerCase{"HeldSpacing", -1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- onStatusToggles ----

struct ToggleCase {
    const char* name;
    // Decides whether a table toggle may also take the modifier set; the modifier toggle takes it
    // either way.
    bool transferSpacing;   // the transfer set has a spacing mode
    TransferStates before;
    bool tableToggle, modifierToggle;   // second call; the first is (false, false)
    TransferStates after;
    bool heldSetTaken, heldRecordTaken;
};

class StatusToggles : public ::testing::TestWithParam<ToggleCase> {};

// Prepares a transfer set and an active record, forces the case's states, flips the toggles and
// checks which of the two copies reached the held slots.
TEST_P(StatusToggles, MoveWhatTheSonarLoadedIntoTheHeldSlots)
{
    const ToggleCase c = GetParam();
    COTFMutex geometry(nullptr);
    geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
    geometry.setBeamSpacing(3, c.transferSpacing ? 2 : -1, -0.5, 0.5, 0);
    // Makes sure that arming takes a transfer set with row 0 in it, even in cases without spacing.
    geometry.setRowChanged(0, true);
    LmrPingConfig config = profilerConfig(3000);
    geometry.applyPingConfiguration(config);
    geometry.armTransfers(0);   // transfer set and active record
    // Stores false for both toggles as the baseline, so that a true in the next call is a flip.
    geometry.onStatusToggles(false, false);
    // Replaces the states but not the data: transfer set and active record stay as arming left
    // them.
    geometry.setTransferStatesForTest(c.before);
    geometry.onStatusToggles(c.tableToggle, c.modifierToggle);
    EXPECT_EQ(geometry.transferStates(), c.after);
    // A held set that was never filled has no table for row 0, and an unfilled held record has 0
    // range lines, so both checks tell taken from not taken.
    EXPECT_EQ(geometry.heldSet().hasTable(0), c.heldSetTaken);
    EXPECT_EQ(geometry.heldRecord().rangeLines, c.heldRecordTaken ? 3000 : 0);
}

// A table toggle counts only while the tables are in use, and then takes just the parts at state
// 3. In TableToggleTablesBusy table A is still at 2, so the modifier set is taken, the tables keep
// their states and the in-use mark is dropped. The modifier toggle needs neither: it takes the set
// from state 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusToggles,
    ::testing::Values(
        ToggleCase{"NoToggle", true, {3, 3, 3, true}, false, false, {3, 3, 3, true}, false, false},
        ToggleCase{"TableToggleInUse", true, {3, 3, 3, true}, true, false, {0, 0, 0, false}, true, true},
        ToggleCase{"TableToggleTablesOnly", false, {3, 3, 3, true}, true, false, {3, 0, 0, false}, false, true},
        ToggleCase{"TableToggleNotInUse", true, {3, 3, 3, false}, true, false, {3, 3, 3, false}, false, false},
        ToggleCase{"TableToggleTablesBusy", true, {3, 2, 3, true}, true, false, {0, 2, 3, false}, true, false},
        ToggleCase{"ModifierToggle", false, {2, 1, 1, false}, false, true, {0, 1, 1, false}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusTogglesFirstCall, OnlyRemembersTheToggles)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
    // Everything is complete and in use, so a toggle wrongly taken as a flip would change the
    // states at once.
    geometry.setTransferStatesForTest({3, 3, 3, true});
    geometry.onStatusToggles(true, true);
    EXPECT_EQ(geometry.transferStates(), (TransferStates{3, 3, 3, true}));
    // The same values again: a flip is a difference from the last call, not a value of true.
    geometry.onStatusToggles(true, true);
    EXPECT_EQ(geometry.transferStates(), (TransferStates{3, 3, 3, true}));
}

TEST(SourceLevel, ANewLevelChoosesTheMarkAndMarksThePendingRecord)
{
    COTFMutex geometry(nullptr);
    geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
    // Level 1 is the initial one, so this call reports no change and leaves the record unmarked.
    EXPECT_FALSE(geometry.setTransmitSourceLevel(1));
    EXPECT_EQ(geometry.pendingRecord().changed, 0);
    EXPECT_TRUE(geometry.setTransmitSourceLevel(-12));
    EXPECT_EQ(geometry.pendingRecord().transmitMark, 7);
    EXPECT_EQ(geometry.pendingRecord().changed, 1);
    EXPECT_EQ(geometry.rangeGainReadback().sourceLevel, -12);
}

// Rows are marked in both runs. The pending record and the speed-of-sound flag, which make the
// next arming request tables and modifier again, follow the argument.
TEST(Rearm, MarksRowsAndForRangeTableModelsTheSetAndTheRecord)
{
    for (bool rangeTableModel : {false, true}) {
        COTFMutex geometry(nullptr);
        geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
        geometry.setBeamSpacing(3, 0, -0.5, 0.5, 0);
        geometry.rearmUploads(rangeTableModel);
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(geometry.isRowChanged(row)) << row;
        EXPECT_EQ(geometry.pendingRecord().changed != 0, rangeTableModel);
        EXPECT_EQ(geometry.currentSet().speedOfSoundChanged != 0, rangeTableModel);
    }
}

} // namespace
} // namespace test
} // namespace lmr
