// The block transfers of the range tables and the modifier image, one
// acknowledged block at a time, against an owner that keeps what is sent.
#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace lmr::test {
namespace {

// A profiler with a 60 m gain curve armed for upload.
class RangeTableTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
        LmrPingConfig config = profilerConfig(6000);
        geometry.applyPingConfiguration(config);
        geometry.armTransfers(0);
        ASSERT_EQ(geometry.transferStates().tableA, 1);
        // Taken after arming, when the active record is what the transfer will use. The tables are
        // then computed on this copy, giving the values the sent blocks are compared with.
        expected = geometry.activeRecord();
        ASSERT_TRUE(computeRangeTables(expected, MetresPerLine));
    }

    RecordingOwner owner;
    // Declared after the owner it points to, so it is destroyed first.
    COTFMutex geometry{&owner};
    CLumoraGainVars expected;
};

// Plays the sonar's side by hand: each step sends one block, and the next one goes out after its
// number is acknowledged.
TEST_F(RangeTableTransfer, FourAcknowledgedBlocksCompleteTheTable)
{
    for (uint8_t block = 0; block < 4; ++block) {
        if (block > 0)
            geometry.onRangeTableAck(RangeTable::A, static_cast<uint8_t>(block - 1));
        ASSERT_TRUE(geometry.stepRangeTableA(MetresPerLine)) << int(block);
        EXPECT_EQ(geometry.transferStates().tableA, 2);
        const auto m = owner.last();
        // 9 header bytes and 256 entries of 4 bytes.
        ASSERT_EQ(m.size(), 1033u);
        EXPECT_EQ(m[0], 0xC0);
        EXPECT_EQ(m[4], 0);
        EXPECT_EQ(m[5], 0);
        EXPECT_EQ(m[7], 1);
        EXPECT_EQ(m[8], block);
        for (size_t i = 0; i < 256; ++i) {
            // Block 3 covers entries 768 to 1023, the end of the table.
            const RangeTableEntry& e = expected.tableA[256 * block + i];
            const uint32_t word = readU32(m, 9 + 4 * i);
            // The low 6 bits carry the count, the bits above them the value.
            ASSERT_EQ(word & 0x3F, static_cast<uint32_t>(e.count)) << "entry " << 256 * block + i;
            ASSERT_EQ(word >> 6, static_cast<uint32_t>(e.value)) << "entry " << 256 * block + i;
        }
    }
    // The last acknowledgement does not complete the table by itself; the next step sees it, moves
    // to 3 and returns false because it sent nothing.
    geometry.onRangeTableAck(RangeTable::A, 3);
    EXPECT_FALSE(geometry.stepRangeTableA(MetresPerLine));
    EXPECT_EQ(geometry.transferStates().tableA, 3);
    EXPECT_FALSE(geometry.stepRangeTableA(MetresPerLine));
    EXPECT_EQ(geometry.transferStates().tableA, 3);
    EXPECT_EQ(owner.count(), 4u);
    EXPECT_EQ(geometry.transferStates().tableB, 1) << "table B runs its own transfer";
}

TEST_F(RangeTableTransfer, TableBTravelsWithItsOwnTypeAndPacking)
{
    ASSERT_TRUE(geometry.stepRangeTableB(MetresPerLine));
    const auto m = owner.last();
    ASSERT_EQ(m.size(), 1033u);
    EXPECT_EQ(m[0], 0xC1);
    for (size_t i = 0; i < 256; ++i)
        ASSERT_EQ(readU32(m, 9 + 4 * i), packTableBEntry(expected.tableB[i])) << i;
    // Checks the position of the value without the packing helper, which the loop above relies on.
    EXPECT_EQ(readU32(m, 9) >> 6, static_cast<uint32_t>(expected.tableB[0].value));
}

TEST_F(RangeTableTransfer, WrongAcknowledgementsResendTwoHundredTimesThenGiveUp)
{
    ASSERT_TRUE(geometry.stepRangeTableA(MetresPerLine));
    geometry.onRangeTableAck(RangeTable::A, 0);
    // Block 0 is through and block 1 is waiting: two messages so far, the 2 in the counts below.
    ASSERT_TRUE(geometry.stepRangeTableA(MetresPerLine));   // block 1
    for (int resend = 1; resend <= COTFMutex::MaxResends; ++resend) {
        // Block 3 is not the one outstanding, so the next step repeats block 1.
        geometry.onRangeTableAck(RangeTable::A, 3);
        ASSERT_TRUE(geometry.stepRangeTableA(MetresPerLine)) << resend;
        ASSERT_EQ(owner.last()[8], 1) << resend;
    }
    EXPECT_EQ(owner.count(), 2u + COTFMutex::MaxResends);
    // One wrong answer more than the limit: the step sends nothing and drops the transfer to idle,
    // where further steps do nothing either.
    geometry.onRangeTableAck(RangeTable::A, 3);
    EXPECT_FALSE(geometry.stepRangeTableA(MetresPerLine));
    EXPECT_EQ(geometry.transferStates().tableA, 0);
    EXPECT_FALSE(geometry.stepRangeTableA(MetresPerLine));
    EXPECT_EQ(owner.count(), 2u + COTFMutex::MaxResends);
}

TEST_F(RangeTableTransfer, ARightAcknowledgementResetsTheRetries)
{
    ASSERT_TRUE(geometry.stepRangeTableA(MetresPerLine));
    // Uses up all resends of block 0 without going over. Number 9 matches none of the four blocks.
    for (int i = 0; i < COTFMutex::MaxResends; ++i) {
        geometry.onRangeTableAck(RangeTable::A, 9);
        ASSERT_TRUE(geometry.stepRangeTableA(MetresPerLine));
    }
    geometry.onRangeTableAck(RangeTable::A, 0);
    ASSERT_TRUE(geometry.stepRangeTableA(MetresPerLine));
    // Had the count carried over from block 0, this wrong answer would end the transfer.
    geometry.onRangeTableAck(RangeTable::A, 9);
    EXPECT_TRUE(geometry.stepRangeTableA(MetresPerLine)) << "a fresh count for block 1";
    EXPECT_EQ(owner.last()[8], 1);
}

// A step with no answer since the last block just waits in state 2; a resend is triggered by a
// wrong acknowledgement, not by calling again.
TEST_F(RangeTableTransfer, WithoutAcknowledgementNothingIsResent)
{
    ASSERT_TRUE(geometry.stepRangeTableA(MetresPerLine));
    EXPECT_FALSE(geometry.stepRangeTableA(MetresPerLine));
    EXPECT_EQ(geometry.transferStates().tableA, 2);
    EXPECT_EQ(owner.count(), 1u);
}

// No table can be computed at 0 metres per line. The state returns to idle, so later steps do not
// keep trying.
TEST_F(RangeTableTransfer, AnUnusableResolutionDropsTheTransfer)
{
    EXPECT_FALSE(geometry.stepRangeTableA(0.0));
    EXPECT_EQ(geometry.transferStates().tableA, 0);
    EXPECT_EQ(owner.count(), 0u);
}

TEST(IdleTransfers, StepsSendNothingAndAcknowledgementsWithoutTransferAreDropped)
{
    RecordingOwner owner;
    COTFMutex geometry(&owner);
    geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
    // These arrive while nothing is under way and must neither start a transfer nor change a
    // state.
    geometry.onRangeTableAck(RangeTable::B, 0);
    geometry.onModifierAck(0);
    FixedImageCalculator calculator(patternImage(4096));
    EXPECT_FALSE(geometry.stepRangeTableB(MetresPerLine));
    EXPECT_FALSE(geometry.stepModifierTransfer(calculator));
    EXPECT_EQ(owner.count(), 0u);
    EXPECT_EQ(calculator.calls, 0);
    EXPECT_EQ(geometry.transferStates().tableB, 0);
}

// A profiler with a beam spacing, its modifier image armed for upload.
class ModifierTransfer : public ::testing::Test {
protected:
    void arm()
    {
        geometry.setAperture(3, ProfilerSampleRate, 16, 60.0, 0);
        // The spacing is what makes an image necessary; without one, arming would skip to state 3
        // and leave nothing to step.
        geometry.setBeamSpacing(3, 0, -0.5, 0.5, 0);
        geometry.armTransfers(0);
        ASSERT_EQ(geometry.transferStates().modifier, 1);
    }
    RecordingOwner owner;
    COTFMutex geometry{&owner};
};

// Sends the whole image block by block, then checks the recorded messages against it.
TEST_F(ModifierTransfer, TwoMebibytesTravelIn2048BlocksTheLastMarked)
{
    arm();
    const std::vector<uint8_t> image = patternImage(2 * 1024 * 1024);
    FixedImageCalculator calculator(image);
    for (uint16_t block = 0; block < 2048; ++block) {
        if (block > 0)
            geometry.onModifierAck(static_cast<uint16_t>(block - 1));
        ASSERT_TRUE(geometry.stepModifierTransfer(calculator)) << block;
    }
    // The image is calculated on the first step and kept for the remaining blocks.
    EXPECT_EQ(calculator.calls, 1);
    EXPECT_EQ(calculator.lastRow, 0);
    EXPECT_EQ(calculator.lastSpacing, 0);
    const auto sent = owner.sent();
    ASSERT_EQ(sent.size(), 2048u);
    for (size_t block = 0; block < sent.size(); ++block) {
        const auto& m = sent[block];
        // 10 header bytes and 1024 of image; the block number takes two bytes here, at offsets 8
        // and 9.
        ASSERT_EQ(m.size(), 1034u);
        ASSERT_EQ(m[0], '<');
        ASSERT_EQ(m[7], 1);
        // Bit 15 marks the last block, so number 2047 travels as 0x87FF.
        ASSERT_EQ(readU16(m, 8), block == 2047 ? (0x8000 | 2047) : block) << block;
        ASSERT_TRUE(std::equal(m.begin() + 10, m.end(), image.begin() + 1024 * block)) << block;
    }
    // The final acknowledgement may carry the last-block mark, as here, or the bare number, as in
    // the next test.
    geometry.onModifierAck(0x8000 | 2047);
    EXPECT_FALSE(geometry.stepModifierTransfer(calculator));
    EXPECT_EQ(geometry.transferStates().modifier, 3);
}

TEST_F(ModifierTransfer, TheLastBlockIsFilledPastTheImageEnd)
{
    arm();
    // 1500 bytes are one full block and 476 bytes; the other 548 of the second block are filled
    // with 0xFF.
    const std::vector<uint8_t> image = patternImage(1500);
    FixedImageCalculator calculator(image);
    ASSERT_TRUE(geometry.stepModifierTransfer(calculator));
    geometry.onModifierAck(0);
    ASSERT_TRUE(geometry.stepModifierTransfer(calculator));
    const auto m = owner.last();
    EXPECT_EQ(readU16(m, 8), 0x8001);
    EXPECT_TRUE(std::equal(m.begin() + 10, m.begin() + 10 + 476, image.begin() + 1024));
    EXPECT_TRUE(std::all_of(m.begin() + 10 + 476, m.end(), [](uint8_t b) { return b == 0xFF; }));
    geometry.onModifierAck(1);
    EXPECT_FALSE(geometry.stepModifierTransfer(calculator));
    EXPECT_EQ(geometry.transferStates().modifier, 3);
}

TEST_F(ModifierTransfer, AnImageThatCannotBeBuiltLeavesTheStateIdle)
{
    arm();
    // An empty image makes the calculator report failure.
    FixedImageCalculator failing({});
    EXPECT_FALSE(geometry.stepModifierTransfer(failing));
    EXPECT_EQ(geometry.transferStates().modifier, 0);
    EXPECT_EQ(owner.count(), 0u);
}

TEST_F(ModifierTransfer, WithoutSpacingTheStepDropsTheRequest)
{
    arm();
    // The spacing goes away after arming, so the request is already standing when the step finds
    // nothing to calculate.
    geometry.setBeamSpacing(3, -1, -0.5, 0.5, 0);
    FixedImageCalculator calculator(patternImage(2048));
    EXPECT_FALSE(geometry.stepModifierTransfer(calculator));
    EXPECT_EQ(geometry.transferStates().modifier, 0);
    EXPECT_EQ(calculator.calls, 0);
}

// 0 stands both for an empty image and for one too large. 0x8000 blocks still fit, because the
// highest number is then 0x7FFF.
TEST(TransferBlocks, BlockCountsOfImages)
{
    EXPECT_EQ(modifierBlockCount(0), 0);
    EXPECT_EQ(modifierBlockCount(1), 1);
    EXPECT_EQ(modifierBlockCount(1024), 1);
    EXPECT_EQ(modifierBlockCount(1025), 2);
    EXPECT_EQ(modifierBlockCount(size_t{0x8000} * 1024), 0x8000);
    EXPECT_EQ(modifierBlockCount(size_t{0x8000} * 1024 + 1), 0) << "block numbers keep bit 15 free";
}

} // namespace
} // namespace lmr::test
