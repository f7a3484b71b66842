// Beam-table upload: blocks, count word, angle words, waits and abort.
#include "AnsweringThread.h"

#include "transfer/LmrBeamTableUpload.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <mutex>
#include <vector>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

// The sonar's main node: records every block and, while it answers,
// acknowledges it from the answering thread during the upload's wait.
class BeamTableSonar : public ILmrDevice {
public:
    // Filled in by the fixture once the upload exists, because each of the two needs the other's
    // address. Send's answer uses it on the answering thread, so it must be set before the first
    // upload.
    LmrBeamTableUpload* upload = nullptr;
    // A plain flag read by Send on the upload's thread; set it before the upload starts.
    bool answers = true;

    void Send(const uint8_t* message, uint32_t length) override
    {
        {
            // The copy is stored before the first send is signalled, so a test woken by
            // waitForFirstSend() finds the message in sent().
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent.emplace_back(message, message + length);
        }
        m_firstSend.notify();
        // The length is checked before the block byte is read. The byte is then captured by value,
        // since the answer may run after Send has returned and the message buffer has moved on.
        if (answers && length > LmrBeamTableUpload::BlockOffset) {
            const uint8_t block = message[LmrBeamTableUpload::BlockOffset];
            m_answers.post([this, block] { upload->OnAcknowledge(block); });
        }
    }
    std::vector<std::vector<uint8_t>> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    void waitForFirstSend() { m_firstSend.wait(); }

private:
    // A second set_value() on a promise throws, so the flag lets every Send call notify().
    // get_future() works once per promise, so wait() may be called only once per object.
    struct Once {
        std::promise<void> promise;
        std::once_flag flag;
        void notify() { std::call_once(flag, [this] { promise.set_value(); }); }
        void wait() { promise.get_future().wait(); }
    };
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_sent;
    Once m_firstSend;
    AnsweringThread m_answers;   // last: joined before the rest goes
};

class BeamTableUpload : public ::testing::Test {
protected:
    // The upload outlives the sonar, whose answering thread calls into it.
    std::unique_ptr<LmrBeamTableUpload> upload;
    BeamTableSonar sonar;

    void SetUp() override { use({}); }
    // Replaces the upload and points the sonar at the new one. Flags set on the old object are
    // lost, so a test calls this before setChanged().
    void use(BeamTableTimings timings)
    {
        upload = std::make_unique<LmrBeamTableUpload>(&sonar, timings);
        sonar.upload = upload.get();
    }
    void useShortWaits() { use({1ms}); }

    // Even steps from -1 up to, but not including, 1: with 512 angles the last is -1 + 2 * 511 /
    // 512 = 0.99609375.
    static std::vector<float> rampAngles(uint32_t count)
    {
        std::vector<float> angles(count);
        for (uint32_t i = 0; i < count; ++i)
            angles[i] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(count);
        return angles;
    }
    // The beam is counted within the message, not the table: beam 256 of a table is word 0 of the
    // second block.
    static uint32_t word(const std::vector<uint8_t>& message, uint32_t beam)
    {
        return readU32(message.data(), LmrBeamTableUpload::AnglesOffset + 4 * beam);
    }
};

TEST_F(BeamTableUpload, RowTwoOfFiveHundredTwelveBeamsTakesTwoBlocks)
{
    const auto angles = rampAngles(512);
    upload->setChanged();
    EXPECT_TRUE(upload->Upload(angles.data(), 512, true, false, 2));

    const auto sent = sonar.sent();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& m : sent) {
        // 11 bytes up to the first angle and 256 words of 4 bytes make 1035.
        ASSERT_EQ(m.size(), 1035u);
        EXPECT_EQ(m[0], 0xCC);
        // The row sits in the top two bits above the beam count: 512 | 2 << 14 = 0x8200.
        EXPECT_EQ(readU16(m.data(), 9), 0x8200);
    }
    EXPECT_EQ(sent[0][8], 0x00);
    // Bit 7 marks the last block, so block 1 of two carries 0x81 and an upload of a single block
    // carries 0x80.
    EXPECT_EQ(sent[1][8], 0x81);
    // Angles are scaled by 2^23. The last one, 0.99609375, gives 0x7F8000, which is positive and
    // fits in 26 bits, so no mask is needed in the expected value.
    EXPECT_EQ(word(sent[1], 255), static_cast<uint32_t>(static_cast<int32_t>(std::trunc(angles[511] * 8388608.0))));
    EXPECT_TRUE(upload->done());
    EXPECT_FALSE(upload->changed());
}

TEST_F(BeamTableUpload, AngleWordsAreMaskedExceptOnSerialLinks)
{
    // 0.5 becomes 0x00400000. -0.5 becomes 0xFFC00000, of which the low 26 bits are 0x03C00000.
    // -1.0e-7 scales to about -0.84 and must truncate to 0; rounding down would give -1, a word
    // full of ones.
    const std::vector<float> angles{0.5f, -0.5f, 0.0f, -1.0e-7f};
    struct Case {
        bool mask26;
        std::array<uint32_t, 4> words;
    };
    for (const Case& c : {Case{true, {0x00400000, 0x03C00000, 0, 0}}, Case{false, {0x00400000, 0xFFC00000, 0, 0}}}) {
        ASSERT_TRUE(upload->Upload(angles.data(), 4, c.mask26, true, 0));
        // Both cases record into the same sonar, so the newest message is the one to look at.
        const auto m = sonar.sent().back();
        EXPECT_EQ(readU16(m.data(), 9), 4);   // the first row carries no row bits
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(word(m, i), c.words[i]) << "mask " << c.mask26 << " beam " << i;
        EXPECT_EQ(word(m, 4), 0u);   // nothing left over in the first block
    }
}

TEST_F(BeamTableUpload, WordsPastTheLastBeamKeepTheBlockBefore)
{
    const auto angles = rampAngles(300);
    ASSERT_TRUE(upload->Upload(angles.data(), 300, true, false, 1));
    const auto sent = sonar.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(readU16(sent[0].data(), 9), 300 | 1 << 14);
    EXPECT_EQ(sent[1][8], 0x81);
    // 300 beams leave 300 - 256 = 44 for the second block, starting at its word 0.
    for (uint32_t beam = 0; beam < 44; ++beam)
        EXPECT_EQ(word(sent[1], beam), static_cast<uint32_t>(static_cast<int32_t>(std::trunc(angles[256 + beam] * 8388608.0))) & 0x03FFFFFF);
    // From word 44 on, the second block repeats the first block's words at the same positions
    // instead of zeros.
    for (uint32_t beam = 44; beam < 256; ++beam)
        EXPECT_EQ(word(sent[1], beam), word(sent[0], beam)) << beam;
}

TEST_F(BeamTableUpload, TenSilentWaitsInARowEndTheUpload)
{
    // This builds a new upload, so it has to come before setChanged().
    useShortWaits();
    sonar.answers = false;
    const auto angles = rampAngles(100);
    upload->setChanged();
    EXPECT_FALSE(upload->Upload(angles.data(), 100, true, true, 0));
    const auto sent = sonar.sent();
    // One send per silent wait. 100 beams fit in one block, so all ten messages are copies of
    // block 0 with the last-block bit.
    EXPECT_EQ(sent.size(), 10u);
    for (const auto& m : sent)
        EXPECT_EQ(m[8], 0x80);
    // Failure leaves the changed flag set and done clear, the reverse of what a successful upload
    // leaves.
    EXPECT_TRUE(upload->changed());
    EXPECT_FALSE(upload->done());
}

TEST_F(BeamTableUpload, AnswersToAnotherBlockAreIgnored)
{
    useShortWaits();
    sonar.answers = false;
    const auto angles = rampAngles(100);
    upload->OnAcknowledge(0x80);   // before the upload: nothing to answer
    // Same block number as 0x80 but without the last-block bit. If either early answer were kept
    // for the upload, it could succeed after one send instead of failing after ten.
    upload->OnAcknowledge(0x00);
    EXPECT_FALSE(upload->Upload(angles.data(), 100, true, true, 0));
    EXPECT_EQ(sonar.sent().size(), 10u);
}

TEST_F(BeamTableUpload, NothingToUpload)
{
    const auto angles = rampAngles(4);
    EXPECT_FALSE(upload->Upload(nullptr, 4, true, true, 0));
    EXPECT_FALSE(upload->Upload(angles.data(), 0, true, true, 0));
    EXPECT_TRUE(sonar.sent().empty());
}

TEST_F(BeamTableUpload, AbortEndsAnUploadThatWaits)
{
    // With a wait of ten minutes, only the abort can end the upload within the test's time.
    use({600000ms});
    sonar.answers = false;
    const auto angles = rampAngles(600);
    auto running = std::async(std::launch::async, [&] { return upload->Upload(angles.data(), 600, true, true, 0); });
    // Without this the abort could come before the upload starts, and no message would be sent at
    // all.
    sonar.waitForFirstSend();
    upload->Abort();
    EXPECT_FALSE(running.get());
    // 600 beams need three blocks; a single send shows that the abort ended the whole upload and
    // not just the wait for one block.
    EXPECT_EQ(sonar.sent().size(), 1u);
    // The abort is lasting: a later upload fails before it sends anything.
    EXPECT_FALSE(upload->Upload(angles.data(), 600, true, true, 0));
    EXPECT_EQ(sonar.sent().size(), 1u);
}

TEST_F(BeamTableUpload, TakeDoneReadsAndClears)
{
    const auto angles = rampAngles(10);
    ASSERT_TRUE(upload->Upload(angles.data(), 10, true, true, 0));
    EXPECT_TRUE(upload->takeDone());
    EXPECT_FALSE(upload->takeDone());
    EXPECT_FALSE(upload->done());
}

} // namespace
} // namespace lmr::test
