#include "application/cmdline/CommandLine.h"
#include "application/cmdline/RunModes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

using namespace app;

// A host that passes the gate through its machine name.
const DeveloperGateConfig gate{"lab.example", {"p1", "p2", "p3", "p4", "p5", "p6", "p7"}, {"devbox", "bench"}};
const HostIdentity developerHost{true, "elsewhere.example", true, "devbox-07"};
const HostIdentity otherHost{true, "elsewhere.example", true, "office-pc"};

void parse(const QStringList& options, const HostIdentity& host = otherHost)
{
    parseCommandLine(QStringList{"Halvorn"} + options, host, gate);
}

struct ModeCase {
    const char* name;
    QStringList options;
    HostIdentity host;
    std::vector<bool (*)()> setFlags;   // every other flag must be clear
    const char* modeLine;
};

const std::vector<bool (*)()> allFlags{
    getEngineeringMode, getDeveloperMode, getDiverMode, getSurfaceMode, getUntetheredMode,
    getVLBVMode, getPhantra2NavMode, getDisplayFPS, getDisplayBroadcast, getOutOfWaterMode,
    getBlueROV2Mode, getTestModeR200, getRemoteSlaveMode, getOutlandMode};

class ModeTable : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTable, SetsExactlyTheNamedFlagsAndDescribesThem)
{
    const ModeCase& c = GetParam();
    parse(c.options, c.host);
    std::vector<bool> expected(allFlags.size(), false);
    for (auto set : c.setFlags)
        for (size_t i = 0; i < allFlags.size(); ++i)
            if (set == allFlags[i])
                expected[i] = true;
    for (size_t i = 0; i < allFlags.size(); ++i)
        EXPECT_EQ(allFlags[i](), expected[i]) << "flag " << i;
    EXPECT_EQ(modeLine().toStdString(), c.modeLine);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ModeTable,
    ::testing::Values(
        ModeCase{"none", {}, otherHost, {}, "Mode: Standard"},
        ModeCase{"eng", {"--eng"}, otherHost, {getEngineeringMode}, "Mode: Engineering"},
        ModeCase{"e_short", {"-e"}, otherHost, {getEngineeringMode}, "Mode: Engineering"},
        ModeCase{"s_short", {"-s"}, otherHost, {getEngineeringMode}, "Mode: Engineering"},
        ModeCase{"dev_refused", {"--dev"}, otherHost, {}, "Mode: Standard"},
        ModeCase{"dev_allowed", {"-d"}, developerHost, {getDeveloperMode}, "Mode: Development"},
        ModeCase{"diver_and_surface", {"-m", "-w"}, otherHost, {getSurfaceMode}, "Mode: Standard Minified (surface)"},
        ModeCase{"diver", {"--diver"}, otherHost, {getDiverMode}, "Mode: Standard Minified (diver)"},
        ModeCase{"untethered", {"-u"}, otherHost, {getUntetheredMode}, "Mode: Standard Untethered"},
        ModeCase{"vlbv", {"--VLBV"}, otherHost, {getVLBVMode}, "Mode: Standard vLBV"},
        ModeCase{"ph2", {"--Ph2"}, otherHost, {getPhantra2NavMode}, "Mode: Standard Phantra2Nav"},
        ModeCase{"broadcast_not_fps", {"-b"}, otherHost, {getDisplayBroadcast}, "Mode: Standard Display Broadcast"},
        ModeCase{"fps", {"--fps"}, otherHost, {getDisplayFPS}, "Mode: Standard Display FPS"},
        ModeCase{"oow", {"--OOW"}, otherHost, {getOutOfWaterMode}, "Mode: Standard Out Of Water"},
        ModeCase{"brov2", {"--BRov2"}, otherHost, {getBlueROV2Mode}, "Mode: Standard BlueROV2"},
        ModeCase{"zl2", {"--zl2"}, otherHost, {getTestModeR200}, "Mode: Standard ZephalLumora R200 Test"},
        ModeCase{"remote", {"-R"}, otherHost, {getRemoteSlaveMode}, "Mode: Standard Remote Slave"},
        ModeCase{"outland", {"--OL"}, otherHost, {getOutlandMode}, "Mode: Standard Outland"},
        ModeCase{"eng_dev_ol", {"-s", "--dev", "--ol"}, developerHost,
                 {getEngineeringMode, getDeveloperMode, getOutlandMode}, "Mode: Engineering Development Outland"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(RunModes, MinifiedFollowsDiverSurfaceAndUntethered)
{
    parse({"-u"});
    EXPECT_TRUE(isMinifiedMode());
    EXPECT_FALSE(getDiverMode());
    EXPECT_FALSE(getSurfaceMode());
    parse({"-m", "-w"});
    EXPECT_TRUE(isMinifiedMode());
    parse({"-e"});
    EXPECT_FALSE(isMinifiedMode());
    setUntetheredMode();
    EXPECT_TRUE(isMinifiedMode());
    EXPECT_TRUE(getUntetheredMode());
}

TEST(RunModes, ClearDeveloperModeOnlyClearsThatFlag)
{
    parse({"--dev", "--eng"}, developerHost);
    ASSERT_TRUE(getDeveloperMode());
    clearDeveloperMode();
    EXPECT_FALSE(getDeveloperMode());
    EXPECT_TRUE(getEngineeringMode());
}

class PositionalArguments : public ::testing::Test {
protected:
    QString make(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PositionalArguments, QueuesExistingLogFilesInOrderAndIgnoresTheRest)
{
    const QString upper = make("dive.ECD");
    const QString inner = make("run.vqf.bak");
    const QString set = make("a.vqf");
    parse({upper, dir.filePath("missing.ecd"), "notes.txt", inner, set});
    EXPECT_EQ(getFilesToOpen(), (QStringList{upper, inner, set}));
    EXPECT_TRUE(hasFilesToOpen());
    EXPECT_FALSE(hasProjectToOpen());
    takeFilesToOpen();
    EXPECT_FALSE(hasFilesToOpen());
}

TEST_F(PositionalArguments, LaterExistingProjectWinsAndMissingOnesAreDropped)
{
    const QString first = make("first.nrp");
    const QString second = make("second.NRP");
    parse({first, second, dir.filePath("gone.nrp")});
    EXPECT_EQ(getProjectToOpen(), second);
    EXPECT_FALSE(hasFilesToOpen());
}

TEST_F(PositionalArguments, NameWithLogAndProjectExtensionsIsALogFile)
{
    const QString both = make("x.vqf.nrp");
    parse({both});
    EXPECT_EQ(getFilesToOpen(), QStringList{both});
    EXPECT_FALSE(hasProjectToOpen());
}

TEST_F(PositionalArguments, FolderNamedLikeAProjectIsNotOpened)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.nrp"));
    parse({dir.filePath("folder.nrp")});
    EXPECT_FALSE(hasProjectToOpen());
}

} // namespace

TEST(CommandLineEndsAtOnce, OnlyHelpVersionAndBadOptionsAreAnsweredWithoutAWindow)
{
    const struct {
        QStringList options;
        bool endsAtOnce;
    } cases[] = {
        {{}, false},
        {{"--eng", "--fps"}, false},
        {{"recording.ecd"}, false},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"-?"}, true},
        {{"--help-all"}, true},
        {{"--version"}, true},
        {{"--dev", "-v"}, true},
        {{"--no-such-mode"}, true},
        {{"-x"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandLineEndsAtOnce(QStringList{"Halvorn"} + c.options), c.endsAtOnce)
            << c.options.join(' ').toStdString();
}
