// What a log set holds, counted two ways that share nothing: the demo's
// reader of the data file's bytes, and the recorder's own count of what its
// replay sent out, written to the log when the replay reaches the set's end.
#include "LogSetRecorderBench.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/RecorderControl.h"

#include "support/Eventually.h"

#include <logger/Logger.h>

#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using consoletest::TestDevice;
using testsupport::eventually;

namespace {

std::string run(const std::string& command)
{
    std::string output = commandOutput(command);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// The recorder's info lines, taken synchronously into a stream for the test's length.
class CapturedLog {
public:
    CapturedLog() { logger::addDebuggerSink("SYSLF", logger::severity_level::info, m_stream); }
    ~CapturedLog() { boost::log::core::get()->remove_all_sinks(); }
    std::string text() const { return m_stream->str(); }

private:
    boost::shared_ptr<std::ostringstream> m_stream = boost::make_shared<std::ostringstream>();
};

class ReplayCounts : public LogSetRecorderBench {};

} // namespace

TEST_F(ReplayCounts, TheReaderOfTheBytesAndTheReplaysOwnCountAgreeWithWhatWasRecorded)
{
    ScratchFolder folder;
    boost::property_tree::ptree settings;
    settings.put("record_node", 0);
    const std::string path = folder.path();
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, DataFolder, uint32_t(path.size() + 1), path.c_str()), 0u);
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, StartRecording, sizeof settings, &settings), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), Recording);

    // Within the writer's ten buffers of each kind, so that none is refused.
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 3; ++k)
        frames.push_back(makeFrame(k, 64, 40));
    for (const CTgtImg& frame : frames) {
        TestImageMessage message;
        message.frame = &frame;
        sonar->publish(message.header, MsgSonarImage, sizeof message);
    }
    for (uint16_t k = 0; k < 2; ++k) {
        VQF::LumoraSonarStatusMessage status;
        status.status.sonarId = k;
        sonar->publish(reinterpret_cast<CommonInterfaceHeader&>(status.header), MsgSonarStatus, status.size());
    }
    publishReading(MsgV4Data, 5, std::vector<uint8_t>(12, 7));
    publishReading(MsgV4Data, 5, std::vector<uint8_t>(30, 9));
    publishReading(MsgV4Reply, 4, std::vector<uint8_t>(7, 1));
    const uint16_t node = 0;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, StopRecording, sizeof node, &node), 0u);
    recorder->process();
    ASSERT_TRUE(eventually([&] { return seen.count(MsgFilesFinished) == 1; }));
    const auto finished = seen.ofType(MsgFilesFinished);
    ASSERT_EQ(finished[0].names.size(), 2u);
    const std::string data = finished[0].names[0];

    const std::string n = std::to_string(sonarNode);
    const std::string expected =
        "records 3 " + n + ":4=1 " + n + ":5=2 images " + n + "=3 statuses " + n + "=2 video";
    EXPECT_EQ(run("python3 '" HALVORN_LOGSET_COUNTS "' '" + data + "'"), expected);

    CapturedLog log;
    std::vector<std::string> replay{finished[0].names[1], data};
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    ASSERT_TRUE(eventually([&] {
        time.advance(std::chrono::milliseconds(250));
        recorder->process();
        return log.text().find("Replayed from the log set: ") != std::string::npos;
    }));
    EXPECT_NE(log.text().find("Replayed from the log set: " + expected + ")"), std::string::npos) << log.text();
    EXPECT_EQ(seen.count(MsgRecordedSonarData), 3u);

    // A damaged file is refused with a reason, not counted.
    EXPECT_NE(std::system(("printf 'x' | cat '" + data + "' - > '" + folder.path() + "/cut.dat'; python3 '"
                           HALVORN_LOGSET_COUNTS "' '" + folder.path() + "/cut.dat' 2>/dev/null >/dev/null").c_str()),
              0);
}
