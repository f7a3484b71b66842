// The check and programming jobs against a device that keeps a flash and
// answers on the sender's thread.
#include "modifiers/SonarModifiers.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace lmr::test {
namespace {

// The device is played inside send(): the page is stored, the reply filled in and its event
// signalled before send() returns. Messages other than the two block requests are ignored.
class FlashMemoryPeer : public IFlashProgrammingPeer {
public:
    std::map<uint32_t, std::array<uint8_t, 1024>> flash;
    bool answerReads = true;
    bool answerWrites = true;
    uint16_t ackStatus = 0;
    // Bytes flipped in every read-back of a write.
    uint32_t corruptWrites = 0;
    std::function<void()> onWrite;

    int32_t deviceState() const override { return 4; }
    int32_t modelCode() const override { return 3; }
    bool readBackWanted() const override { return true; }
    void send(const uint8_t* m, uint32_t length, uint8_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A write is 16 bytes of header and 1024 bytes of page, a read request 12 bytes; both
        // carry the flash address at offset 8.
        if (m[0] == 0x22 && length == 1040) {
            ++writes;
            // The hook runs with m_mutex held, so it must not call codes(), records() or another
            // method that takes the mutex: that would lock it twice on one thread.
            if (onWrite)
                onWrite();
            if (!answerWrites)
                return;
            const uint32_t address = readU32(m, 8);
            std::array<uint8_t, 1024> page;
            std::memcpy(page.data(), m + 16, 1024);
            // Pages are keyed by the exact address of the write, so a read finds a page only at
            // the address it was written to.
            flash[address] = page;
            m_ack.fill(0);
            writeU16(m_ack.data(), 12, ackStatus);
            m_ackEvent.signal();
            // The read-back follows whatever ackStatus says. That lets a case combine an error
            // status with data that was stored correctly.
            answer(address, corruptWrites);
        } else if (m[0] == 0x23 && length == 12 && answerReads) {
            ++reads;
            answer(readU32(m, 8), 0);
        }
    }
    void requestDiagnosticInfo() override {}
    CountingEvent& acknowledgmentEvent() override { return m_ackEvent; }
    CountingEvent& flashBlockEvent() override { return m_blockEvent; }
    std::array<uint8_t, 16> lastAcknowledgment() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ack;
    }
    std::array<uint8_t, 1040> lastFlashBlock() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_block;
    }
    bool abortRequested() const override { return false; }
    void clearAbortRequest() override {}
    bool restartDetected() const override { return false; }
    void clearRestartDetected() override {}
    void reportProgress(int32_t code, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Index 0 of a record is the code and index n is the value vn, which is how the tests pick
        // out fields.
        progress.push_back({code, v1, v2, v3, v4, v5});
    }
    std::vector<int32_t> codes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int32_t> out;
        for (const auto& p : progress)
            out.push_back(p[0]);
        return out;
    }
    std::vector<std::array<int64_t, 6>> records() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return progress;
    }
    int writes = 0;
    int reads = 0;

private:
    // The caller holds m_mutex. An address without a page reads as 0xFF throughout, like erased
    // flash. The flipped bytes lie three apart: corrupt = 2 alters page bytes 0 and 3, and 342 is
    // the most that fits the block.
    void answer(uint32_t address, uint32_t corrupt)
    {
        m_block.fill(0);
        const auto it = flash.find(address);
        std::memset(m_block.data() + 16, 0xFF, 1024);
        if (it != flash.end())
            std::memcpy(m_block.data() + 16, it->second.data(), 1024);
        for (uint32_t i = 0; i < corrupt; ++i)
            m_block[16 + 3 * i] ^= 0x11;
        m_blockEvent.signal();
    }

    // Guards the replies and the progress records, which the job's thread and the test's thread
    // share. The tests touch flash and the counters directly, but only while no job runs.
    mutable std::mutex m_mutex;
    std::array<uint8_t, 16> m_ack{};
    std::array<uint8_t, 1040> m_block{};
    CountingEvent m_ackEvent, m_blockEvent;
    std::vector<std::array<int64_t, 6>> progress;
};

// Supplies nothing but default values, so a job whose sets are not valid has no geometry to
// calculate them from.
class NoGeometry : public IModifierSource {
public:
    CLumoraModifierVars currentModifierSet() const override { return {}; }
    int currentModifierRow() const override { return 0; }
    ModifierHead modifierHead() const override { return {}; }
};

ModifierJobTimings quick() { return {5, 5, 5}; }

// A device with two sets of modifiers ready to program: 2500 bytes at
// 0x800000 and 1024 bytes at 0xA00000.
struct JobBench {
    JobBench()
    {
        modifiers.setTimings(quick());
        ModifierSets sets;
        sets[0].address = 0x800000;
        // 2500 bytes make three blocks of 1024, 1024 and 452 bytes; the second set fills one block
        // exactly. Programming both therefore takes four writes.
        sets[0].data.assign(2500, 0);
        for (size_t i = 0; i < 2500; ++i)
            sets[0].data[i] = static_cast<uint8_t>(i * 7);
        sets[1].address = 0xA00000;
        sets[1].data.assign(1024, 0x42);
        modifiers.setSets(sets);
    }
    std::vector<int32_t> run(bool program)
    {
        EXPECT_TRUE(program ? modifiers.ProgramModifiers() : modifiers.CheckModifiers());
        // Joining first makes the list of codes complete. The list grows over the life of the
        // device, so a second run also returns the codes of the first.
        modifiers.join();
        return device.codes();
    }

    // The device, the geometry and the flag are declared before the jobs object that refers to
    // them, so they are built earlier and destroyed later than it.
    FlashMemoryPeer device;
    NoGeometry geometry;
    std::atomic<bool> valid{true};
    SonarModifiers modifiers{device, geometry, valid};
};

// The bench is a base of its own so that a table test can also build a new one for each case.
class ModifierJobs : public ::testing::Test, public JobBench {};

using Codes = std::vector<int32_t>;

TEST_F(ModifierJobs, ProgramsEverySetAndTheCheckFindsThem)
{
    // 0 at the start, a 1 for each of the four blocks, 3 at the end.
    EXPECT_EQ(run(true), (Codes{0, 1, 1, 1, 1, 3}));
    EXPECT_FALSE(modifiers.programming());
    // The last block of the first set: 452 bytes, then 0xFF.
    const auto& last = device.flash.at(0x800000 + 2048);
    EXPECT_EQ(last[451], static_cast<uint8_t>(2499 * 7));
    EXPECT_EQ(last[452], 0xFF);
    EXPECT_EQ(device.flash.count(0xA00000), 1u);

    std::vector<std::array<int64_t, 6>> records = device.records();
    // Record 0 is the start and records 1 to 3 are the first set's blocks, numbered from 0; record
    // 4 is the second set's only block.
    EXPECT_EQ(records[3][2], 2) << "block number within the set";
    EXPECT_EQ(records[4][3], 1) << "set index";
    EXPECT_EQ(records[4][4], 2) << "set count";

    const size_t before = records.size();
    run(false);
    const auto codes = device.codes();
    // The codes before this index belong to the programming run. The check adds 40, a 41 for each
    // matching set, and 42.
    EXPECT_EQ(Codes(codes.begin() + static_cast<long>(before), codes.end()), (Codes{40, 41, 41, 42}));
    EXPECT_EQ(device.reads, 2) << "one read per set, its last block";
}

TEST_F(ModifierJobs, CheckFailsOnTheFirstSetThatDiffers)
{
    device.flash[0x800000 + 2048].fill(0xFF);
    EXPECT_EQ(run(false), (Codes{40, 43, 43, 47}));
    const auto records = device.records();
    // Erased flash differs from the set's last 452 bytes where they are not
    // 0xFF, and matches the padding.
    int64_t differing = 0;
    // i * 7 ends in 0xFF at i = 2121 and i = 2377 only, so 450 of the 452 bytes differ.
    for (int i = 2048; i < 2500; ++i)
        differing += static_cast<uint8_t>(i * 7) != 0xFF ? 1 : 0;
    EXPECT_EQ(records[1][5], differing);
    EXPECT_LT(differing, 452);
}

TEST_F(ModifierJobs, CheckWithoutAnswersFails)
{
    // The read request is dropped without signalling the event, so the job's wait has to run out.
    // The final 47 is the same as for a difference.
    device.answerReads = false;
    EXPECT_EQ(run(false), (Codes{40, 44, 44, 47}));
}

TEST_F(ModifierJobs, ProgrammingEndsWithItsFinalCode)
{
    struct Case {
        const char* what;
        std::function<void(JobBench&)> setUp;
        Codes codes;
    };
    // Codes up to the end of the job, with four blocks due. A set is checked when its turn comes:
    // the first set's three blocks are written before the second set's address is refused. An
    // error status is reported as 2, yet the matching read-back still gives a 1 and the job
    // completes. An abort during the first write lets that block finish before the 8.
    const Case cases[] = {
        {"set below the flash base", [](JobBench& t) {
             auto s = t.modifiers.sets();
             // One block of 0x400 bytes below 0x800000, refused before anything is written.
             s[0].address = 0x7FFC00;
             t.modifiers.setSets(s);
         }, {0, 9}},
        {"set not aligned", [](JobBench& t) {
             auto s = t.modifiers.sets();
             s[1].address = 0x810000;
             t.modifiers.setSets(s);
         }, {0, 1, 1, 1, 4}},
        {"read-back differs", [](JobBench& t) { t.device.corruptWrites = 2; }, {0, 5, 5, 10}},
        {"no acknowledgement", [](JobBench& t) { t.device.answerWrites = false; }, {0, 6, 6, 10}},
        {"error status still read back", [](JobBench& t) { t.device.ackStatus = 0x0010; }, {0, 2, 1, 2, 1, 2, 1, 2, 1, 3}},
        {"abort", [](JobBench& t) { t.device.onWrite = [&t] { t.modifiers.AbortModifierProgramming(); }; },
         {0, 1, 8}},
        {"not calculated and no geometry", [](JobBench& t) { t.valid = false; }, {7, 11}},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty flash and no codes. run() joins the job before the bench
        // that the hook refers to is destroyed.
        JobBench t;
        c.setUp(t);
        EXPECT_EQ(t.run(true), c.codes) << c.what;
    }
}

TEST_F(ModifierJobs, OneJobAtATime)
{
    CountingEvent writing;
    // With no answer and a longer wait the first job is still busy when the second is tried.
    device.answerWrites = false;
    modifiers.setTimings({5, 1000, 5});
    device.onWrite = [&] { writing.signal(); };
    ASSERT_TRUE(modifiers.ProgramModifiers());
    // The signal from the first write proves that the job is under way; without it the refusal
    // below would depend on timing.
    ASSERT_TRUE(writing.wait(30000));
    EXPECT_FALSE(modifiers.CheckModifiers());
    modifiers.AbortModifierProgramming();
    modifiers.join();
    // Once the aborted job has been joined, a new one is accepted again.
    EXPECT_TRUE(modifiers.CheckModifiers());
    modifiers.join();
}

} // namespace
} // namespace lmr::test
