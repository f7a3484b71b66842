// The camera through the real back end: frames of the program's own test
// pattern, captured through the program's opener, go from the model's node
// to both recorders and into the recording (read back by the
// independent reader), and a replay of the log set reaches the camera's model
// through the recorder's GUI node, the logger controller and the device
// controller. Also the heading filter, by table.
// The back end's headers first: they use names that Qt's keywords would take.
#include "gui/tests/ClientFixture.h"
#include "framework/controller/tests/ShellWiring.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/HalvornLogger.h"
#include "console/tests/ManualTime.h"
#include "console/tests/TestDevice.h"

#include "mainwindow/startup/MetaTypes.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/model/TestPatternSource.h"
#include "devices/camera/node/DeviceCameraNode.h"
#include "devices/camera/views/CameraCapture.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "logger/RecordingControl.h"
#include "support/ScopedEnv.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace gui;
using devicestest::processUntil;
namespace fs = std::filesystem;

namespace {

// Size and type are compared first because cv::norm of two matrices requires them to match, and &&
// stops before the call when they differ. NORM_INF gives the largest absolute difference of a
// single channel value, so 0.0 means that no channel of any pixel differs.
bool samePixels(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

// The first frames of the program's test pattern (the moving ball, so each
// differs), as the suite's run records them: captured on the capture's
// thread through the program's opener, with the environment asking for it.
std::vector<cv::Mat> testPatternFrames(std::size_t count)
{
    // Declared outside the capture's block, so the setting outlives the capture and its thread,
    // which is where the opener runs.
    const testsupport::ScopedEnv pattern{TestPatternSource::kEnvironmentSwitch, "ball"};
    std::vector<cv::Mat> frames;
    {
        CameraCapture capture(CameraCapture::programOpener());
        // Declared after the capture, so it goes first and takes its queued frames with it.
        QObject receiver;
        // The receiver lives in the calling thread, so frames emitted on the capture's thread are
        // queued and the lambda runs here, inside processUntil. That is why the vector needs no
        // lock.
        QObject::connect(&capture, &CameraCapture::frameCaptured, &receiver, [&](cv::Mat frame, QImage) {
            if (frames.size() < count)
                frames.push_back(frame.clone());
            // Called for each delivered frame, including those past the count that are not kept.
            capture.frameShown();
        });
        capture.start(TestPatternSource::kName, cv::CAP_ANY);
        // The result is not checked here: on a timeout the caller gets fewer frames than it asked
        // for and has to compare the size itself.
        processUntil([&] { return frames.size() >= count; });
    }
    return frames;
}

// A file that cannot be opened gives an empty vector, so a comparison with expected pixels fails
// instead of throwing. Binary mode keeps the bytes untranslated.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The extension is given with its dot, as in ".dat", because that is how path::extension returns
// it. Subfolders are searched too, and a folder that does not exist throws.
std::vector<std::string> filesWithExtension(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == extension)
            found.push_back(entry.path().string());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Runs the reader script and parses the JSON array it prints, returning one tree per stored frame.
// The raw pixels do not come back this way: the script leaves them in outdir as 0.raw, 1.raw and
// so on, which the caller reads.
std::vector<boost::property_tree::ptree> readWithPython(const std::string& kind, const std::string& path,
                                                        const std::string& outdir)
{
    const std::string command = "python3 '" HALVORN_VIDEO_RECORD_READER "' " + kind + " '" + path + "' '" + outdir + "'";
    std::string output;
    // If the shell cannot be started, output stays empty and the function returns no frames, which
    // the caller's count check reports.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        // pclose gives the exit status, 0 for success. The check is EXPECT because gtest's ASSERT
        // macros need a function that returns void.
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    std::vector<boost::property_tree::ptree> frames;
    // Empty output has to stop here: wrapped below it would read {"frames":}, which read_json
    // rejects with an exception.
    if (output.empty() || output == "[]")
        return frames;
    // Wrapping the array gives it a name to look up. Property trees hold array elements as
    // children with empty keys, so only the second half of each child is of use.
    std::istringstream in("{\"frames\":" + output + "}");
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    for (const auto& frame : tree.get_child("frames"))
        frames.push_back(frame.second);
    return frames;
}

// A client node that ignores every message it is given, so it can send recorder properties without
// reacting to what the recorders publish.
class RecorderStandIn : public ClientNode {
public:
    using ClientNode::ClientNode;
    void onMessage(rdx::UInt32, rdx::UInt32, rdx::UInt32, const char*) override {}
};

// Runs the GUI's device controller and the console's recorders in one process. Tests set recorder
// properties through client nodes, step the recorders by calling process() themselves, and then
// look at the files written or at the camera's signals.
class CameraOnTheBackEnd : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        app::registerMetaTypes();
        registerFrameworkFamilies();
        controller = std::make_unique<DeviceController>();
        devicestest::wireShell(*controller, *client);
        // This is the console's own singleton, a different class from the DeviceController held by
        // the fixture. Its node table already holds both recorders; at() throws if one is absent,
        // and the cast gives null if the node has another type.
        auto& nodes = console::DeviceController::instance().nodeTable();
        logSet = std::dynamic_pointer_cast<console::HalvornLogger>(nodes.at(console::kLogSetRecorderNode));
        ecd = std::dynamic_pointer_cast<console::EcdLogger>(nodes.at(console::kEcdRecorderNode));
        // A fatal failure in SetUp skips the test body, so tests may use both pointers unchecked;
        // TearDown still runs.
        ASSERT_TRUE(logSet && ecd);
        ecd->setWallClock([this] { return wallClock; });
        sonar = std::make_shared<consoletest::TestDevice>(6, 14);
        console::DevicePtr added = sonar;
        ASSERT_TRUE(console::CommonDevice::addToNodeTable(added));
    }
    // Undoes SetUp in reverse: the client stops before the controller it is wired to is destroyed,
    // and the device families go last. Clearing them matters because each SetUp registers them
    // again.
    void TearDown() override
    {
        client->stop();
        ClientFixture::TearDown();
        controller.reset();
        clearDeviceFamilies();
    }

    // A recorder property as the GUI sets it: from a node of the client, on the console thread.
    template <typename T>
    void set(const ClientNodePtr& from, rdx::UInt16 node, std::uint32_t id, const T& value)
    {
        // What is sent is the address and sizeof of the object itself, not serialised content. For
        // a property tree or a vector of strings the receiver therefore has to read the very type
        // passed here, so T must be exactly what the property expects.
        onConsole([&] { emit from->setProperty(node, id, sizeof value, const_cast<T*>(&value)); });
    }
    void setText(const ClientNodePtr& from, rdx::UInt16 node, std::uint32_t id, const std::string& text)
    {
        // Sends the characters without a terminator: "/tmp/a" goes out as 6 bytes, so the length
        // is what marks the end.
        onConsole([&] { emit from->setProperty(node, id, uint32_t(text.size()), const_cast<char*>(text.data())); });
    }
    // Adding a camera completes in steps, so this polls until the first camera exists and its
    // client node carries the expected ID. It returns null if either is still missing at the
    // timeout, even when the device itself was found.
    std::shared_ptr<DeviceCamera> addCamera()
    {
        controller->OnAddDevice(static_cast<EDeviceTypeID>(TypeCamera));
        std::shared_ptr<DeviceCamera> camera;
        const bool bound = processUntil([&] {
            camera = std::dynamic_pointer_cast<DeviceCamera>(controller->findDevice(TypeCamera, 1));
            const ClientNodePtr node = camera ? controller->getClientNode(camera) : nullptr;
            return node && node->nodeID() == DeviceCameraNode::kFirstCameraNode + 1;
        });
        return bound ? camera : nullptr;
    }
    // Waits until the console thread has run what was queued to it so far.
    void drainConsole() { onConsole([] {}); }

    consoletest::ManualTime time;
    // The ECD recorder reads this member at each call of its clock. It lies 100 below the first
    // ping time published in the recording test.
    double wallClock = 1714558500.0;
    std::unique_ptr<DeviceController> controller;
    std::shared_ptr<console::HalvornLogger> logSet;
    std::shared_ptr<console::EcdLogger> ecd;
    std::shared_ptr<consoletest::TestDevice> sonar;
};

} // namespace

TEST_F(CameraOnTheBackEnd, FramesGoFromTheModelIntoBothRecordingsAndAReplayBringsThemBackToTheCamera)
{
    // A node's properties go only to nodes the client has: stand-ins for the
    // program's recorder nodes, which would archive the finished log set.
    const ClientNodePtr logSetStandIn = shareNode(new RecorderStandIn(console::kLogSetRecorderNode));
    const ClientNodePtr ecdStandIn = shareNode(new RecorderStandIn(console::kEcdRecorderNode));
    addNode(console::kLogSetRecorderNode, logSetStandIn);
    addNode(console::kEcdRecorderNode, ecdStandIn);
    ASSERT_TRUE(client->hasRegistrationHandle(console::kLogSetRecorderNode));
    const std::shared_ptr<DeviceCamera> camera = addCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->displayName(false), QStringLiteral("Camera"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string setFolder = folder.filePath("set").toStdString();
    const std::string ecdFolder = folder.filePath("ecd").toStdString() + "/";
    fs::create_directories(setFolder);
    fs::create_directories(ecdFolder);
    // The two recorders take different types for StartRecording: a property tree for the log set,
    // a 16-bit number for the ECD recorder. Since set() passes the raw object, they cannot be
    // swapped.
    boost::property_tree::ptree settings;
    settings.put("record_node", 0);
    setText(logSetStandIn, console::kLogSetRecorderNode, console::recorder::DataFolder, setFolder);
    set(logSetStandIn, console::kLogSetRecorderNode, console::recorder::StartRecording, settings);
    setText(ecdStandIn, console::kEcdRecorderNode, console::recorder::DataFolder, ecdFolder);
    set(ecdStandIn, console::kEcdRecorderNode, console::recorder::StartRecording, std::uint16_t(0));
    // Each recorder gets a process() call after its properties are set and before its state is
    // checked.
    logSet->process();
    ecd->process();
    ASSERT_EQ(logSet->state(), console::recorder::Recording);
    ASSERT_EQ(ecd->state(), console::recorder::Recording);

    const std::vector<cv::Mat> frames = testPatternFrames(3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].cols, TestPatternSource::kWidth);
    EXPECT_EQ(frames[0].rows, TestPatternSource::kHeight);
    // Neighbouring frames must differ, or the later comparisons could not tell a repeated frame
    // from the right one.
    EXPECT_FALSE(samePixels(frames[0], frames[1]));
    EXPECT_FALSE(samePixels(frames[1], frames[2]));
    for (int k = 0; k < 3; ++k) {
        camera->onSetCurrentImage(frames[k]);
        // Lets the console thread finish what the camera queued before the log set is stepped;
        // otherwise process() could run ahead of the frame.
        drainConsole();
        logSet->process();
        // One sonar message follows each camera frame, with ping times ending in 600, 601 and 602.
        // The reader must still report 3 video frames, not 6.
        console::TargetImageMessage sonarFrame;
        sonarFrame.frame.setImageSize(8, 8);
        sonarFrame.frame.m_header.m_pingTime = 1714558600.0 + k;
        sonar->publish(sonarFrame.header, console::MsgTargetImage, sizeof sonarFrame);
    }
    EXPECT_TRUE(camera->getStatus().isReceiving());
    set(logSetStandIn, console::kLogSetRecorderNode, console::recorder::StopRecording, std::uint16_t(0));
    set(ecdStandIn, console::kEcdRecorderNode, console::recorder::StopRecording, std::uint16_t(0));
    logSet->process();
    ecd->process();

    const auto dataFiles = filesWithExtension(setFolder, ".dat");
    const auto ecdFiles = filesWithExtension(ecdFolder, ".ecd");
    ASSERT_EQ(dataFiles.size(), 1u);
    ASSERT_EQ(ecdFiles.size(), 1u);
    for (const auto& [kind, path] : {std::pair<std::string, std::string>{"dat", dataFiles[0]}, {"ecd", ecdFiles[0]}}) {
        // Each kind gets its own folder, "dat-frames" or "ecd-frames", so raw files left by one
        // recording cannot satisfy the check of the other.
        const std::string out = folder.filePath(QString::fromStdString(kind + "-frames")).toStdString();
        const auto stored = readWithPython(kind, path, out);
        ASSERT_EQ(stored.size(), frames.size()) << kind;
        for (size_t k = 0; k < frames.size(); ++k) {
            if (kind == "dat") {
                EXPECT_EQ(stored[k].get<int>("node"), 150) << k;
                EXPECT_EQ(stored[k].get<int>("device"), 1) << k;
            }
            const cv::Mat& f = frames[k];
            // Copying in one run needs a matrix without gaps between rows, which clone()
            // guarantees. A 640 x 480 frame with 3 bytes a pixel would give 921600 bytes.
            const std::vector<uint8_t> pixels(f.data, f.data + f.total() * f.elemSize());
            EXPECT_EQ(readFile(out + "/" + std::to_string(k) + ".raw"), pixels) << kind << " " << k;
        }
    }

    // The replay: message 14 from the recorder, through the GUI's recorder
    // node, the logger controller and the device controller, to the camera.
    removeNode(logSetStandIn);
    auto logger = std::make_shared<LoggerController>();
    connectReplayToDevices(*logger, *controller, [] { return true; });
    const ClientNodePtr logSetNode = std::make_shared<HalvornLoggerNode>(logger);
    addNode(console::kLogSetRecorderNode, logSetNode);
    std::vector<cv::Mat> shown;
    // Without a context object the lambda runs in whichever thread emits the signal. The vector
    // has no lock, so the camera has to emit from the test's thread.
    QObject::connect(camera.get(), &DeviceCamera::setImage, [&](const cv::Mat& image) { shown.push_back(image); });
    // The program's choice to keep the project's devices for a replay.
    controller->setKeepDevicesForPlaybackSource([] { return true; });
    // Comes after the keep-devices choice, so that the choice is in place when the mode changes:
    // the test listens to the camera added earlier, not to a new one.
    controller->OnReplayModeChanged(true);
    // A copy that is not const, since set() casts const away before handing the object over.
    std::vector<std::string> replay = dataFiles;
    set(logSetNode, console::kLogSetRecorderNode, console::recorder::ReplayFiles, replay);
    // Each poll moves the manual clock by 250 ms and steps the recorder once, so the replay does
    // not wait for real time. The loop ends at three frames or more; the exact count checked
    // afterwards catches a surplus and keeps the indexing in range.
    ASSERT_TRUE(processUntil([&] {
        time.advance(std::chrono::milliseconds(250));
        logSet->process();
        return shown.size() >= frames.size();
    }));
    ASSERT_EQ(shown.size(), frames.size());
    for (size_t k = 0; k < shown.size(); ++k)
        EXPECT_TRUE(samePixels(shown[k], frames[k])) << k;
}

// Sends one record per case and counts what leaves through processCompassRec. The signal is
// delivered directly within the call, so the result can be checked at once. GPS records that pass
// leave through the same signal, as compass records.
TEST(CameraHeadingFilter, ChoosesTheRecordsOfTheHeadingSource)
{
    struct Case {
        const char* what;
        std::string headingSource;
        // Empty stands for a device that sends no name.
        std::string recordSource;
        std::uint32_t flags;
        bool passes;
    };
    // Unnamed records pass only for certain general source names, named ones by comparing names.
    // In the long case "Starboard compass" has 17 characters and the setting goes on after it, yet
    // both begin with the same 16, "Starboard compas", and the record passes.
    const std::vector<Case> cases = {
        {"unnamed compass, source Compass", "Compass", "", 1, true},
        {"unnamed compass, source KA200/500 + AHRS", "KA200/500 + AHRS", "", 1, true},
        {"unnamed compass, another source", "Port Compass", "", 1, false},
        {"named compass, same name", "Heading Sensor", "Heading Sensor", 1, true},
        {"named compass, other name", "Heading Sensor", "Other Sensor", 1, false},
        {"long source, same first 16 characters", "Starboard compass unit 2", "Starboard compass", 1, true},
        {"heading not valid", "Compass", "", 0, false},
        {"no source", "None", "", 1, false},
    };
    DeviceCamera camera(DeviceCatalogue().findType(TypeCamera));
    std::vector<VQF::CompassDataRecord> passed;
    QObject::connect(&camera, &DeviceCamera::processCompassRec,
                     [&](const VQF::CompassDataRecord& record) { passed.push_back(record); });
    for (const Case& c : cases) {
        // One camera serves all cases, so what an earlier case let through must be dropped first.
        passed.clear();
        camera.onSetHeadingSource(c.headingSource);
        VQF::CompassDataRecord record;
        record.heading = 0.0;   // due north is a heading like any other
        record.statusFlags = c.flags;
        // snprintf cuts a name that is too long for the field and still terminates it.
        std::snprintf(record.sourceName, sizeof record.sourceName, "%s", c.recordSource.c_str());
        camera.onSetCompassRecord(record);
        EXPECT_EQ(passed.size(), c.passes ? 1u : 0u) << c.what;
    }

    struct GpsCase {
        const char* what;
        std::string headingSource;
        std::string recordSource;
        std::uint8_t flags;
        bool passes;
    };
    // The heading bit decides, so a valid position alone is not enough. The general source "GPS"
    // takes the unnamed receiver but not one named "Bow GPS", which has to be chosen by its name.
    const std::vector<GpsCase> gpsCases = {
        {"unnamed GPS, source GPS", "GPS", "", VQF::GpsDataRecord::HeadingValid, true},
        {"heading bit clear", "GPS", "", VQF::GpsDataRecord::PositionValid, false},
        {"named GPS", "Bow GPS", "Bow GPS", VQF::GpsDataRecord::HeadingValid, true},
        {"named GPS, source GPS", "GPS", "Bow GPS", VQF::GpsDataRecord::HeadingValid, false},
    };
    for (const GpsCase& c : gpsCases) {
        passed.clear();
        camera.onSetHeadingSource(c.headingSource);
        VQF::GpsDataRecord record;
        // 271.5 is exact in binary, so the equality check below needs no tolerance.
        record.headingDeg = 271.5;
        record.flags = c.flags;
        std::snprintf(record.sourceName, sizeof record.sourceName, "%s", c.recordSource.c_str());
        camera.onSetGPSRecord(record);
        // ASSERT here, unlike the compass loop, because front() on an empty vector is undefined.
        ASSERT_EQ(passed.size(), c.passes ? 1u : 0u) << c.what;
        if (c.passes) {
            const VQF::CompassDataRecord& heading = passed.front();
            EXPECT_EQ(heading.heading, 271.5) << c.what;
            EXPECT_EQ(heading.statusFlags, 1u) << c.what;
        }
    }
}

TEST(CameraSources, ARenamedDeviceRenamesTheSourcesThatNamedIt)
{
    DeviceCamera camera(DeviceCatalogue().findType(TypeCamera));
    camera.onSetHeadingSource("Compass");
    camera.onSetGpsSource("Port - Bow GPS");
    // The new label comes first and the old one second. The stored source "Compass" matches the
    // old label "Port - Compass" without its prefix, and the new name is stored without the prefix
    // too, as "Heading".
    camera.onDeviceLabelChanged(QStringLiteral("Port - Heading"), QStringLiteral("Port - Compass"));
    EXPECT_EQ(camera.settings().headingSource, "Heading");
    // Here the source was set with the full label, prefix included, and it still follows the
    // rename.
    camera.onDeviceLabelChanged(QStringLiteral("Mast GPS"), QStringLiteral("Port - Bow GPS"));
    EXPECT_EQ(camera.settings().gpsSource, "Mast GPS");
    // An empty old label names no device, so the sources stay as they are.
    camera.onDeviceLabelChanged(QStringLiteral("Anything"), QString());
    EXPECT_EQ(camera.settings().gpsSource, "Mast GPS");
}
