// The log-set recorder on the bus: recording through the router into
// rolled-over data files with their descriptions, and replay of the set as
// bus messages with record numbers and loading progress.
#include "RecorderTestSupport.h"

#include "FreshController.h"
#include "ManualTime.h"
#include "TestDevice.h"

#include "HalvornLogConfig.h"
#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/RecorderControl.h"

#include "support/Eventually.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using consoletest::TestDevice;
using testsupport::eventually;
namespace fs = std::filesystem;

namespace {

class LogSetRecorder : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        DeviceController& controller = DeviceController::instance();
        recorder = std::dynamic_pointer_cast<HalvornLogger>(controller.nodeTable().at(kLogSetRecorderNode));
        ASSERT_TRUE(recorder);
        recorder->setSonarImageInput(std::make_shared<TestImageInput>());
        recorder->setDescriptionClock([] { return 1714558500.5; });
        sonar = std::make_shared<TestDevice>(6, 14);
        DevicePtr added = sonar;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        sonarNode = controller.nodeTable().indexOf(sonar.get());
        ASSERT_EQ(registerClient(kLogSetRecorderNode, seen.callback(), &client), 0u);
    }
    void TearDown() override
    {
        if (client)
            unregisterClient(client, kLogSetRecorderNode);
        FreshController::TearDown();
    }

    void publishImage(const CTgtImg& frame)
    {
        TestImageMessage message;
        message.frame = &frame;
        sonar->publish(message.header, MsgSonarImage, sizeof message);
    }
    void publishStatus(uint16_t seed)
    {
        VQF::LumoraSonarStatusMessage status;
        status.status.sonarId = seed;
        status.status.readings[3] = seed * 1.5;
        status.status.sonarClock = 1000u + seed;
        sonar->publish(reinterpret_cast<CommonInterfaceHeader&>(status.header), MsgSonarStatus, status.size());
    }
    void publishReading(uint32_t type, uint8_t kind, const std::vector<uint8_t>& payload)
    {
        SensorDataMessage message;
        message.kind = kind;
        message.payloadLength = uint16_t(payload.size());
        message.record = payload.data();
        sonar->publish(message.header, type, sizeof message);
    }
    template <typename Done>
    bool pump(Done done, std::chrono::milliseconds step = std::chrono::milliseconds(250))
    {
        return eventually([&] {
            time.advance(step);
            recorder->process();
            return done();
        });
    }
    uint32_t start(const std::string& folder, boost::property_tree::ptree settings)
    {
        if (uint32_t status = setProperty(client, kLogSetRecorderNode, DataFolder, uint32_t(folder.size() + 1), folder.c_str()))
            return status;
        return setProperty(client, kLogSetRecorderNode, StartRecording, sizeof settings, &settings);
    }
    uint32_t stop()
    {
        const uint16_t node = 0;
        return setProperty(client, kLogSetRecorderNode, StopRecording, sizeof node, &node);
    }

    consoletest::ManualTime time;
    std::shared_ptr<HalvornLogger> recorder;
    std::shared_ptr<TestDevice> sonar;
    uint16_t sonarNode = kNoNode;
    IClient* client = nullptr;
    RecorderListener seen;
};

std::vector<uint8_t> readingBytes(uint8_t seed, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed * 31 + i);
    return bytes;
}

} // namespace

TEST_F(LogSetRecorder, ASetRecordedThroughTheBusIsReplayedRecordForRecord)
{
    ScratchFolder folder;
    boost::property_tree::ptree settings;
    settings.put("record_node", 0);
    settings.put("max_file_size", 1);
    settings.put("display.palette", "amber");
    const std::string application = "1.10.4.4";
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, MaxFileSizeOrApplication, uint32_t(application.size() + 1),
                          application.c_str()), 0u);
    ASSERT_EQ(start(folder.path(), settings), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), Recording);

    // About 330 kB an image: three to a 1 MiB data file. Each kind stays
    // within the writer's ten buffers, so none is refused while it writes.
    std::vector<CTgtImg> frames;
    struct Expected { int32_t type; size_t index; };
    std::vector<Expected> order;
    for (uint32_t k = 0; k < 8; ++k) {
        frames.push_back(makeFrame(k, 660, 500));
        publishImage(frames.back());
        order.push_back({MsgRecordedSonarData, k});
        if (k % 2 == 0) {
            publishStatus(uint16_t(k));
            order.push_back({MsgRecordedV4Data, k});
            publishReading(MsgV4Data, 5, readingBytes(uint8_t(k), 12));
            order.push_back({MsgV4Reply, k});
            publishReading(MsgV4Reply, 4, readingBytes(uint8_t(k + 100), 7));
            order.push_back({MsgV4Reply, k + 100});
        }
    }
    publishReading(MsgV4Reply, 9, readingBytes(1, 4));        // a kind replies are not recorded in
    publishReading(MsgNavigationReply, 2, readingBytes(1, 4));  // neither
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Idle);

    // Every finished data file came with its description: on each rollover and at the stop.
    const auto finished = seen.ofType(MsgFilesFinished);
    ASSERT_EQ(finished.size(), 3u);
    std::vector<std::string> replay;
    for (const Seen& f : finished) {
        ASSERT_EQ(f.names.size(), 2u);
        const std::string data = f.names[0], description = f.names[1];
        EXPECT_EQ(f.text, description);
        EXPECT_EQ(fs::path(data).extension(), ".dat");
        EXPECT_EQ(fs::path(data).parent_path(), fs::path(description).parent_path());
        std::string stem = fs::path(data).stem().string();
        ASSERT_EQ(stem.rfind("data_", 0), 0u);
        EXPECT_EQ(fs::path(description).filename().string(), stem.substr(5) + ".cfg");
        HalvornLogConfig loaded;
        ASSERT_TRUE(loaded.load(description));
        EXPECT_EQ(loaded.dataFilePaths(), std::vector<std::string>{fs::path(data).lexically_normal().string()});
        boost::property_tree::ptree stored;
        ASSERT_TRUE(loaded.getSettings(stored));
        EXPECT_EQ(stored.get<std::string>("display.palette"), "amber");
        replay.push_back(description);
    }
    for (const Seen& f : finished)
        replay.push_back(f.names[0]);
    // The first report of a new file follows the message that finished the one before.
    const auto statuses = seen.ofType(MsgRecordingStatus);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front().text, finished[1].names[0]);

    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    const size_t records = order.size();
    ASSERT_TRUE(pump([&] {
        return seen.count(MsgRecordedSonarData) + seen.count(MsgRecordedV4Data) + seen.count(MsgV4Reply) >= records;
    }));
    for (int i = 0; i < 5; ++i) {
        time.advance(std::chrono::milliseconds(250));
        recorder->process();
    }
    // The descriptions' settings came before the first record.
    const auto configurations = seen.ofType(MsgReplayConfiguration);
    ASSERT_EQ(configurations.size(), 1u);
    EXPECT_EQ(configurations[0].names, std::vector<std::string>(replay.begin(), replay.begin() + 3));
    EXPECT_EQ(configurations[0].palettes, std::vector<std::string>(3, "amber"));
    const auto images = seen.ofType(MsgRecordedSonarData);
    const auto statusRecords = seen.ofType(MsgRecordedV4Data);
    const auto replies = seen.ofType(MsgV4Reply);
    ASSERT_EQ(images.size(), frames.size());
    ASSERT_EQ(statusRecords.size(), 4u);
    ASSERT_EQ(replies.size(), 8u);

    // Record numbers run through the whole set in recording order.
    std::vector<std::pair<uint32_t, int32_t>> numbered;
    for (const auto* list : {&images, &statusRecords, &replies})
        for (const Seen& s : *list)
            numbered.emplace_back(s.number, s.type);
    std::sort(numbered.begin(), numbered.end());
    ASSERT_EQ(numbered.size(), records);
    for (size_t i = 0; i < records; ++i) {
        EXPECT_EQ(numbered[i].first, i);
        EXPECT_EQ(numbered[i].second, order[i].type) << i;
    }
    EXPECT_LT(configurations[0].sequence, images.front().sequence);
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_TRUE(images[k].bytes == frames[k].m_pixels) << k;
        EXPECT_EQ(+images[k].header.nodeId, sonarNode);
        EXPECT_EQ(+images[k].header.deviceId, frames[k].m_header.m_deviceId);
    }
    for (size_t k = 0; k < statusRecords.size(); ++k) {
        VQF::LumoraSonarStatusMessage want;
        want.status.sonarId = uint16_t(2 * k);
        want.status.readings[3] = 2 * k * 1.5;
        want.status.sonarClock = 1000u + 2 * k;
        const auto* stored = reinterpret_cast<const uint8_t*>(&want.status);
        EXPECT_TRUE(std::equal(stored, stored + VQF::LumoraStatusRecord::kStoredBytes, statusRecords[k].bytes.begin() + 23))
            << k;
        EXPECT_EQ(+statusRecords[k].header.nodeId, sonarNode);
    }
    std::vector<std::vector<uint8_t>> wantReplies;
    for (uint8_t k = 0; k < 8; k += 2) {
        wantReplies.push_back(readingBytes(k, 12));
        wantReplies.push_back(readingBytes(uint8_t(k + 100), 7));
    }
    for (size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i].bytes, wantReplies[i]) << i;

    // Loading progress and the moves from one data file to the next.
    const auto lists = seen.ofType(MsgReplayFileList);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back().total, records);
    EXPECT_EQ(lists.back().progress, 100u);
    EXPECT_EQ(lists.back().files, 3u);
    std::vector<uint32_t> fileIndexes;
    for (const Seen& s : seen.ofType(MsgReplayFileIndex))
        fileIndexes.push_back(s.number);
    EXPECT_EQ(fileIndexes, (std::vector<uint32_t>{0, 1, 2}));
}
