// The console client records the simulated sonar's pings (on loopback, in a
// private network namespace) with either recorder, then replays the recording
// and prints the replayed images as it printed the live ones.
#include "support/Eventually.h"

#include "client/ConsoleClient.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/HalvornLogger.h"
#include "console/tests/FreshController.h"
#include "sonarsim/SonarSimulator.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using consoleclient::RecordingFormat;
namespace fs = std::filesystem;

// 0x0321 is 801 in decimal, the form in which printed lines show the id.
constexpr uint16_t kSonarId = 0x0321;
constexpr uint16_t kSonarNode = 100;
constexpr size_t kPings = 5;

// Keeps the printed lines in the order they arrive. The lock lets the client go on writing while
// the test reads.
class Lines : public consoleclient::LineSink {
public:
    void writeLine(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    // The rest of each line that starts with `prefix`.
    std::vector<std::string> after(const std::string& prefix) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> found;
        // rfind with position 0 tries the start of the line only, so a prefix further along does
        // not match. With the prefix "node=100 type=32 image ", the line "node=100 type=32 image
        // ping=1" gives "ping=1". Cutting the prefix off lets live and replayed lines be compared
        // although their node and type differ.
        for (const std::string& line : m_lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }
    std::string all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string text;
        for (const std::string& line : m_lines)
            text += line + "\n";
        return text;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// The pixels of every image a node publishes, read as the client reads them.
class Pixels {
public:
    Pixels(uint16_t node) : m_node(node)
    {
        // The pixels are copied under the lock during the call, while both `data` and `scratch`
        // still exist. Messages for which imageIn gives null are passed over.
        const auto callback = [this](int32_t n, int32_t type, int32_t length, const uint8_t* data) {
            VQF::GLogTargetImage scratch;
            if (const VQF::GLogTargetImage* image = consoleclient::imageIn(n, type, length, data, scratch)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_images.push_back(image->mainImage.pixels);
            }
        };
        // Registered in the constructor's body, when the mutex and the vector declared below
        // already exist, so a callback may come before this call returns.
        m_status = console::registerClient(node, callback, &m_client);
    }
    // The callback holds `this`, so it is unregistered before the members go. Without a client
    // there is nothing to unregister.
    ~Pixels()
    {
        if (m_client)
            console::unregisterClient(m_client, m_node);
    }
    uint32_t status() const { return m_status; }
    // Hands out a copy made under the lock, so the caller can compare it while further images
    // arrive.
    std::vector<std::vector<uint8_t>> images() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_images;
    }

private:
    const uint16_t m_node;
    console::IClient* m_client = nullptr;
    uint32_t m_status = 0;
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_images;
};

class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the name it chose over the six X's, hence the modifiable string.
        std::string pattern = (fs::temp_directory_path() / "client-recording-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        // The overload taking an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Searches subfolders too. The order of the result is whatever the directory iteration gives, so
// the caller first checks that there is exactly one file.
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == extension)
            found.push_back(entry.path().string());
    return found;
}

// Looks into the controller's node table for the recorder of this format. A node that is not of
// the expected type counts as not writing, so this can be polled until the recorder is ready.
bool recorderWriting(RecordingFormat format)
{
    auto& nodes = console::DeviceController::instance().nodeTable();
    if (format == RecordingFormat::Ecd) {
        const auto ecd = std::dynamic_pointer_cast<console::EcdLogger>(nodes.at(console::kEcdRecorderNode));
        return ecd && ecd->writing();
    }
    const auto logSet = std::dynamic_pointer_cast<console::HalvornLogger>(nodes.at(console::kLogSetRecorderNode));
    return logSet && logSet->writing();
}

struct RecordingCase {
    const char* name;
    RecordingFormat format;
    const char* replayExtension;   // the file the client is given to replay
    const char* replayedImagePrefix;
};

// GoogleTest finds this by argument type and shows the case's name in its messages instead of the
// bytes of the struct.
void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }

class ClientRecording : public consoletest::FreshController, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(ClientRecording, ReplaysTheRecordedPingsAsTheyWerePrinted)
{
    const RecordingCase& param = GetParam();
    sonarsim::SimulatorConfig config;
    sonarsim::SimulatedSonar sonar;
    sonar.id = kSonarId;
    sonar.modelCode = 30;
    config.sonars.push_back(sonar);
    config.statusInterval = 500ms;   // the log-set writer keeps ten status buffers
    sonarsim::SonarSimulator simulator(config);
    simulator.start();
    ScratchFolder folder;
    const std::string recording = folder.path() + "/pings";

    Lines live;
    consoleclient::ClientOptions options;
    options.performanceLevel = 2;
    options.recordFolder = recording;
    options.recordingFormat = param.format;
    // Declared outside the block because the live client and its listener are gone before the
    // replay is compared with these pixels.
    std::vector<std::vector<uint8_t>> livePixels;
    {
        consoleclient::ConsoleClient client(live, options);
        ASSERT_TRUE(client.start()) << live.all();
        // The poll itself calls serviceNewNodes, so the client can take up the sonar's node while
        // the test waits for it.
        ASSERT_TRUE(testsupport::eventually([&] {
            client.serviceNewNodes(10ms);
            return client.listenedNodes().count(kSonarNode) == 1;
        }));
        // Listens before the first ping is sent, so that no image is missed. Declared after the
        // client, it is unregistered before the client is destroyed.
        Pixels pixels(kSonarNode);
        ASSERT_EQ(pixels.status(), 0u);
        ASSERT_TRUE(simulator.waitForPingConfig(kSonarId, 30s).has_value());
        // A ping sent before the recorder writes could be printed live yet be absent from the
        // file, and the counts below would differ.
        ASSERT_TRUE(testsupport::eventually([&] { return recorderWriting(param.format); })) << live.all();
        // Pings of changing geometry and content; none has samples below 3,
        // which .ecd files keep as 0.
        for (size_t k = 0; k < kPings; ++k) {
            sonarsim::PingScript script;
            script.beamCount = static_cast<uint16_t>(128 + 64 * k);
            script.endLine = static_cast<uint16_t>(32 + 16 * k);
            script.transducerBit = false;
            script.samples = [k](uint16_t line, uint16_t beam) {
                return static_cast<uint16_t>(3 + (line * 7 + beam * 3 + k * 11) % 250);
            };
            // Beside busy loops a datagram of the ping can find the receiving
            // socket full, and the library drops the ping it cannot complete:
            // a ping not published within ten seconds is sent again.
            bool published = false;
            for (int sent = 0; sent < 3 && !published; ++sent) {
                simulator.sendPings(kSonarId, script, 1);
                published = testsupport::eventually([&] { return pixels.images().size() >= k + 1; }, 10s);
            }
            ASSERT_TRUE(published) << "ping " << k << " not published";
            // The wait above accepts more images than needed. This exact count fails if a ping
            // sent again was published twice, which would shift every later comparison.
            ASSERT_EQ(pixels.images().size(), k + 1);
        }
        livePixels = pixels.images();
        // The recording is finished before the client stops, and the file is looked for only after
        // that.
        ASSERT_TRUE(client.finishRecording(30s)) << live.all();
        client.stop();
        EXPECT_EQ(client.summary().images, kPings);
        EXPECT_EQ(client.summary().recorded, kPings);
        EXPECT_EQ(client.failure(), "");
    }
    // With the simulator stopped, no live image can add to what the second client counts.
    simulator.stop();
    const auto liveImages = live.after("node=100 type=32 image ");
    ASSERT_EQ(liveImages.size(), kPings) << live.all();

    const auto files = filesEndingIn(recording, param.replayExtension);
    ASSERT_EQ(files.size(), 1u) << live.all();
    Lines replayed;
    // The options are used again for the replay; an empty record folder makes this client record
    // nothing, as the zero count below checks.
    options.recordFolder.clear();
    {
        consoleclient::ConsoleClient client(replayed, options);
        ASSERT_TRUE(client.start()) << replayed.all();
        // Replayed images come from the recorder's node, not from the sonar's, so the listener
        // registers there.
        const uint16_t recorderNode =
            param.format == RecordingFormat::Ecd ? console::kEcdRecorderNode : console::kLogSetRecorderNode;
        Pixels pixels(recorderNode);
        ASSERT_EQ(pixels.status(), 0u);
        // The replay is started by hand rather than through options.replayFile, so that the
        // listener above is in place before the first replayed image.
        ASSERT_TRUE(client.startReplay(files.front())) << replayed.all();
        ASSERT_TRUE(client.waitForReplayEnd(60s)) << replayed.all();
        // Ping numbers, sonar, geometry, compression, pixel counts and the rate from the ping times.
        EXPECT_EQ(replayed.after(param.replayedImagePrefix), liveImages) << replayed.all();
        // The client may learn of the last image before this listener does.
        EXPECT_TRUE(testsupport::eventually([&] { return pixels.images().size() >= kPings; }));
        // The printed lines carry only pixel counts; this compares the values, and also the number
        // and order of the images.
        EXPECT_EQ(pixels.images(), livePixels);
        client.stop();
        EXPECT_EQ(client.summary().images, kPings);
        EXPECT_EQ(client.summary().recorded, 0u);
        EXPECT_EQ(client.failure(), "");
    }
}

// The last argument names each test after its recorder, so they end in /Ecd and /LogSet instead of
// an index.
INSTANTIATE_TEST_SUITE_P(
    BothRecorders, ClientRecording,
    ::testing::Values(RecordingCase { "Ecd", RecordingFormat::Ecd, ".ecd", "node=243 type=4 image " },
                      RecordingCase { "LogSet", RecordingFormat::LogSet, ".cfg", "node=242 type=33 image " }),
    [](const ::testing::TestParamInfo<RecordingCase>& info) { return std::string(info.param.name); });

using ClientReplay = consoletest::FreshController;

// A missing file is refused by name for either extension, while a file that exists but has an
// unknown extension is refused with a status. In both cases start() itself fails.
TEST_F(ClientReplay, RefusesAMissingFileAndAFileOfAnUnknownKind)
{
    ScratchFolder folder;
    const std::string text = folder.path() + "/recording.txt";
    std::ofstream(text) << "not a recording\n";
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        { folder.path() + "/missing.ecd", ": no such file" },
        { folder.path() + "/missing.cfg", ": no such file" },
        { text, " (status 0x40000008)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Lines lines;
        consoleclient::ClientOptions options;
        options.replayFile = c.path;
        consoleclient::ConsoleClient client(lines, options);
        EXPECT_FALSE(client.start());
        EXPECT_EQ(client.failure(), "cannot replay " + c.path + c.says);
        // The reason is given by failure() alone; no printed line starts with it.
        EXPECT_TRUE(lines.after("cannot replay").empty()) << lines.all();
        // No replay was started, so there is no end to report, and the zero timeout keeps this
        // from waiting.
        EXPECT_FALSE(client.waitForReplayEnd(0ms));
        client.stop();
    }
}

// Here the file exists and has a known extension, so start() succeeds. The error shows only when
// the recorder opens the file; it must still end the replay, or a caller waiting for that end
// would run into its timeout.
TEST_F(ClientReplay, EndsTheReplayOfAFileThatHoldsNoRecording)
{
    ScratchFolder folder;
    const std::string path = folder.path() + "/damaged.ecd";
    std::ofstream(path) << "not a recording\n";
    Lines lines;
    consoleclient::ClientOptions options;
    options.replayFile = path;
    consoleclient::ConsoleClient client(lines, options);
    ASSERT_TRUE(client.start()) << lines.all();
    EXPECT_TRUE(client.waitForReplayEnd(30s)) << lines.all();
    // Exactly one line, so the error is printed once.
    EXPECT_EQ(lines.after("node=243 type=7 recorder-error \"Error opening file " + path).size(), 1u) << lines.all();
    // Compares only the beginning of the reason; what follows the path is left open.
    EXPECT_EQ(client.failure().rfind("cannot replay " + path + ": Error opening file " + path, 0), 0u)
        << client.failure();
    client.stop();
}

} // namespace
