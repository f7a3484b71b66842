// Firmware images, modifier sets and the modifier upload of a sonar against
// the sonar simulator over loopback.
#include "FirmwareFixtures.h"
#include "../../tests/HandlerRecorder.h"
#include "../../tests/SimulatedSonar.h"
#include "support/Eventually.h"

#include "device/ProgressRecord.h"
#include "modifiers/SonarModifiers.h"
#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "sonar/SonarFirmware.h"
#include "sonarsim/FlashFaults.h"
#include "sonarsim/SonarSimulator.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;
using testsupport::eventually;

constexpr uint16_t SimulatedId = 0x2345;
constexpr int32_t ProgressType = 34;

class FirmwareScenario : public ::testing::Test, protected SimulatedSonar {
protected:
    void start(uint8_t model)
    {
        HandlerRecorder::instance().clear();
        ASSERT_NO_FATAL_FAILURE(SimulatedSonar::start(SimulatedId, model, 3, &HandlerRecorder::handler));
        ASSERT_EQ(sonar->linkKind(), LinkKind::Ethernet);
    }

    void TearDown() override
    {
        stop();
        HandlerRecorder::instance().clear();
    }

    static std::vector<std::array<uint32_t, 6>> progress()
    {
        std::vector<std::array<uint32_t, 6>> out;
        for (const auto& call : HandlerRecorder::instance().callsOfType(ProgressType)) {
            if (call.bytes.size() < ProgressRecord::Length)
                continue;
            std::array<uint32_t, 6> r{};
            for (size_t i = 0; i < 6; ++i)
                r[i] = readU32(call.bytes.data(), 8 + 4 * i);
            out.push_back(r);
        }
        return out;
    }
    static std::vector<int32_t> codes()
    {
        std::vector<int32_t> out;
        for (const auto& r : progress())
            out.push_back(static_cast<int32_t>(r[0]));
        return out;
    }
    // Waits for a final code of a firmware run.
    static bool finished()
    {
        return eventually([] {
            const auto c = codes();
            return !c.empty() && (c.back() == 23 || c.back() == 24 || c.back() == 27 || c.back() == 31 ||
                                  c.back() == 30 || c.back() == 29 || c.back() == 33);
        });
    }
    void program(const std::string& path, const std::string& block)
    {
        sonar->firmware().programmer().ProgramFPGA(path, block, 2);
        ASSERT_TRUE(finished());
        sonar->firmware().programmer().join();
    }

    ScratchFolder scratch;
};

using Codes = std::vector<int32_t>;

TEST_F(FirmwareScenario, AScrambledImageLandsInTheSonarsFlash)
{
    start(29);
    const auto image = imagePattern(2500);
    const FirmwareSettings settings = FirmwareSettings::fromEnvironment();
    program(scratch.write("main.rqz", scrambledFile(bitstreamFile(image), settings.key)), "MAIN");
    EXPECT_EQ(codes(), (Codes{32, 20, 21, 21, 21, 23}));
    EXPECT_EQ(simulator->readFlash(SimulatedId, 0xC00000, 2500), mirroredAll(image));
    const auto padding = simulator->readFlash(SimulatedId, 0xC00000 + 2500, 572);
    EXPECT_TRUE(std::all_of(padding.begin(), padding.end(), [](uint8_t b) { return b == 0xFF; }));
    const auto writes = simulator->received(sonarsim::ofType(0x22));
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(readU32(writes[2].bytes.data(), 12), 3u) << "read back and last block";
}

TEST_F(FirmwareScenario, AWrongReadBackIsWrittenAgainOrEndsTheRun)
{
    struct Case {
        unsigned corruptedWrites;
        Codes codes;
        bool written;
    };
    const Case cases[] = {
        {1, {32, 20, 21, 25, 21, 21, 23}, true},
        {2, {32, 20, 21, 25, 25, 31}, false},
    };
    start(29);
    const auto image = imagePattern(2500, 7);
    const auto flipped = mirroredAll(image);
    const std::string path = scratch.write("main.bit", bitstreamFile(image));
    for (const auto& c : cases) {
        HandlerRecorder::instance().clear();
        simulator->setCommandHandler(sonarsim::corruptFlashReadBack(*simulator, {SimulatedId, 2, c.corruptedWrites, 3}));
        program(path, "MAIN");
        EXPECT_EQ(codes(), c.codes) << c.corruptedWrites;
        const auto p = progress();
        ASSERT_GE(p.size(), 4u);
        EXPECT_EQ(p[3][2], 1u) << "block";
        EXPECT_EQ(p[3][5], 3u) << "bytes that differ";
        EXPECT_EQ(simulator->readFlash(SimulatedId, 0xC00000 + 1024, 1024) ==
                      std::vector<uint8_t>(flipped.begin() + 1024, flipped.begin() + 2048),
                  c.written);
        simulator->setCommandHandler(nullptr);
    }
}

TEST_F(FirmwareScenario, NothingIsWrittenOutsideTheRegion)
{
    start(29);
    const std::string path = scratch.write("big.bit", bitstreamFile(imagePattern(2500)));
    program(path, "C00000,800");
    program(path, "C10000,1000");
    EXPECT_EQ(codes(), (Codes{30, 32, 20, 24}));
    EXPECT_TRUE(simulator->received(sonarsim::ofType(0x22)).empty());
}

TEST_F(FirmwareScenario, ModifierSetsAreProgrammedAndChecked)
{
    start(3);
    SonarModifiers& modifiers = sonar->firmware().modifiers();
    modifiers.setTimings({2000, 2000, 2000});
    ModifierSets sets;
    sets[0].address = 0x1000000;
    sets[0].data = imagePattern(3000, 3);
    sets[1].address = 0x1200000;
    sets[1].data = imagePattern(1024, 4);
    // Sets read from a file are valid without a calculation.
    const std::string file = scratch.path("sets.txt");
    ASSERT_EQ(writeModifierFile(file, sets), 1);
    ASSERT_EQ(modifiers.ReadModifiersFromFile(file), 1);
    std::remove(file.c_str());
    ASSERT_EQ(modifiers.sets()[1].data, sets[1].data);

    HandlerRecorder::instance().clear();
    ASSERT_TRUE(modifiers.ProgramModifiers());
    modifiers.join();
    EXPECT_EQ(codes(), (Codes{0, 1, 1, 1, 1, 3}));
    EXPECT_EQ(simulator->readFlash(SimulatedId, 0x1000000, 3000), sets[0].data);
    EXPECT_EQ(simulator->readFlash(SimulatedId, 0x1200000, 1024), sets[1].data);

    HandlerRecorder::instance().clear();
    simulator->writeFlash(SimulatedId, 0x1200000 + 10, {0x00});
    ASSERT_TRUE(modifiers.CheckModifiers());
    modifiers.join();
    EXPECT_EQ(codes(), (Codes{40, 41, 43, 43, 47}));
}

TEST_F(FirmwareScenario, TheGeometryWorkerUploadsTheCalculatedModifierImage)
{
    start(3);
    sonar->geometry().setBeamSpacing(3, 0, -65.0 * M_PI / 180.0, 65.0 * M_PI / 180.0, 0);
    sonar->AutoPingConfig(30.0f, 50, 1500.0f);
    sonar->SendPingConfig();
    ASSERT_TRUE(eventually([&] { return sonar->geometry().transferStates().modifier == TransferComplete; }, 120s));
    const auto blocks = simulator->uploadBlocks(SimulatedId, sonarsim::UploadKind::Modifier);
    ASSERT_EQ(blocks.size(), 2048u);
    EXPECT_EQ(readU16(blocks.back().data(), 8), 0x8000 | 2047);

    std::vector<uint8_t> expected;
    ASSERT_TRUE(sonar->firmware().modifiers().calculateUploadImage(sonar->geometry().currentSet(), 0, expected));
    for (size_t b : {size_t{0}, size_t{1000}, size_t{2047}}) {
        ASSERT_EQ(blocks[b].size(), 1034u);
        EXPECT_TRUE(std::equal(blocks[b].begin() + 10, blocks[b].end(), expected.begin() + 1024 * b)) << "block " << b;
    }
}

} // namespace
} // namespace lmr::test
