// Gain-table packets and their block-by-block transfer to the sonar's nodes.
#include "FakeNodes.h"

#include "transfer/GainTableTransferSlot.h"

#include <gtest/gtest.h>

#include <future>
#include <numeric>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

constexpr TransferTimings ShortWait{5ms};
// Long enough that a test waiting on it would fail by its time-out.
constexpr TransferTimings EndlessWait{600000ms};

// i * 7 repeats every 256 bytes, so without the i >> 8 term all blocks of 1024 bytes would be
// alike. With it, each block is 4 higher than the one before, and a block sent from the wrong
// offset shows up in a comparison.
std::vector<uint8_t> patternTable(size_t length, uint8_t seed)
{
    std::vector<uint8_t> table(length);
    for (size_t i = 0; i < length; ++i)
        table[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return table;
}

TEST(GainCoefficientsPacket, BlockByteCarriesTheFrequencyFlagInBitSeven)
{
    CGainCoefficientsPacket high(0xC1, true);
    CGainCoefficientsPacket low(0xC1, false);
    // 0x03 is kept as 0x03 with the flag and becomes 0x83 without it; 0x85 becomes 0x05 with the
    // flag and stays 0x85 without it. Bit 7 of the number passed in is therefore overruled either
    // way.
    for (uint8_t block : {0x00, 0x03, 0x7F, 0x85}) {
        high.SetBlock(block);
        low.SetBlock(block);
        EXPECT_EQ(high.GetBlock(), block & 0x7F);
        EXPECT_EQ(low.GetBlock(), block | 0x80);
        EXPECT_EQ(high.Message()[8], high.GetBlock());
    }
    // The base packet ignores the number given to SetBlock and leaves byte 8 at 0; the block rule
    // belongs to the gain packet.
    CLmrCoefficientsPacket plain(0xC0, false);
    plain.SetBlock(5);
    EXPECT_EQ(plain.GetBlock(), 0);
    EXPECT_EQ(plain.Message()[8], 0);
}

TEST(GainCoefficientsPacket, HeaderAndDataOfABlock)
{
    CGainCoefficientsPacket packet(0xC4, true);
    const auto table = patternTable(1024, 3);
    packet.SetData(table.data(), table.size());
    EXPECT_EQ(packet.Message()[0], 0xC4);
    EXPECT_EQ(packet.Message()[1], 1);
    EXPECT_EQ(packet.Message()[7], 1);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), packet.Message() + 9));
    // A short last block leaves no bytes of the block before behind.
    packet.SetData(table.data(), 10);
    // Ten bytes from offset 9 end at byte 18; byte 19 held table data after the first SetData and
    // must now be zero.
    EXPECT_EQ(packet.Message()[9 + 9], table[9]);
    EXPECT_EQ(packet.Message()[9 + 10], 0);
    EXPECT_EQ(packet.Message()[CLmrCoefficientsPacket::Length - 1], 0);
}

TEST(GainCoefficientsPacket, AcknowledgementTakesTheHeaderAndTheRule)
{
    // Byte 7 is the answering node, here 4, and byte 8 the block byte. The same 0x82 is read as
    // 0x02 with the flag set and stays 0x82 without it, so the caller has to pass the flag of the
    // packet being answered.
    const std::array<uint8_t, 9> ack{0x57, 1, 0x34, 0x12, 0, 0, 1, 4, 0x82};
    const auto cleared = CGainCoefficientsPacket::FromAcknowledgement(ack.data(), ack.size(), true);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->Source(), 4);
    EXPECT_EQ(cleared->Message()[3], 0x12);
    EXPECT_EQ(cleared->GetBlock(), 0x02);
    EXPECT_EQ(CGainCoefficientsPacket::FromAcknowledgement(ack.data(), ack.size(), false)->GetBlock(), 0x82);
    // Eight bytes end just before the block byte, so no packet comes back.
    EXPECT_FALSE(CGainCoefficientsPacket::FromAcknowledgement(ack.data(), 8, true));
}

TEST(GainCoefficientsPacket, FrequencyFlagByModel)
{
    struct Case {
        int32_t model;
        bool lowFrequency;
        bool flag;
    };
    // For models 28, 30 and 33 the flag is the opposite of lowFrequency; for 29, 35, 40, 41 and 49
    // it equals it.
    for (const Case& c : {Case{28, false, true}, Case{28, true, false}, Case{30, true, false}, Case{29, true, true},
                          Case{29, false, false}, Case{40, false, false}, Case{41, true, true}, Case{49, false, false},
                          Case{33, false, true}, Case{35, true, true}})
        EXPECT_EQ(gainTableFrequencyFlag(c.model, c.lowFrequency), c.flag) << c.model << " low " << c.lowFrequency;
}

class TransferScenario : public ::testing::Test {
protected:
    // Lives in the fixture and so outlasts the FakeNodes of a test body, whose answering thread is
    // joined while the slot still exists.
    GainTableTransferSlot slot;

    // Runs on the answering thread. It also checks that the slot takes each answer, so a test
    // using it must not let an answer arrive after its transfer has ended.
    FakeNodes::Deliver toSlot()
    {
        return [this](const CLmrCoefficientsPacket& ack) { EXPECT_TRUE(slot.OnAcknowledge(ack)); };
    }
};

class FourBlockTable : public TransferScenario, public ::testing::WithParamInterface<bool> {};

TEST_P(FourBlockTable, TravelsInFourNumberedBlocks)
{
    const bool frequencyFlag = GetParam();
    // Here the answers race the sender: an acknowledgement may land before the wait begins or in
    // the middle of it, and the transfer has to succeed in both cases.
    FakeNodes nodes(toSlot(), FakeNodes::answerEverything(), FakeNodes::Timing::DuringTheWait);
    CGainCoefficientsPacket packet(0xC1, frequencyFlag);
    const auto table = patternTable(4096, 11);

    EXPECT_TRUE(slot.RunTransfer(packet, 2, nodes.send(), table.data(), table.size(), 0));

    const auto sent = nodes.sent();
    ASSERT_EQ(sent.size(), 4u);
    for (uint8_t k = 0; k < 4; ++k) {
        EXPECT_EQ(sent[k].type, 0xC1);
        EXPECT_EQ(sent[k].mask, 2);
        // With the flag the bytes run 0x00 to 0x03, without it 0x80 to 0x83.
        EXPECT_EQ(sent[k].blockByte, frequencyFlag ? k : 0x80 | k);
        EXPECT_TRUE(std::equal(sent[k].data.begin(), sent[k].data.end(), table.begin() + 1024 * k));
    }
    EXPECT_FALSE(slot.Running());
}

INSTANTIATE_TEST_SUITE_P(FrequencyFlag, FourBlockTable, ::testing::Bool());

TEST_F(TransferScenario, AnsweredNodeLeavesTheBlockToTheOthers)
{
    // Node 4 answers at once; node 2 only its second copy.
    FakeNodes nodes(toSlot(), [](uint8_t node, uint8_t block, int nth) -> std::optional<uint8_t> {
        // nth counts the copies of one block to one node from 0, so only the first copy to node 2
        // goes unanswered.
        if (node == 2 && nth == 0)
            return std::nullopt;
        return block;
    });
    CGainCoefficientsPacket packet(0xC4, true);
    const auto table = patternTable(1024, 5);

    // The short wait has to run out once before the block is sent again. Node 4's answer is
    // already in by then, because FakeNodes by default hands the answers over before the send
    // returns.
    EXPECT_TRUE(slot.RunTransfer(packet, 2 | 4, nodes.send(), table.data(), table.size(), 0, ShortWait));

    const auto sent = nodes.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].mask, 2 | 4);
    // The second copy is addressed to the pending node alone; a node that has answered is not sent
    // the block again.
    EXPECT_EQ(sent[1].mask, 2);
    EXPECT_EQ(sent[1].blockByte, sent[0].blockByte);
}

TEST_F(TransferScenario, SilentNodeIsDroppedAfterThreeWaits)
{
    FakeNodes nodes(toSlot(), [](uint8_t node, uint8_t block, int) -> std::optional<uint8_t> {
        if (node == 4)
            return std::nullopt;
        return block;
    });
    CGainCoefficientsPacket packet(0xC1, true);
    const auto table = patternTable(1024, 9);

    // One node missing a block makes the whole transfer false, although node 2 received
    // everything.
    EXPECT_FALSE(slot.RunTransfer(packet, 2 | 4, nodes.send(), table.data(), table.size(), 0, ShortWait));
    // The first copy goes to both nodes with mask 6, the next two to node 4 alone, which adds up
    // to TriesPerNode sends for it.
    EXPECT_EQ(nodes.sendsTo(4), 3u);
    EXPECT_EQ(nodes.sendsTo(2), 1u);
}

TEST_F(TransferScenario, NodeAnsweringTheWrongBlockIsDroppedToo)
{
    // Answers one block ahead; gives up answering after 20 copies so that a
    // transfer that never drops it still ends.
    FakeNodes nodes(toSlot(), [](uint8_t, uint8_t block, int nth) -> std::optional<uint8_t> {
        if (nth >= 20)
            return std::nullopt;
        // The frequency flag is set, so block 0 is answered with 1, a number the sender does not
        // expect.
        return static_cast<uint8_t>(block + 1);
    });
    CGainCoefficientsPacket packet(0xC1, true);
    const auto table = patternTable(1024, 1);

    // A wrong block number uses up a try just as silence does; it neither completes the block nor
    // earns the node extra copies.
    EXPECT_FALSE(slot.RunTransfer(packet, 2, nodes.send(), table.data(), table.size(), 0, ShortWait));
    EXPECT_EQ(nodes.sendsTo(2), 3u);
}

TEST_F(TransferScenario, SingleDestinationStopsAfterThreeFailedBlocksInARow)
{
    FakeNodes nodes(toSlot(), [](uint8_t, uint8_t, int) -> std::optional<uint8_t> { return std::nullopt; });
    CGainCoefficientsPacket packet(0xC0, true);
    const auto table = patternTable(4096, 2);

    EXPECT_FALSE(slot.RunTransfer(packet, 4, nodes.send(), table.data(), table.size(), 0, ShortWait));

    std::vector<uint8_t> blocks;
    for (const auto& block : nodes.sent())
        blocks.push_back(block.blockByte);
    // Each block gets its three tries. The third failed block in a row reaches FailedBlocksInARow,
    // so block 3 of the four is never sent.
    EXPECT_EQ(blocks, (std::vector<uint8_t>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
}

TEST_F(TransferScenario, SeveralDestinationsGoOnAfterFailedBlocks)
{
    // Node 8 answers blocks 0 and 1 only: blocks 2 and 3 fail for it, and
    // node 2 still gets every block.
    FakeNodes nodes(toSlot(), [](uint8_t node, uint8_t block, int) -> std::optional<uint8_t> {
        // The plain comparison works because the packet's flag is true and bit 7 stays clear. With
        // the flag false every block byte would be at least 0x80 and node 8 would answer nothing.
        if (node == 8 && block >= 2)
            return std::nullopt;
        return block;
    });
    CGainCoefficientsPacket packet(0xC1, true);
    const auto table = patternTable(4096, 4);

    EXPECT_FALSE(slot.RunTransfer(packet, 2 | 8, nodes.send(), table.data(), table.size(), 0, ShortWait));
    EXPECT_EQ(nodes.sendsTo(2), 4u);
    // One copy each of blocks 0 and 1, then three tries each for blocks 2 and 3. Node 8 is
    // addressed again in block 3 although it was dropped from block 2.
    EXPECT_EQ(nodes.sendsTo(8), 2u + 3u + 3u);
}

TEST_F(TransferScenario, FirstBlockNumberIsKept)
{
    FakeNodes nodes(toSlot(), FakeNodes::answerEverything());
    CGainCoefficientsPacket packet(0xC1, false);
    // 2148 bytes make two full blocks and one of 100 bytes. Numbered from 5 they are 5, 6 and 7,
    // and the cleared flag turns them into 0x85 to 0x87.
    const auto table = patternTable(2048 + 100, 6);

    EXPECT_TRUE(slot.RunTransfer(packet, 2, nodes.send(), table.data(), table.size(), 5));
    const auto sent = nodes.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].blockByte, 0x85);
    EXPECT_EQ(sent[2].blockByte, 0x87);
    EXPECT_EQ(sent[2].data[99], table[2048 + 99]);
    // Byte 99 is the last of the table; the rest of the short block is filled with zeros.
    EXPECT_EQ(sent[2].data[100], 0);
}

TEST_F(TransferScenario, NothingToSendToIsAFailure)
{
    FakeNodes nodes(toSlot(), FakeNodes::answerEverything());
    CGainCoefficientsPacket packet(0xC1, true);
    const auto table = patternTable(1024, 0);
    // The nodes' mask bits are 2, 4, 8 and 16, so a mask of 1 | 32 selects none of them. The
    // result is false rather than an empty success, and nothing is sent.
    EXPECT_FALSE(slot.RunTransfer(packet, 1 | 32, nodes.send(), table.data(), table.size(), 0));
    EXPECT_TRUE(nodes.sent().empty());
}

TEST(GainTableTransferSlotIdle, AcknowledgementWithoutATransferGoesNowhere)
{
    GainTableTransferSlot slot;
    const std::array<uint8_t, 9> ack{0x57, 1, 0, 0, 0, 0, 1, 2, 0};
    // The packet is well formed, so the false result comes from the slot having no transfer to
    // pass it to.
    EXPECT_FALSE(slot.OnAcknowledge(*CGainCoefficientsPacket::FromAcknowledgement(ack.data(), ack.size(), true)));
    EXPECT_FALSE(slot.Running());
}

TEST_F(TransferScenario, AbortEndsATransferThatWaits)
{
    std::promise<void> firstSend;
    std::once_flag once;
    // Never answers, and signals the first send only, since setting the promise twice would throw.
    const CoefficientSendFunction send = [&](const uint8_t*, uint32_t, uint8_t) {
        std::call_once(once, [&] { firstSend.set_value(); });
    };
    CGainCoefficientsPacket packet(0xC1, true);
    const auto table = patternTable(4096, 7);

    // RunTransfer blocks until the transfer ends, so it needs a thread of its own while the test
    // aborts it.
    auto transfer = std::async(std::launch::async, [&] {
        return slot.RunTransfer(packet, 2, send, table.data(), table.size(), 0, EndlessWait);
    });
    // Makes sure the transfer is under way. An earlier abort would close the slot first, and the
    // test would never reach a waiting transfer.
    firstSend.get_future().wait();
    slot.Abort();
    EXPECT_FALSE(transfer.get());
    EXPECT_FALSE(slot.Running());
    // The slot stays closed: a sonar going away starts nothing new.
    EXPECT_FALSE(slot.RunTransfer(packet, 2, send, table.data(), table.size(), 0, EndlessWait));
}

TEST(TransferCoefficientsAbort, AbortBeforeTheTransferEndsItAtOnce)
{
    size_t sends = 0;
    CGainCoefficientsPacket packet(0xC1, true);
    // Built without a slot, to test the abort of the transfer object itself. If the early abort
    // were forgotten, the endless wait would hold the test.
    TransferCoefficients transfer([&](const uint8_t*, uint32_t, uint8_t) { ++sends; }, packet, 2, EndlessWait);
    transfer.Abort();
    const auto table = patternTable(1024, 7);
    EXPECT_FALSE(transfer.Transfer(table.data(), table.size(), 0));
    EXPECT_EQ(sends, 0u);
}

} // namespace
} // namespace lmr::test
