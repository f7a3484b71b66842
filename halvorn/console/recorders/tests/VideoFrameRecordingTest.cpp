// Camera frames in both recorders: offered as a camera offers them, written
// while recording, read back from the files by an independent reader
// (video_record_reader.py) and replayed as frame messages; and the stored
// form's checks against damaged and oversized streams.
#include "RecorderTestSupport.h"

#include "FreshController.h"
#include "ManualTime.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/video/VideoFrameCodec.h"
#include "console/recorders/video/VideoFrameMessages.h"

#include "support/Eventually.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using consoletest::TestDevice;
using testsupport::eventually;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kCamera = 150;   // camera 1

struct ReplayedFrame {
    uint32_t deviceId = 0;
    uint32_t recordIndex = 0;
    uint16_t headerDeviceId = 0;
    cv::Mat image;
};

// Keeps the replayed frames one client receives. The callback holds a bare pointer to the
// listener, so the client must be unregistered before the listener goes; CameraFrames does that in
// TearDown().
class FrameListener {
public:
    ClientCallback callback()
    {
        return [this](int32_t, int32_t type, int32_t length, const uint8_t* data) {
            if (type != MsgVideoFrame || !data || length != int32_t(sizeof(ReplayedVideoFrameMessage)))
                return;
            const auto* m = reinterpret_cast<const ReplayedVideoFrameMessage*>(data);
            CommonInterfaceHeader header;
            copyHeader(header, m->header);
            std::lock_guard<std::mutex> lock(m_mutex);
            // The clone gives the listener pixels of its own. A copied cv::Mat would share them
            // with the message, and the decoder fills a matching target in place, so a later frame
            // could overwrite an earlier one.
            m_frames.push_back({m->deviceId, m->recordIndex, header.deviceId, m->image.clone()});
        };
    }
    std::vector<ReplayedFrame> frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    size_t count() const { return frames().size(); }

private:
    mutable std::mutex m_mutex;
    std::vector<ReplayedFrame> m_frames;
};

// The same seed, size and type give the same pixels. The upper bound of 256 is exclusive, so bytes
// range from 0 to 255.
cv::Mat cameraImage(int seed, int rows = 48, int cols = 64, int type = CV_8UC3)
{
    cv::Mat image(rows, cols, type);
    cv::RNG rng(uint64_t(1000 + seed));
    rng.fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

bool samePixels(const cv::Mat& a, const cv::Mat& b)
{
    // Size and type come first because cv::norm raises an error on images that differ in either.
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

std::vector<uint8_t> pixelBytes(const cv::Mat& image)
{
    cv::Mat continuous = image.isContinuous() ? image : image.clone();
    return std::vector<uint8_t>(continuous.data, continuous.data + continuous.total() * continuous.elemSize());
}

std::vector<uint8_t> readFrameBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesWithExtension(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == extension)
            found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

// The independent reader's view of a file: one tree per frame, its pixels in outdir/<n>.raw.
std::vector<boost::property_tree::ptree> readWithPython(const std::string& kind, const std::string& path,
                                                        const std::string& outdir)
{
    const std::string command = "python3 '" HALVORN_VIDEO_RECORD_READER "' " + kind + " '" + path + "' '" + outdir + "'";
    const std::string output = rectest::commandOutput(command);
    std::vector<boost::property_tree::ptree> frames;
    if (output.empty() || output == "[]")
        return frames;
    // The reader prints a bare array; the object around it gives it a name for get_child() to look
    // up.
    std::istringstream in("{\"frames\":" + output + "}");
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    for (const auto& frame : tree.get_child("frames"))
        frames.push_back(frame.second);
    return frames;
}

// Puts both recorders and a sonar test device on one controller, with a client and a listener for
// each recorder. The wall clock given to the .ecd recorder moves only in publishSonarFrame().
class CameraFrames : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        DeviceController& controller = DeviceController::instance();
        logSet = std::dynamic_pointer_cast<HalvornLogger>(controller.nodeTable().at(kLogSetRecorderNode));
        ecd = std::dynamic_pointer_cast<EcdLogger>(controller.nodeTable().at(kEcdRecorderNode));
        ASSERT_TRUE(logSet && ecd);
        logSet->setDescriptionClock([] { return 1714558500.5; });
        ecd->setWallClock([this] { return wallClock; });
        sonar = std::make_shared<TestDevice>(6, 14);
        DevicePtr added = sonar;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        // As the first client of its node, each of these has control, without which setProperty()
        // would be refused.
        ASSERT_EQ(registerClient(kLogSetRecorderNode, fromLogSet.callback(), &logSetClient), 0u);
        ASSERT_EQ(registerClient(kEcdRecorderNode, fromEcd.callback(), &ecdClient), 0u);
    }
    void TearDown() override
    {
        // TearDown() runs even when SetUp() stopped early, hence the null checks. Unregistering
        // has to come before the listeners are destroyed.
        if (logSetClient)
            unregisterClient(logSetClient, kLogSetRecorderNode);
        if (ecdClient)
            unregisterClient(ecdClient, kEcdRecorderNode);
        FreshController::TearDown();
    }

    // What the camera node does with each frame: property 11 to 242, then to 243.
    void offer(const cv::Mat& image)
    {
        // The record lives only for the two calls; a recorder that keeps the frame holds its own
        // reference to the pixels. The status is 0 even when the frame is turned down, so what was
        // kept shows only later, in the files.
        VideoFrameRecord record;
        record.cameraNode = kCamera;
        record.image = image;
        EXPECT_EQ(setProperty(logSetClient, kLogSetRecorderNode, VideoFrame, sizeof record, &record), 0u);
        EXPECT_EQ(setProperty(ecdClient, kEcdRecorderNode, VideoFrame, sizeof record, &record), 0u);
    }
    void publishSonarFrame(uint32_t seed)
    {
        // Frame times follow the seed, one second apart: seed 2 gives 1714558502. The wall clock
        // moves separately, by 0.2 s after each publish.
        TargetImageMessage message;
        message.frame = makeFrame(seed, 40, 30, 1714558500.0 + seed);
        sonar->publish(message.header, MsgTargetImage, sizeof message);
        wallClock += 0.2;
    }
    template <typename Done>
    bool pump(ReplayingRecorder& recorder, Done done)
    {
        // Each attempt moves the manual time on before process() runs, so the recorder sees a
        // later time on every pass.
        return eventually([&] {
            time.advance(std::chrono::milliseconds(250));
            recorder.process();
            return done();
        });
    }

    consoletest::ManualTime time;
    double wallClock = 1714558500.0;
    std::shared_ptr<HalvornLogger> logSet;
    std::shared_ptr<EcdLogger> ecd;
    std::shared_ptr<TestDevice> sonar;
    IClient* logSetClient = nullptr;
    IClient* ecdClient = nullptr;
    FrameListener fromLogSet, fromEcd;
};

} // namespace

// Follows camera images through both recorders to the files, the independent reader and the
// replay. The log set writes its pending frame in process(), the .ecd recorder when a sonar frame
// arrives, so each has its own list of expected frames.
TEST_F(CameraFrames, RecordedFramesReadBackByAnIndependentReaderAndReplayedAsFrameMessages)
{
    ScratchFolder folder;
    const std::string setFolder = folder.path("set"), ecdFolder = folder.path("ecd") + "/";
    fs::create_directories(setFolder);
    fs::create_directories(ecdFolder);

    // Not recording yet: the log set takes nothing; the .ecd recorder keeps
    // the first frame for its first sonar frame.
    const cv::Mat early = cameraImage(99);
    VideoFrameRecord earlyRecord;
    earlyRecord.cameraNode = kCamera;
    earlyRecord.image = early;
    ASSERT_EQ(setProperty(logSetClient, kLogSetRecorderNode, VideoFrame, sizeof earlyRecord, &earlyRecord), 0u);
    ASSERT_EQ(setProperty(ecdClient, kEcdRecorderNode, VideoFrame, sizeof earlyRecord, &earlyRecord), 0u);

    // The two start requests take different blocks: the log set a property tree object passed by
    // address, the .ecd recorder a 16-bit number.
    boost::property_tree::ptree settings;
    settings.put("record_node", 0);
    ASSERT_EQ(setProperty(logSetClient, kLogSetRecorderNode, DataFolder, uint32_t(setFolder.size()), setFolder.data()), 0u);
    ASSERT_EQ(setProperty(logSetClient, kLogSetRecorderNode, StartRecording, sizeof settings, &settings), 0u);
    ASSERT_EQ(setProperty(ecdClient, kEcdRecorderNode, DataFolder, uint32_t(ecdFolder.size()), ecdFolder.data()), 0u);
    const uint16_t everyNode = 0;
    ASSERT_EQ(setProperty(ecdClient, kEcdRecorderNode, StartRecording, sizeof everyNode, &everyNode), 0u);
    logSet->process();
    ecd->process();
    ASSERT_EQ(logSet->state(), Recording);
    ASSERT_EQ(ecd->state(), Recording);
    logSet->process();   // nothing pending: the early frame was refused

    std::vector<cv::Mat> frames;
    // With k = 0 the .ecd recorder still holds the early frame, so it refuses image 0 as well as
    // image 50, and sonar frame 0 sends the early one to the file. With k = 1 its slot is free:
    // image 1 is kept, 51 refused, and sonar frame 1 writes image 1. The log set empties its slot
    // in process() every round and so stores images 0 to 3.
    for (int k = 0; k < 4; ++k) {
        frames.push_back(cameraImage(k));
        offer(frames.back());
        offer(cameraImage(50 + k));   // a frame pending: both refuse this one
        logSet->process();
        publishSonarFrame(uint32_t(k));
    }
    const uint16_t stop = 0;
    ASSERT_EQ(setProperty(logSetClient, kLogSetRecorderNode, StopRecording, sizeof stop, &stop), 0u);
    ASSERT_EQ(setProperty(ecdClient, kEcdRecorderNode, StopRecording, sizeof stop, &stop), 0u);
    logSet->process();
    ecd->process();
    ASSERT_EQ(logSet->state(), Idle);
    ASSERT_EQ(ecd->state(), Idle);

    const auto dataFiles = filesWithExtension(setFolder, ".dat");
    const auto ecdFiles = filesWithExtension(ecdFolder, ".ecd");
    ASSERT_EQ(dataFiles.size(), 1u);
    ASSERT_EQ(ecdFiles.size(), 1u);

    // The log set holds the four frames, stamped with the camera's node and device ID.
    const auto stored = readWithPython("dat", dataFiles[0], folder.path("dat-frames"));
    ASSERT_EQ(stored.size(), frames.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(stored[k].get<int>("cols"), 64);
        EXPECT_EQ(stored[k].get<int>("rows"), 48);
        EXPECT_EQ(stored[k].get<int>("elem"), 3);
        EXPECT_EQ(stored[k].get<int>("type"), CV_8UC3);
        EXPECT_EQ(stored[k].get<int>("node"), int(kCamera));
        EXPECT_EQ(stored[k].get<int>("device"), 1);
        EXPECT_EQ(stored[k].get<int>("level_word"), -1);
        EXPECT_GT(stored[k].get<double>("time"), 1.6e9);
        // Comparing what the reader wrote leaves out the program's own decoder, so a mistake
        // shared by encoder and decoder would still show.
        EXPECT_EQ(readFrameBytes(folder.path("dat-frames/" + std::to_string(k) + ".raw")), pixelBytes(frames[k])) << k;
    }
    // The .ecd file holds the early frame, then one frame before each later sonar frame, with that frame's time.
    const std::vector<cv::Mat> ecdExpected = {early, frames[1], frames[2], frames[3]};
    const auto inEcd = readWithPython("ecd", ecdFiles[0], folder.path("ecd-frames"));
    ASSERT_EQ(inEcd.size(), ecdExpected.size());
    for (size_t k = 0; k < ecdExpected.size(); ++k) {
        EXPECT_EQ(inEcd[k].get<int>("type"), CV_8UC3);
        EXPECT_EQ(inEcd[k].get<int>("port"), 0);
        EXPECT_EQ(inEcd[k].get<int>("device_number"), 0);
        // The stamp is the time of the sonar frame before. Image 2, at k = 2, is written when
        // sonar frame 2 arrives but carries sonar frame 1's time, 1714558501; the early frame has
        // no sonar frame before it and carries 0.
        EXPECT_EQ(inEcd[k].get<double>("time"), k == 0 ? 0.0 : 1714558500.0 + double(k - 1)) << k;
        EXPECT_EQ(readFrameBytes(folder.path("ecd-frames/" + std::to_string(k) + ".raw")), pixelBytes(ecdExpected[k])) << k;
    }

    // Replayed: message 14 with the camera's device ID and the recorded pixels.
    std::vector<std::string> replay = dataFiles;
    // The block is the vector object itself, so its size is that of the object and not of the file
    // names.
    ASSERT_EQ(setProperty(logSetClient, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    ASSERT_TRUE(pump(*logSet, [&] { return fromLogSet.count() >= frames.size(); }));
    const auto fromSet = fromLogSet.frames();
    ASSERT_EQ(fromSet.size(), frames.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(fromSet[k].deviceId, 1u);
        EXPECT_EQ(fromSet[k].recordIndex, k);
        EXPECT_TRUE(samePixels(fromSet[k].image, frames[k])) << k;
    }
    std::vector<std::string> ecdReplay = ecdFiles;
    ASSERT_EQ(setProperty(ecdClient, kEcdRecorderNode, ReplayFiles, sizeof ecdReplay, &ecdReplay), 0u);
    ASSERT_TRUE(pump(*ecd, [&] { return fromEcd.count() >= ecdExpected.size(); }));
    const auto fromFile = fromEcd.frames();
    ASSERT_EQ(fromFile.size(), ecdExpected.size());
    for (size_t k = 0; k < ecdExpected.size(); ++k) {
        EXPECT_EQ(fromFile[k].deviceId, 1u);
        EXPECT_EQ(fromFile[k].headerDeviceId, 1u);
        EXPECT_TRUE(samePixels(fromFile[k].image, ecdExpected[k])) << k;
    }
}

// The block is a C++ object with a cv::Mat inside, so it can be read only at its exact size. One
// byte short, and a null pointer with the right size, both give kWrongSize.
TEST_F(CameraFrames, AFrameBlockOfAnotherSizeIsRefused)
{
    VideoFrameRecord record;
    record.image = cameraImage(1);
    for (uint16_t node : {kLogSetRecorderNode, kEcdRecorderNode}) {
        IClient* client = node == kLogSetRecorderNode ? logSetClient : ecdClient;
        EXPECT_EQ(setProperty(client, node, VideoFrame, sizeof record - 1, &record), kWrongSize) << node;
        EXPECT_EQ(setProperty(client, node, VideoFrame, sizeof record, nullptr), kWrongSize) << node;
    }
}

namespace {

// Little-endian whatever the host, as the codec reads them: 3841, or 0x0F01, becomes 01 0F 00 00.
std::vector<uint8_t> words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

// Goes straight to zlib, past compressVideoFrame(), so that tests can build valid zlib streams
// with contents the encoder would not produce. compress() replaces the upper bound in size with
// the real length.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

// The count is independent of the fields, so a stream can hold more or fewer pixel bytes than it
// states.
std::vector<uint8_t> withPixels(std::vector<uint8_t> fields, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        fields.push_back(uint8_t(i * 13));
    return fields;
}

} // namespace

TEST(VideoFrameCodec, FramesOfEveryKindComeBackAsTheyWere)
{
    // The view taken from this has 20 rows of 90 bytes, which start 240 bytes apart in the larger
    // image. It comes back right only if the encoder leaves out the 150 bytes between them.
    cv::Mat wide = cameraImage(7, 40, 80);
    const std::vector<std::pair<const char*, cv::Mat>> cases = {
        {"colour", cameraImage(1)},
        {"grey, whose type is 0", cameraImage(2, 31, 17, CV_8UC1)},
        {"with alpha", cameraImage(3, 10, 12, CV_8UC4)},
        {"16-bit", cameraImage(4, 9, 7, CV_16UC1)},
        {"a view into a larger image", wide(cv::Rect(5, 3, 30, 20))},
    };
    for (const auto& c : cases) {
        const auto stream = compressVideoFrame(c.second, 6);
        ASSERT_FALSE(stream.empty()) << c.first;
        cv::Mat back;
        ASSERT_TRUE(decompressVideoFrame(stream.data(), stream.size(), back)) << c.first;
        EXPECT_TRUE(samePixels(back, c.second)) << c.first;
        // A target of the same size and type is filled in place.
        const uint8_t* pixels = back.data;
        // The first decode left a continuous image of the right size and type, so the second must
        // not allocate and the data pointer stays the same.
        ASSERT_TRUE(decompressVideoFrame(stream.data(), stream.size(), back)) << c.first;
        EXPECT_EQ(back.data, pixels) << c.first;
    }
    // The older form with a 64-bit element size.
    const auto older = deflated(withPixels(words({3, 2, 3, 0, 16, 0}), 18));
    // The fourth word is 0, the high half of the element size, and the length is 24 + 18 = 42
    // bytes. Together these make the decoder take the longer form and read type 16 from the fifth
    // word.
    cv::Mat back;
    ASSERT_TRUE(decompressVideoFrame(older.data(), older.size(), back));
    EXPECT_EQ(back.type(), CV_8UC3);
    EXPECT_EQ(back.cols, 3);
    // Row 1, column 2, channel 2 is byte 1 * 9 + 2 * 3 + 2 = 17, the last of the 18, so pixels
    // read from a wrong offset would show here.
    EXPECT_EQ(back.at<cv::Vec3b>(1, 2)[2], uint8_t(17 * 13));
}

TEST(VideoFrameCodec, DamagedAndOversizedStreamsAreRefusedAndLeaveTheTargetAlone)
{
    const auto good = compressVideoFrame(cameraImage(5, 16, 16), -1);
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
    };
    // The cases fail at different steps. 16 x 16 x 3 is 768 pixel bytes; 767 and 769 both inflate
    // to the end and are refused on the total length. In the 4 x 4 case 32 bytes match an element
    // size of 2, but type 16 has 3-byte elements. 3841 x 2160 x 4 is 33186240 bytes, 8640 over the
    // limit, and is refused on the fields alone, before room for the pixels is made, so 64 bytes
    // are enough.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"not zlib", words({16, 16, 3, 16})},
        {"fewer pixels than stated", deflated(withPixels(words({16, 16, 3, 16}), 16 * 16 * 3 - 1))},
        {"more pixels than stated", deflated(withPixels(words({16, 16, 3, 16}), 16 * 16 * 3 + 1))},
        {"element size against the type", deflated(withPixels(words({4, 4, 2, 16}), 32))},
        {"an unknown depth", deflated(withPixels(words({4, 4, 1, 7 + 8}), 16))},
        {"larger than 3840 x 2160 x 4", deflated(withPixels(words({3841, 2160, 4, 24}), 64))},
        {"no rows", deflated(words({16, 0, 3, 16}))},
    };
    for (const auto& c : cases) {
        // The target starts with pixels so that a write or a new allocation would show. The copy
        // has to be a clone, since a plain one would share the pixels and change with them.
        cv::Mat target = cameraImage(9, 4, 4);
        const cv::Mat before = target.clone();
        EXPECT_FALSE(decompressVideoFrame(c.stream.data(), c.stream.size(), target)) << c.what;
        EXPECT_TRUE(samePixels(target, before)) << c.what;
    }
    // A frame beyond the limit is not stored at all.
    EXPECT_TRUE(compressVideoFrame(cv::Mat(2161, 3840, CV_8UC4, cv::Scalar::all(0))).empty());
    EXPECT_TRUE(compressVideoFrame(cv::Mat()).empty());
}
