// The gain-table and beam-table steps of the upload cycle.
#include "FakeNodes.h"

#include "transfer/CoefficientUploads.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

class FakeGainTables : public IGainTableSource {
public:
    // 1 is the only state in which the step runs; 0, 2 and 3 leave it idle, and a finished run
    // ends at 3.
    uint32_t state = 1;
    std::vector<GainCurveRequest> computations;

    uint32_t GetState() const override { return state; }
    void SetState(uint32_t s) override { state = s; }
    // Records its arguments and succeeds, so a test can count the computations and check what was
    // asked for.
    bool ComputeCurves(double carrierHz, int32_t clockMode, bool highResolution) override
    {
        computations.push_back({carrierHz, clockMode, highResolution});
        return true;
    }
    std::vector<uint8_t> PackedTable(int stage) const override
    {
        if (stage < 0 || stage > 2)
            return {};
        std::vector<uint8_t> table(4096);
        // The first byte names the stage: 0x10, 0x20 or 0x30 for stages 0 to 2. The pattern
        // repeats every 256 bytes, so the blocks of one stage hold the same data and are told
        // apart by their block byte.
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<uint8_t>(0x10 * (stage + 1) + i);
        return table;
    }
};

class GainTableStep : public ::testing::Test {
protected:
    GainTableTransferSlot slot;
    FakeGainTables tables;
    bool fixedGainPending = false;
    int tablesLoaded = 0;
    // Number of tables to let through before stopRequested answers true; -1 never stops.
    int stopAfterTables = -1;
    int tablesStarted = 0;

    // The hooks capture the fixture and the given nodes by address, so both must outlive the step
    // that uses them.
    GainTableUploadHooks hooks(FakeNodes& nodes)
    {
        GainTableUploadHooks h;
        h.curveInputs = [] { return GainCurveRequest{723379.6, 2, true}; };
        h.frequencyFlag = [] { return false; };
        // Reads and clears the flag in one go, so a pending fixed gain is used by one upload only.
        h.takeFixedGainPending = [this] { return std::exchange(fixedGainPending, false); };
        h.tablesLoaded = [this] { ++tablesLoaded; };
        // Each call counts as one table about to start. With stopAfterTables at 1, the first call
        // compares 0 >= 1 and goes on, the second 1 >= 1 and stops. At -1 the calls are not
        // counted.
        h.stopRequested = [this] { return stopAfterTables >= 0 && tablesStarted++ >= stopAfterTables; };
        h.send = nodes.send();
        h.timings = {2ms};
        return h;
    }
    FakeNodes::Deliver toSlot()
    {
        return [this](const CLmrCoefficientsPacket& ack) { slot.OnAcknowledge(ack); };
    }
    static std::vector<std::pair<uint8_t, uint8_t>> typesAndMasks(const std::vector<SentBlock>& sent)
    {
        std::vector<std::pair<uint8_t, uint8_t>> out;
        for (const auto& block : sent)
            out.emplace_back(block.type, block.mask);
        return out;
    }
};

TEST_F(GainTableStep, SendsTheThreeStagesInOrderToTheirNodes)
{
    FakeNodes nodes(toSlot(), FakeNodes::answerEverything());
    EXPECT_EQ(UploadGainTables(&tables, hooks(nodes), slot), GainTableUploadResult::Sent);

    const auto sent = nodes.sent();
    ASSERT_EQ(sent.size(), 12u);
    // Message type and stage of each table in the order of sending: the stages go out as 0, 2, 1.
    // The first table is for node 2, the other two for node 4.
    const std::array<std::pair<uint8_t, int>, 3> expected{{{0xC1, 0}, {0xC4, 2}, {0xC0, 1}}};
    for (size_t t = 0; t < 3; ++t) {
        const auto table = tables.PackedTable(expected[t].second);
        for (size_t k = 0; k < 4; ++k) {
            // Three tables of four blocks each, so block k of table t is message 4 * t + k.
            const SentBlock& block = sent[4 * t + k];
            EXPECT_EQ(block.type, expected[t].first);
            EXPECT_EQ(block.mask, t == 0 ? 2 : 4);
            EXPECT_EQ(block.blockByte, 0x80 | k);
            EXPECT_TRUE(std::equal(block.data.begin(), block.data.end(), table.begin() + 1024 * k));
        }
    }
    // One computation serves all three tables, and tablesLoaded is called once for the sequence,
    // not once per table.
    ASSERT_EQ(tables.computations.size(), 1u);
    EXPECT_EQ(tables.computations[0].clockMode, 2);
    EXPECT_TRUE(tables.computations[0].highResolution);
    EXPECT_EQ(tables.state, 3u);
    EXPECT_EQ(tablesLoaded, 1);
}

TEST_F(GainTableStep, PendingFixedGainIsSentWithoutComputing)
{
    FakeNodes nodes(toSlot(), FakeNodes::answerEverything());
    // The fixed gain replaces the computation only: all twelve blocks still go out, and the flag
    // is used up.
    fixedGainPending = true;
    EXPECT_EQ(UploadGainTables(&tables, hooks(nodes), slot), GainTableUploadResult::Sent);
    EXPECT_TRUE(tables.computations.empty());
    EXPECT_FALSE(fixedGainPending);
    EXPECT_EQ(nodes.sent().size(), 12u);
}

TEST_F(GainTableStep, OnlyARequestedUploadRuns)
{
    FakeNodes nodes(toSlot(), FakeNodes::answerEverything());
    for (uint32_t state : {0u, 2u, 3u}) {
        tables.state = state;
        EXPECT_EQ(UploadGainTables(&tables, hooks(nodes), slot), GainTableUploadResult::NotRequested);
        // A step that does not run leaves the state as it found it.
        EXPECT_EQ(tables.state, state);
    }
    // A null source counts as no request instead of being an error.
    EXPECT_EQ(UploadGainTables(nullptr, hooks(nodes), slot), GainTableUploadResult::NotRequested);
    EXPECT_TRUE(nodes.sent().empty());
    EXPECT_EQ(tablesLoaded, 0);
}

TEST_F(GainTableStep, FailedTableEndsTheSequenceButCompletesTheState)
{
    // Node 4 never answers: the amplifier table fails after three blocks
    // of three tries, and the time-varied table is never sent.
    FakeNodes nodes(toSlot(), [](uint8_t node, uint8_t block, int) -> std::optional<uint8_t> {
        if (node == 4)
            return std::nullopt;
        return block;
    });
    EXPECT_EQ(UploadGainTables(&tables, hooks(nodes), slot), GainTableUploadResult::Failed);
    const auto sent = typesAndMasks(nodes.sent());
    // Four answered blocks of the first table, then 3 blocks * 3 tries = 9 unanswered copies of
    // the second.
    std::vector<std::pair<uint8_t, uint8_t>> expected(4, {0xC1, 2});
    expected.insert(expected.end(), 9, {0xC4, 4});
    EXPECT_EQ(sent, expected);
    // The state reaches 3 after a failure too, so a further step returns NotRequested until
    // someone sets the state to 1 again.
    EXPECT_EQ(tables.state, 3u);
    EXPECT_EQ(tablesLoaded, 1);
}

TEST_F(GainTableStep, StopBetweenTablesEndsTheSequence)
{
    FakeNodes nodes(toSlot(), FakeNodes::answerEverything());
    stopAfterTables = 1;
    // The first table is sent whole; the stop is seen before the second one starts, and the state
    // still ends at 3.
    EXPECT_EQ(UploadGainTables(&tables, hooks(nodes), slot), GainTableUploadResult::Stopped);
    EXPECT_EQ(typesAndMasks(nodes.sent()), (std::vector<std::pair<uint8_t, uint8_t>>(4, {0xC1, 2})));
    EXPECT_EQ(tables.state, 3u);
}

class FakeRows : public IBeamRowSource {
public:
    // Kept apart from the tables, so a row can be marked changed and yet have no table; beamTable
    // then returns an empty vector.
    std::set<uint8_t> changed;
    std::map<uint8_t, std::vector<float>> tables;

    bool rowChanged(uint8_t row) const override { return changed.count(row) != 0; }
    std::vector<float> beamTable(uint8_t row) const override
    {
        const auto it = tables.find(row);
        return it == tables.end() ? std::vector<float>{} : it->second;
    }
    void clearRowChanged(uint8_t row) override { changed.erase(row); }
};

// Acknowledges every beam-table block at once from its own thread.
class AnsweringMainNode : public ILmrDevice {
public:
    LmrBeamTableUpload* upload = nullptr;
    bool answers = true;
    void Send(const uint8_t* message, uint32_t length) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_countWords.push_back(readU16(message, LmrBeamTableUpload::CountOffset));
        }
        // Waiting on the posted answer means the acknowledgement arrives before Send returns, and
        // so before the upload begins to wait. The upload must remember it, and must not hold a
        // lock during Send that OnAcknowledge needs.
        if (answers && length > LmrBeamTableUpload::BlockOffset)
            m_answers.post([this, block = message[LmrBeamTableUpload::BlockOffset]] { upload->OnAcknowledge(block); })
                .wait();
    }
    std::vector<uint16_t> countWords() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_countWords;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<uint16_t> m_countWords;
    AnsweringThread m_answers;
};

class BeamTableStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The short wait lets an unanswered row fail within milliseconds.
        upload = std::make_unique<LmrBeamTableUpload>(&node, BeamTableTimings{1ms});
        node.upload = upload.get();
    }
    // Declared before the node, so the node and its answering thread, which calls into the upload,
    // are gone before the upload is destroyed.
    std::unique_ptr<LmrBeamTableUpload> upload;
    AnsweringMainNode node;
    FakeRows rows;
};

TEST_F(BeamTableStep, NothingWithoutTheChangedFlag)
{
    rows.changed = {0};
    rows.tables[0] = std::vector<float>(10, 0.1f);
    // The upload's own changed flag gates the whole step: row 0 is marked and has a table, but
    // nothing is sent and its mark stays.
    EXPECT_FALSE(UploadBeamTables(*upload, rows, {}));
    EXPECT_TRUE(node.countWords().empty());
    EXPECT_EQ(rows.changed.count(0), 1u);
}

TEST_F(BeamTableStep, ChangedRowsWithTablesAreUploaded)
{
    upload->setChanged();
    rows.changed = {1, 2, 3};
    rows.tables = {{1, std::vector<float>(5, 0.1f)}, {3, std::vector<float>(7, 0.2f)}};
    EXPECT_TRUE(UploadBeamTables(*upload, rows, {true, false}));
    // The count words are 5 | 1 << 14 = 0x4005 for row 1 and 7 | 3 << 14 = 0xC007 for row 3. Rows
    // go out in ascending order, and a row without a table sends nothing.
    EXPECT_EQ(node.countWords(), (std::vector<uint16_t>{5 | 1 << 14, 7 | 3 << 14}));
    EXPECT_EQ(rows.changed, (std::set<uint8_t>{2}));   // row 2 has no table
}

TEST_F(BeamTableStep, SingleRowHeadsUploadRowZeroOnly)
{
    upload->setChanged();
    rows.changed = {0, 1};
    rows.tables = {{0, std::vector<float>(9, 0.1f)}, {1, std::vector<float>(5, 0.1f)}};
    EXPECT_TRUE(UploadBeamTables(*upload, rows, {false, true}));
    // Row 0 adds no row bits, so the count word is just 9. Row 1 has a table as well but is not
    // sent, and it keeps its mark.
    EXPECT_EQ(node.countWords(), (std::vector<uint16_t>{9}));
    EXPECT_EQ(rows.changed, (std::set<uint8_t>{1}));
}

TEST_F(BeamTableStep, UnansweredRowStaysChanged)
{
    node.answers = false;
    upload->setChanged();
    rows.changed = {0};
    rows.tables[0] = std::vector<float>(9, 0.1f);
    EXPECT_FALSE(UploadBeamTables(*upload, rows, {}));
    // A row's mark is cleared only once its upload succeeded. Here the row's mark and the upload's
    // flag both stay set, so a later step tries the row again.
    EXPECT_EQ(rows.changed.count(0), 1u);
    EXPECT_TRUE(upload->changed());
}

TEST(BeamTableRows, FourRowHeads)
{
    for (int32_t model : {29, 40, 41})
        EXPECT_TRUE(uploadsAllBeamRows(model)) << model;
    for (int32_t model : {28, 30, 33, 49})
        EXPECT_FALSE(uploadsAllBeamRows(model)) << model;
}

} // namespace
} // namespace lmr::test
