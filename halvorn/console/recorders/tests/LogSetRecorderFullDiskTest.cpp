// The log-set recorder recording a replay into a folder on a small file
// system of the test's own: when the disk fills while the replay is paused,
// the recording ends as a stop ends it (the writer closed, the set finished
// and announced, the user told), the replay stays paused, and the data file
// holds, by an independent reader's count, the records the report names.
#include "LogSetRecorderBench.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/recorders/HalvornLogger.h"

#include "support/Eventually.h"
#include "support/SmallFilesystem.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using consoletest::TestDevice;
using testsupport::eventually;
namespace fs = std::filesystem;

namespace {

std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    ::pclose(pipe);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

uintmax_t bytesOfDataFiles(const std::string& folder)
{
    uintmax_t bytes = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.path().extension() == ".dat")
            bytes += fs::file_size(entry.path(), ec);
    return bytes;
}

class LogSetRecorderOnAFullDisk : public LogSetRecorderBench {
protected:
    void publishStatus(uint16_t seed)
    {
        VQF::LumoraSonarStatusMessage status;
        status.status.sonarId = seed;
        sonar->publish(reinterpret_cast<CommonInterfaceHeader&>(status.header), MsgSonarStatus, status.size());
    }
    uint32_t pause(bool paused)
    {
        const uint8_t flag = paused ? 1 : 0;
        return setProperty(client, kLogSetRecorderNode, Paused, sizeof flag, &flag);
    }

    // Made before anything starts a thread: a mount namespace of the
    // process's own can only be made while it has one.
    ScratchFolder scratch;
    testsupport::SmallFilesystem filesystem { scratch.path("small"), "4m" };
};

} // namespace

TEST_F(LogSetRecorderOnAFullDisk, APausedReplayBeingRecordedEndsTheRecordingCleanlyAndStaysPaused)
{
    // A set to replay, on a disk with room.
    ASSERT_EQ(start(scratch.path("first")), 0u);
    recorder->process();
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 3; ++k) {
        frames.push_back(makeFrame(k, 40, 30));
        publishImage(frames.back());
    }
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    ASSERT_EQ(seen.count(MsgFilesFinished), 1u);
    std::vector<std::string> replay { seen.ofType(MsgFilesFinished)[0].names[0] };
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    recorder->process();
    const double hold = 0.0;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof hold, &hold), 0u);
    ASSERT_TRUE(pump([&] {
        auto lists = seen.ofType(MsgReplayFileList);
        return recorder->state() == Replaying && !lists.empty() && lists.back().progress == 100;
    }));

    // Recorded onto the small disk, then paused; the live sonar goes on.
    ASSERT_EQ(start(scratch.path("small") + "/second"), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), ReplayingAndRecording);
    ASSERT_TRUE(recorder->writing());
    ASSERT_EQ(pause(true), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), ReplayPaused);
    // One record in the file before the disk fills.
    publishStatus(1);
    ASSERT_TRUE(eventually([&] { return bytesOfDataFiles(scratch.path("small") + "/second") >= 239; }));

    filesystem.fillNow();
    uint16_t seed = 2;
    ASSERT_TRUE(eventually([&] {
        publishStatus(seed++);
        for (const Seen& error : seen.ofType(MsgRecorderError))
            if (error.number == VQF::ErrorDiskFull)
                return true;
        return false;
    })) << "no full disk reported";
    const std::string told = seen.ofType(MsgRecorderError).back().text;
    EXPECT_EQ(told.rfind("disk full at ", 0), 0u) << told;

    // The next passes end the recording: the set is finished and announced.
    for (int pass = 0; pass < 3; ++pass)
        recorder->process();
    EXPECT_FALSE(recorder->writing());
    ASSERT_EQ(seen.count(MsgFilesFinished), 2u) << "the stopped recording's set was never finished";
    const Seen finished = seen.ofType(MsgFilesFinished)[1];
    ASSERT_EQ(finished.names.size(), 2u);
    const std::string data = finished.names[0];
    EXPECT_EQ(fs::path(data).extension(), ".dat");
    EXPECT_EQ(fs::path(finished.text).extension(), ".cfg");
    EXPECT_NE(told.find(data), std::string::npos) << told;
    // The paused replay stays paused, and goes on unrecorded.
    EXPECT_EQ(recorder->state(), ReplayPaused);
    ASSERT_EQ(pause(false), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Replaying);

    // The data file is whole up to its last record, as many as the report says.
    const auto at = told.find("recording stopped after ");
    ASSERT_NE(at, std::string::npos) << told;
    const std::string written = told.substr(at + 24, told.find(' ', at + 24) - at - 24);
    EXPECT_GT(std::stoul(written), 0u);
    // Only status messages came while the replay was paused.
    EXPECT_EQ(run("python3 '" HALVORN_LOGSET_COUNTS "' --cut-short '" + data + "' 2>/dev/null"),
              "records 0 images statuses " + std::to_string(sonarNode) + "=" + written + " video");

    // Once there is room, a new recording of the replay starts.
    filesystem.makeRoom();
    ASSERT_EQ(start(scratch.path("small") + "/third"), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), ReplayingAndRecording);
    EXPECT_TRUE(recorder->writing());
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    EXPECT_EQ(seen.count(MsgFilesFinished), 3u);
}

// A suite of its own, so a process of its own: the mount namespace needs a
// process with one thread.
class LogSetRecorderFullAtAStop : public LogSetRecorderOnAFullDisk {};

// The disk fills just as a new recording takes the place of the old one: the
// old writer's closing tag finds no room, and its report comes while the old
// writer closes. That recording has ended already; the new one goes on.
TEST_F(LogSetRecorderFullAtAStop, AFullDiskToldByAClosingWriterLeavesTheNextRecordingRunning)
{
    ASSERT_EQ(start(scratch.path("small") + "/first"), 0u);
    recorder->process();
    ASSERT_TRUE(recorder->writing());
    // One record that fills the data file's first page exactly.
    const std::vector<uint8_t> payload(4096 - 21 - 5, 0x5A);
    SensorDataMessage message;
    message.kind = 13;
    message.payloadLength = uint16_t(payload.size());
    message.record = payload.data();
    sonar->publish(message.header, MsgV4Reply, sizeof message);
    ASSERT_TRUE(eventually([&] { return bytesOfDataFiles(scratch.path("small") + "/first") == 4096; }));
    filesystem.fillNow();

    // Stopped and started again before the worker's pass: the pass closes the
    // old writer, then opens the new one on a disk with room.
    ASSERT_EQ(stop(), 0u);
    ASSERT_EQ(start(scratch.path("second")), 0u);
    recorder->process();
    const auto errors = seen.ofType(MsgRecorderError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, uint32_t(VQF::ErrorDiskFull)) << errors[0].text;
    ASSERT_EQ(seen.count(MsgFilesFinished), 1u);
    for (int pass = 0; pass < 3; ++pass)
        recorder->process();
    EXPECT_EQ(recorder->state(), Recording);
    EXPECT_TRUE(recorder->writing());
    EXPECT_EQ(seen.count(MsgFilesFinished), 1u) << "the new recording was ended by the old writer's report";
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    EXPECT_EQ(seen.count(MsgFilesFinished), 2u);
}

class LogSetRecorderFullAtARollover : public LogSetRecorderOnAFullDisk {};

// The disk fills just before a rollover: the new file's report finds no room
// left (its disk figures 0). The file before is still finished and announced
// with its own description, and the new one, which the full disk then stops,
// with its own.
TEST_F(LogSetRecorderFullAtARollover, TheFileBeforeIsFinishedWithItsOwnDescription)
{
    const std::string folder = scratch.path("small") + "/set";
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, DataFolder, uint32_t(folder.size() + 1), folder.c_str()), 0u);
    boost::property_tree::ptree settings;
    settings.put("max_file_size", 1);   // MiB
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, StartRecording, sizeof settings, &settings), 0u);
    recorder->process();
    ASSERT_TRUE(recorder->writing());
    // Seventeen records of 60,026 bytes fit in a MiB; the eighteenth opens the next file.
    const std::vector<uint8_t> payload(60000, 0x33);
    SensorDataMessage message;
    message.kind = 13;
    message.payloadLength = uint16_t(payload.size());
    message.record = payload.data();
    for (uint32_t k = 1; k <= 17; ++k) {
        sonar->publish(message.header, MsgV4Reply, sizeof message);
        ASSERT_TRUE(eventually([&] { return bytesOfDataFiles(folder) == k * 60026u; })) << k;
    }
    filesystem.fillNow();
    sonar->publish(message.header, MsgV4Reply, sizeof message);
    ASSERT_TRUE(eventually([&] {
        for (const Seen& error : seen.ofType(MsgRecorderError))
            if (error.number == VQF::ErrorDiskFull)
                return true;
        return false;
    })) << "no full disk reported";
    for (int pass = 0; pass < 3; ++pass)
        recorder->process();
    EXPECT_FALSE(recorder->writing());

    const auto finished = seen.ofType(MsgFilesFinished);
    ASSERT_EQ(finished.size(), 2u) << "the file before the rollover was never announced";
    auto cfgOf = [](const std::string& data) {
        const fs::path path(data);
        return (path.parent_path() / (path.stem().string().substr(5) + ".cfg")).string();
    };
    ASSERT_EQ(finished[0].names.size(), 2u);
    ASSERT_EQ(finished[1].names.size(), 2u);
    EXPECT_NE(finished[0].names[0], finished[1].names[0]);
    EXPECT_EQ(fs::file_size(finished[0].names[0]), 17u * 60026u + 2u);   // whole, with its closing tag
    EXPECT_EQ(finished[0].text, cfgOf(finished[0].names[0]));
    EXPECT_EQ(finished[1].text, cfgOf(finished[1].names[0]));
    EXPECT_EQ(run("python3 '" HALVORN_LOGSET_COUNTS "' '" + finished[0].names[0] + "' 2>/dev/null"),
              "records 17 " + std::to_string(sonarNode) + ":13=17 images statuses video");
}
