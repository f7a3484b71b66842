// The exported modifier and firmware functions: look-up by id and the
// results of the file operations.
#include "LumoraComms/LmrFirmwareExports.h"
#include "LumoraComms/LumoraComms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr uint32_t Id = 0x0456;

class FirmwareExports : public ::testing::Test {
protected:
    void TearDown() override
    {
        LMRX_DeleteSonarID(0);
        for (const auto& p : paths)
            std::remove(p.c_str());
    }
    std::string path(const std::string& name)
    {
        paths.push_back(::testing::TempDir() + "firmware-exports-" + std::to_string(::getpid()) + "-" + name);
        return paths.back();
    }
    static std::string contents(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> paths;
};

TEST_F(FirmwareExports, NoSonarGivesZero)
{
    EXPECT_EQ(LMRX_ProgramFPGA(0, "x.bit", "MAIN", 2), 0u);
    EXPECT_EQ(LMRX_CalculateModifiers(0), 0u);
    EXPECT_EQ(LMRX_CheckModifiers(0), 0u);
    EXPECT_EQ(LMRX_ProgramModifiers(0), 0u);
    EXPECT_EQ(LMRX_AbortModifierProgramming(0), 0u);
    EXPECT_EQ(LMRX_ReadModifiersFromFile(0, "x"), 0u);
    EXPECT_EQ(LMRX_WriteModifiersToFile(0, "x"), 0u);
    EXPECT_EQ(LMRX_InitCalibrationValues(0, 1, "w", "f"), 0u);
}

TEST_F(FirmwareExports, ModifierSetsTravelThroughTheirFile)
{
    const std::string text = std::string("800000\n3\na\n \n\n\nA00000\n1\n\t\n");
    const std::string in = path("in.txt");
    std::ofstream(in, std::ios::binary) << text;
    EXPECT_EQ(LMRX_ReadModifiersFromFile(Id, path("absent.txt").c_str()), 2u);
    EXPECT_EQ(LMRX_ReadModifiersFromFile(Id, in.c_str()), 1u);
    const std::string out = path("out.txt");
    EXPECT_EQ(LMRX_WriteModifiersToFile(Id, out.c_str()), 1u);
    EXPECT_EQ(contents(out), text);
    EXPECT_EQ(LMRX_WriteModifiersToFile(Id, "/nonexistent/folder/out.txt"), 2u);
}

TEST_F(FirmwareExports, NoBeamTableNoCalculation)
{
    // A sonar without a head type has no beam table to calculate from; the
    // file export then has nothing valid to write either.
    EXPECT_EQ(LMRX_CalculateModifiers(Id), 0u);
    EXPECT_EQ(LMRX_WriteModifiersToFile(Id, path("none.txt").c_str()), 5u);
}

} // namespace
