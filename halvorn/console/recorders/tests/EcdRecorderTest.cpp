// The .ecd recorder on the bus: recording through the router into rolled-over
// files, replay as bus messages with frame numbers and progress, damaged
// files, the replay controls and the properties' status words.
#include "RecorderTestSupport.h"

#include "FreshController.h"
#include "ManualTime.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/RecorderControl.h"

#include "ECDLogData/EcdInputFile.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using consoletest::TestDevice;
using testsupport::eventually;
namespace fs = std::filesystem;

namespace {

// Sets the recorder, taken from its node, beside a test sensor, with a client at each: `replayed`
// hears what the recorder sends, `live` what the sensor publishes. The tests call process()
// themselves and move both clocks by hand, `time` for the pace of a replay and `wallClock` for the
// time of day a recording is given, so frames come due at exact moments.
class EcdRecorder : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        DeviceController& controller = DeviceController::instance();
        recorder = std::dynamic_pointer_cast<EcdLogger>(controller.nodeTable().at(kEcdRecorderNode));
        // The cast gives null when the node holds another kind of device. A failed ASSERT here
        // ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(recorder);
        recorder->setSensorRecordMapping(std::make_shared<TestAltitudeMapping>());
        recorder->setSonarImageInput(std::make_shared<TestImageInput>());
        // The lambda reads the member at each call, so a test moves the recorder's time of day
        // just by adding to `wallClock`.
        recorder->setWallClock([this] { return wallClock; });
        sensor = std::make_shared<TestDevice>(5, 14);
        DevicePtr added = sensor;
        ASSERT_TRUE(CommonDevice::addToNodeTable(added));
        sensorNode = controller.nodeTable().indexOf(sensor.get());
        ASSERT_EQ(registerClient(kEcdRecorderNode, replayed.callback(), &client), 0u);
        ASSERT_EQ(registerClient(sensorNode, live.callback(), &liveClient), 0u);
    }
    void TearDown() override
    {
        // Either client is still null when SetUp ended early, so only what was registered is taken
        // back. This goes before the base's TearDown, while the nodes are still as SetUp left
        // them.
        if (liveClient)
            unregisterClient(liveClient, sensorNode);
        if (client)
            unregisterClient(client, kEcdRecorderNode);
        FreshController::TearDown();
    }

    // The size sent is that of T, so the type written at the call matters: uint8_t(1) sends one
    // byte, a plain 1 would send four. For a list of files it is the vector object itself that is
    // passed by address, not the text of the names.
    template <typename T>
    uint32_t set(uint32_t id, const T& value) { return setProperty(client, kEcdRecorderNode, id, sizeof value, &value); }

    void publishFrame(const CTgtImg& frame)
    {
        TargetImageMessage message;
        message.frame = frame;
        sensor->publish(message.header, MsgTargetImage, sizeof message);
    }
    // The message holds only the address of `reading`, a local, so the record can be read through
    // it no longer than publish runs.
    void publishAltitude(float altitude)
    {
        TestAltitude reading { altitude };
        SensorDataMessage message;
        message.kind = kAltitudeKind;
        message.payloadLength = sizeof reading;
        message.record = &reading;
        sensor->publish(message.header, MsgV4Data, sizeof message);
    }
    // Runs the recorder's passes, the back end's clock moving by `step` each, until `done` holds.
    template <typename Done>
    bool pump(Done done, std::chrono::milliseconds step = std::chrono::milliseconds(250))
    {
        // Each try moves the clock, runs one pass and only then asks `done`, so no pass goes
        // unchecked and the clock stands still once the condition holds. A test can then count
        // milliseconds from the frame it waited for.
        return eventually([&] {
            time.advance(step);
            recorder->process();
            return done();
        });
    }
    // Files in the order the recorder reported opening them.
    std::vector<std::string> recordedFiles() const
    {
        std::vector<std::string> files;
        // Status messages can name a file that an earlier one has named. Each name is taken at its
        // first place only, which keeps the order of opening.
        for (const Seen& s : replayed.ofType(MsgRecordingStatus))
            if (std::find(files.begin(), files.end(), s.text) == files.end())
                files.push_back(s.text);
        return files;
    }
    // Makes one whole recording from start to stop, a reading after each frame unless `altitudes`
    // is false. The list returned holds every file reported since the test began, so after a
    // second recording it names the files of both.
    std::vector<std::string> record(const std::vector<CTgtImg>& frames, const std::string& folder, uint32_t maxMiB,
                                    bool altitudes = true)
    {
        EXPECT_EQ(setProperty(client, kEcdRecorderNode, DataFolder, uint32_t(folder.size()), folder.data()), 0u);
        EXPECT_EQ(set(MaxFileSizeOrApplication, maxMiB), 0u);
        EXPECT_EQ(set(StartRecording, uint16_t(0)), 0u);
        // Setting StartRecording only leaves a request; the pass carries it out. The frames are
        // published after it, when the state has become Recording. The stop below needs its own
        // pass in the same way.
        recorder->process();
        EXPECT_EQ(recorder->state(), Recording);
        for (size_t k = 0; k < frames.size(); ++k) {
            publishFrame(frames[k]);
            // Reading k is k + 0.5, a value a float holds exactly. Cutting off the fraction gives
            // back the number of the frame it followed: 3.5 belongs after frame 3.
            if (altitudes)
                publishAltitude(float(k) + 0.5f);
            wallClock += 0.2;
        }
        EXPECT_EQ(set(StopRecording, uint16_t(0)), 0u);
        recorder->process();
        EXPECT_EQ(recorder->state(), Idle);
        return recordedFiles();
    }

    consoletest::ManualTime time;
    double wallClock = 1714558500.0;
    std::shared_ptr<EcdLogger> recorder;
    std::shared_ptr<TestDevice> sensor;
    uint16_t sensorNode = kNoNode;
    // Both stay null until registerClient fills them in, which TearDown relies on.
    IClient* client = nullptr;
    IClient* liveClient = nullptr;
    RecorderListener replayed;
    RecorderListener live;
};

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// vector, not an error, so the caller has to check the size.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// What the file held before is dropped, so a shorter content leaves no old bytes behind it. The
// stream is a temporary and closes at the end of the statement, so the bytes are in the file
// before anyone is told to open it.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

} // namespace

TEST_F(EcdRecorder, FramesAndSensorReadingsComeBackFromRolledOverFilesAsBusMessages)
{
    ScratchFolder folder;
    // About 246 kB a frame: four frames to a 1 MiB file.
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 10; ++k)
        frames.push_back(makeFrame(k, 600, 400));
    const auto files = record(frames, folder.path() + "/", 1);
    // Ten frames at four to a file make files of 4, 4 and 2 frames.
    ASSERT_EQ(files.size(), 3u);
    for (const auto& f : files)
        EXPECT_EQ(fs::path(f).extension(), ".ecd") << f;

    const auto liveAltitudes = live.ofType(MsgV4Data);
    ASSERT_EQ(liveAltitudes.size(), frames.size());
    ASSERT_EQ(set(ReplayFiles, files), 0u);

    // The wait takes "at least" and the size is then compared exactly, so a frame shown twice
    // fails the test instead of holding up the wait.
    ASSERT_TRUE(pump([&] { return replayed.count(MsgReplayedEcdFrame) >= frames.size(); }));
    const auto shown = replayed.ofType(MsgReplayedEcdFrame);
    ASSERT_EQ(shown.size(), frames.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        // Frame numbers run on through the list of files: the first frame of the second file is
        // number 4, not 0 again.
        EXPECT_EQ(shown[k].number, k);
        expectSameFrame(shown[k].frame, frames[k], "frame " + std::to_string(k));
    }
    // The replay entered the first, second and third file.
    std::vector<uint32_t> fileIndexes;
    for (const Seen& s : replayed.ofType(MsgReplayFileIndex))
        fileIndexes.push_back(s.number);
    EXPECT_EQ(fileIndexes, (std::vector<uint32_t>{0, 1, 2}));
    // Loading progress ends with every frame of the three files.
    const auto lists = replayed.ofType(MsgReplayFileList);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back().total, frames.size());
    EXPECT_EQ(lists.back().progress, 100u);
    EXPECT_EQ(lists.back().files, 3u);
    // The total grows as the files are read in, and a later message must not take back frames
    // already told.
    for (size_t i = 1; i < lists.size(); ++i)
        EXPECT_GE(lists[i].total, lists[i - 1].total);

    // Each reading is kept for the frame after it and replayed with that frame,
    // also across the rollovers after frames 3 and 7; only the reading after
    // the last frame has no frame to go with.
    std::vector<float> expected;
    // Ten frames give nine readings, 0.5 to 8.5. The reading 9.5 came after the last frame and is
    // left out here.
    for (size_t k = 0; k + 1 < frames.size(); ++k)
        expected.push_back(float(k) + 0.5f);
    std::vector<float> got;
    for (const Seen& s : replayed.ofType(MsgV4Data)) {
        got.push_back(s.altitude);
        EXPECT_EQ(+s.header.deviceClass, 99);
        EXPECT_EQ(+s.header.deviceId, 5);   // device number and port of the sensor's id 5
        // Cutting 3.5 to 3 finds the live message the reading was first sent in. Its time must
        // come back exactly, with no rounding on the way through the file.
        const auto k = size_t(s.altitude);
        const double recordedTime = liveAltitudes[k].header.time, replayedTime = s.header.time;
        EXPECT_EQ(replayedTime, recordedTime) << k;
    }
    EXPECT_EQ(got, expected);
}

TEST_F(EcdRecorder, DamagedFilesGiveTheirCompleteFramesAndSayWhatIsWrong)
{
    ScratchFolder folder;
    // Frames of one size, so that the places to damage are known.
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 3; ++k) {
        frames.push_back(makeFrame(k));
        // With the same pixels in every frame, each takes the same number of bytes in the file,
        // and the start and end of a frame can be worked out.
        frames.back().m_pixels = frames.front().m_pixels;
    }
    const auto files = record(frames, folder.path() + "/", 100, false);
    ASSERT_EQ(files.size(), 1u);
    const std::vector<uint8_t> whole = readFile(files[0]);
    // Were the rest not divisible by three, `frameBytes` would not be a frame's length and the
    // cuts below would fall elsewhere than their names say.
    ASSERT_EQ((whole.size() - 28) % 3, 0u);
    const size_t frameBytes = (whole.size() - 28) / 3;   // header 26, closing tag 2

    // `framesLeft` counts the frames that must still be shown, taken from the start of the file. A
    // null `error` means that no error message may come at all.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        size_t framesLeft;
        const char* error;
    };
    // The frames start at 26, 26 + frameBytes and 26 + 2 * frameBytes. The first case keeps two
    // frames and half of the third. In the third case, 26 + 2 * frameBytes - 1 is the last byte of
    // the second frame, so only the first is left, although the third is whole. A size of 20 ends
    // inside the 26-byte header.
    const Case cases[] = {
        {"a frame cut short", [&](std::vector<uint8_t>& b) { b.resize(26 + 2 * frameBytes + frameBytes / 2); }, 2,
         "Incomplete data read from corrupt file"},
        // The last frame is complete, but without the closing tag the reader cannot tell.
        {"no closing tag", [](std::vector<uint8_t>& b) { b.resize(b.size() - 2); }, 2,
         "Incomplete data read from corrupt file"},
        {"a bad end tag in the second frame", [&](std::vector<uint8_t>& b) { b[26 + 2 * frameBytes - 1] ^= 0xFF; }, 1,
         "Incomplete data read from corrupt file"},
        {"a file smaller than its header", [](std::vector<uint8_t>& b) { b.resize(20); }, 0, "No data in the file."},
        {"an undamaged file", [](std::vector<uint8_t>&) {}, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = whole;
        c.damage(bytes);
        const std::string path = folder.path(std::string("damaged.ecd"));
        writeFile(path, bytes);
        // The listener keeps the messages of the earlier cases, so frames and errors of this one
        // are counted from here.
        const size_t before = replayed.count(MsgReplayedEcdFrame);
        const size_t errorsBefore = replayed.count(MsgRecorderError);
        ASSERT_EQ(set(ReplayFiles, std::vector<std::string>{path}), 0u);
        // Wait until the file list has told its last word on the file.
        ASSERT_TRUE(pump([&] {
            auto lists = replayed.ofType(MsgReplayFileList);
            // A damaged file has had its say once a new error arrives, which also covers the case
            // with no frame to wait for. The undamaged one brings no error, so there the progress
            // of 100 counts instead.
            bool told = c.error ? replayed.count(MsgRecorderError) > errorsBefore
                                : !lists.empty() && lists.back().progress == 100;
            return told && replayed.count(MsgReplayedEcdFrame) >= before + c.framesLeft;
        }));
        // A few more steps show nothing beyond the complete frames.
        for (int i = 0; i < 5; ++i) {
            time.advance(std::chrono::milliseconds(250));
            recorder->process();
        }
        auto shown = replayed.ofType(MsgReplayedEcdFrame);
        ASSERT_EQ(shown.size(), before + c.framesLeft);
        for (size_t k = 0; k < c.framesLeft; ++k)
            expectSameFrame(shown[before + k].frame, frames[k], "frame " + std::to_string(k));
        auto errors = replayed.ofType(MsgRecorderError);
        if (c.error) {
            ASSERT_GT(errors.size(), errorsBefore);
            // Only the reason and the path are looked for, each anywhere in the text, so the
            // wording around them is left open.
            EXPECT_NE(errors.back().text.find(c.error), std::string::npos) << errors.back().text;
            EXPECT_NE(errors.back().text.find(path), std::string::npos) << errors.back().text;
        } else {
            EXPECT_EQ(errors.size(), errorsBefore);
        }
        // The next case writes its bytes to the same path, so the replay is closed first, and the
        // pass after it carries that out.
        ASSERT_EQ(set(CloseReplay, uint8_t(0)), 0u);
        recorder->process();
    }
}

TEST_F(EcdRecorder, ReplayFollowsSpeedRepeatPauseAndSeek)
{
    ScratchFolder folder;
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 4; ++k)
        frames.push_back(makeFrame(k, 20, 10, 1700000000.0 + 0.1 * k));   // 100 ms apart
    const auto files = record(frames, folder.path() + "/", 100, false);
    uint8_t none = 0;
    // Read back, CloseReplay tells whether a replay is open: 1 when there is none, 0 while there
    // is one.
    EXPECT_EQ(getProperty(client, kEcdRecorderNode, CloseReplay, 1, &none), 0u);
    EXPECT_EQ(none, 1);
    ASSERT_EQ(set(ReplayFiles, files), 0u);
    // Steps of 1 ms stop the clock right at the pass that shows frame 0, with frame 1 still its
    // whole 100 ms away.
    ASSERT_TRUE(pump([&] { return replayed.count(MsgReplayedEcdFrame) == 1; }, std::chrono::milliseconds(1)));
    EXPECT_EQ(getProperty(client, kEcdRecorderNode, CloseReplay, 1, &none), 0u);
    EXPECT_EQ(none, 0);

    // Speed 2 with 100 ms between frames: the next frame after 50 ms, not before.
    ASSERT_EQ(set(Speed, 2.0), 0u);
    auto stepBy = [&](int ms) {
        time.advance(std::chrono::milliseconds(ms));
        recorder->process();
        return replayed.count(MsgReplayedEcdFrame);
    };
    // This pass moves no time, so the clock still stands where frame 0 was shown. Of the 100 / 2 =
    // 50 ms to the next frame, 49 are one too few and the last one makes it due.
    stepBy(0);
    EXPECT_EQ(stepBy(49), 1u);
    EXPECT_EQ(stepBy(1), 2u);
    // Speed 0 holds the replay.
    ASSERT_EQ(set(Speed, 0.0), 0u);
    // Fifty gaps of 100 ms go by without a frame.
    EXPECT_EQ(stepBy(5000), 2u);
    ASSERT_EQ(set(Speed, 1.0), 0u);
    EXPECT_EQ(stepBy(100), 3u);
    EXPECT_EQ(stepBy(100), 4u);
    // At the end without repeat the replay rests; with repeat it goes on at frame 0.
    EXPECT_EQ(stepBy(100), 4u);
    ASSERT_EQ(set(Repeat, uint8_t(1)), 0u);
    EXPECT_EQ(stepBy(100), 5u);
    EXPECT_EQ(stepBy(100), 6u);
    auto shown = replayed.ofType(MsgReplayedEcdFrame);
    std::vector<uint32_t> numbers;
    for (const Seen& s : shown)
        numbers.push_back(s.number);
    // Frames 0 to 3 are one run through the file; the second 0 and 1 come from the two steps after
    // Repeat was set.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{0, 1, 2, 3, 0, 1}));

    // Paused, a chosen frame is shown once; the replay then waits.
    ASSERT_EQ(set(Paused, uint8_t(1)), 0u);
    ASSERT_EQ(set(SeekRecord, uint32_t(3)), 0u);
    // One pass shows frame 3 in spite of the pause, and the 1000 ms after it bring no other.
    EXPECT_EQ(stepBy(100), 7u);
    EXPECT_EQ(replayed.ofType(MsgReplayedEcdFrame).back().number, 3u);
    EXPECT_EQ(stepBy(1000), 7u);
    uint32_t current = 0;
    EXPECT_EQ(getProperty(client, kEcdRecorderNode, SeekRecord, sizeof current, &current), 0u);
    EXPECT_EQ(current, 3u);
    // With four frames in one file the last valid numbers are 3 and 0. A number beyond them is
    // refused at once by the set itself, without waiting for a pass.
    EXPECT_EQ(set(SeekRecord, uint32_t(4)), kIndexOutOfRange);
    EXPECT_EQ(set(SeekFile, uint32_t(1)), kIndexOutOfRange);

    // Closing ends the replay, and nothing reopens it by itself.
    ASSERT_EQ(set(CloseReplay, uint8_t(0)), 0u);
    EXPECT_EQ(stepBy(100), 7u);
    EXPECT_EQ(stepBy(100), 7u);
    EXPECT_EQ(recorder->state(), Idle);
    EXPECT_EQ(getProperty(client, kEcdRecorderNode, CloseReplay, 1, &none), 0u);
    EXPECT_EQ(none, 1);
}

// The replay's files stay listed while it is open: once a recording made
// meanwhile stops, the replay opens again at its first frame.
TEST_F(EcdRecorder, AReplayOpensAgainAtItsFirstFrameAfterARecordingStops)
{
    ScratchFolder folder;
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 3; ++k)
        frames.push_back(makeFrame(k, 20, 10, 1700000000.0 + 0.1 * k));
    const auto files = record(frames, folder.path() + "/", 100, false);
    ASSERT_EQ(set(ReplayFiles, files), 0u);
    ASSERT_TRUE(pump([&] { return replayed.count(MsgReplayedEcdFrame) == 2; }, std::chrono::milliseconds(100)));
    EXPECT_EQ(replayed.ofType(MsgReplayedEcdFrame).back().number, 1u);

    // A recording without frames is enough, since it is the start and the stop that interrupt the
    // replay. It gets a folder of its own, away from the file being replayed.
    record({}, folder.path() + "/again/", 100, false);
    const size_t before = replayed.count(MsgReplayedEcdFrame);
    ASSERT_TRUE(pump([&] { return replayed.count(MsgReplayedEcdFrame) > before; }, std::chrono::milliseconds(1)));
    // Frame 1 was the last one shown, so a replay that merely went on would give 2 here. The 0
    // shows that it was opened anew.
    EXPECT_EQ(replayed.ofType(MsgReplayedEcdFrame)[before].number, 0u);
    uint8_t none = 1;
    EXPECT_EQ(getProperty(client, kEcdRecorderNode, CloseReplay, 1, &none), 0u);
    EXPECT_EQ(none, 0) << "a replay is open";
}

// A long recording split into many small files is replayed whole: a list of
// 300 files gives 300 frames, and the last file can be sought and shown.
TEST_F(EcdRecorder, AListOfManyFilesIsReplayedToItsLastFile)
{
    ScratchFolder folder;
    // More files than one byte can count: a number cut to 8 bits would turn 300 into 44.
    constexpr uint32_t kFiles = 300;
    std::vector<std::string> files;
    for (uint32_t k = 0; k < kFiles; ++k) {
        files.push_back(folder.path("part_" + std::to_string(k) + ".ecd"));
        // The writer lives for one turn of the loop, so every file is finished with before the
        // list is handed to the replay. Each holds a single frame, which makes the frame number
        // equal to the file's index.
        ecd::EcdOutputFile writer(files.back(), {}, false, 100, [] { return 1700000000.0; });
        ASSERT_TRUE(writer.writeSonarFrame(makeFrame(k, 8, 4, 1700000000.0 + 0.1 * k)));
    }
    ASSERT_EQ(set(ReplayFiles, files), 0u);
    ASSERT_TRUE(pump([&] {
        const auto lists = replayed.ofType(MsgReplayFileList);
        return !lists.empty() && lists.back().progress == 100;
    }));
    const auto lists = replayed.ofType(MsgReplayFileList);
    EXPECT_EQ(lists.back().total, kFiles);
    EXPECT_EQ(lists.back().files, kFiles);
    ASSERT_EQ(lists.back().names.size(), size_t(kFiles));
    EXPECT_EQ(lists.back().names.back(), files.back());

    ASSERT_EQ(set(Paused, uint8_t(1)), 0u);
    // The last file has index 299, and its only frame is number 299 of the whole list. Paused, the
    // replay stays on that frame after showing it.
    ASSERT_EQ(set(SeekFile, kFiles - 1), 0u);
    ASSERT_TRUE(pump([&] {
        const auto shown = replayed.ofType(MsgReplayedEcdFrame);
        return !shown.empty() && shown.back().number == kFiles - 1;
    }));
    // The same expression made the time when the file was written, so the two can be compared
    // exactly.
    EXPECT_EQ(replayed.ofType(MsgReplayedEcdFrame).back().frame.m_header.m_pingTime, 1700000000.0 + 0.1 * (kFiles - 1));
    EXPECT_EQ(replayed.ofType(MsgReplayFileIndex).back().number, kFiles - 1);
    EXPECT_EQ(set(SeekRecord, kFiles - 1), 0u);
    EXPECT_EQ(set(SeekRecord, kFiles), kIndexOutOfRange);
}

// A seek (the window's Stop, a step, the slider) that comes while a frame
// goes out is kept: the frame it asks for is the next shown, paused or playing.
TEST_F(EcdRecorder, ASeekThatComesWhileAFrameGoesOutIsKept)
{
    ScratchFolder folder;
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 6; ++k)
        frames.push_back(makeFrame(k, 20, 10, 1700000000.0 + 0.1 * k));   // 100 ms apart
    const auto files = record(frames, folder.path() + "/", 100);

    // Tells the seeker which messages are frames and what number each has. The length is checked
    // before the cast, so that a shorter message is never read as a frame. This recording has
    // readings too, and their messages must not set off the seek.
    SeekWhileShowing seeker(kEcdRecorderNode, client, [](int32_t type, int32_t length, const uint8_t* data, uint32_t& number) {
        if (type != MsgReplayedEcdFrame || length < int32_t(sizeof(ReplayedEcdFrameMessage)))
            return false;
        number = reinterpret_cast<const ReplayedEcdFrameMessage*>(data)->frameNumber;
        return true;
    });
    ASSERT_EQ(seeker.registration(), 0u);

    ASSERT_EQ(set(ReplayFiles, files), 0u);
    ASSERT_TRUE(pump(
        [&] {
            // A frame number not below the known total is refused, so all six frames have to be
            // read in before the first case seeks.
            const auto lists = replayed.ofType(MsgReplayFileList);
            return !lists.empty() && lists.back().total == frames.size() && replayed.count(MsgReplayedEcdFrame) >= 1;
        },
        std::chrono::milliseconds(1)));
    auto stepBy = [&](int ms) {
        time.advance(std::chrono::milliseconds(ms));
        recorder->process();
    };

    struct Case {
        const char* what;
        bool paused;
        uint32_t from;           // sought first, shown by the next pass
        uint32_t seekTo;         // sought while `from` goes out
        std::vector<uint32_t> shown;   // every frame shown over six passes from the first seek on
    };
    // Six passes of 100 ms give at most six frames. Dragged back from 2 to 1, the replay fills
    // them all: 2, 1, 2, 3, 4, 5. Dragged on from 1 to 4, it reaches the end at 5 and rests for
    // the three passes left. Paused, only the two frames sought are shown.
    const Case cases[] = {
        {"paused, a step while the stepped-to frame goes out", true, 3, 4, {3, 4}},
        {"paused, the Stop's return to the first frame", true, 4, 0, {4, 0}},
        {"playing, the slider dragged back", false, 2, 1, {2, 1, 2, 3, 4, 5}},
        {"playing, the slider dragged on", false, 1, 4, {1, 4, 5}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(set(Paused, uint8_t(c.paused ? 1 : 0)), 0u) << c.what;
        const size_t before = replayed.count(MsgReplayedEcdFrame);
        // Armed before the seek, because the second seek must be made from inside the callback at
        // the moment `from` is shown.
        seeker.arm(c.from, c.seekTo);
        ASSERT_EQ(set(SeekRecord, c.from), 0u) << c.what;
        for (int pass = 0; pass < 6; ++pass)
            stepBy(100);
        EXPECT_FALSE(seeker.stillArmed()) << c.what << ": frame " << c.from << " was never shown";
        EXPECT_EQ(seeker.seekStatus(), 0u) << c.what;
        // Only the frames from `before` on belong to this case; a lost or repeated seek would
        // change the list.
        EXPECT_EQ(replayed.numbersOf(MsgReplayedEcdFrame, before), c.shown) << c.what;
        uint32_t current = 0;
        EXPECT_EQ(getProperty(client, kEcdRecorderNode, SeekRecord, sizeof current, &current), 0u);
        EXPECT_EQ(current, c.shown.back()) << c.what;
    }
}

TEST_F(EcdRecorder, RecordsOnlyTheChosenNodeAndSaysWhenItCannotRecord)
{
    ScratchFolder folder;
    const std::string where = folder.path() + "/";
    ASSERT_EQ(setProperty(client, kEcdRecorderNode, DataFolder, uint32_t(where.size()), where.data()), 0u);
    // A start with 0, as in record(), takes in the sensor's frames without naming it. Here one
    // node is named, and it is not the sensor's.
    ASSERT_EQ(set(StartRecording, uint16_t(sensorNode + 1)), 0u);
    recorder->process();
    publishFrame(makeFrame(1));   // another node's frame: not recorded
    ASSERT_EQ(set(StopRecording, uint16_t(sensorNode + 1)), 0u);
    recorder->process();
    ASSERT_EQ(recordedFiles().size(), 1u);
    // 26 bytes of header and 2 of closing tag: the file is made even when nothing goes into it.
    EXPECT_EQ(fs::file_size(recordedFiles()[0]), 28u);   // header and closing tag only

    // A sonar image message of the chosen node is recorded through the image
    // input; without a ping time the frame takes its message's time.
    CTgtImg frame = makeFrame(7);
    frame.m_header.m_pingTime = 0.0;
    ASSERT_EQ(set(StartRecording, sensorNode), 0u);
    recorder->process();
    // The message carries the address of `frame`, which therefore has to stay in place until
    // publish returns.
    TestImageMessage image;
    image.frame = &frame;
    // The message's time is set on its way out and not known beforehand. The two readings enclose
    // the publish call, and the recorded time must lie between them.
    const double before = timeNowSeconds();
    sensor->publish(image.header, MsgSonarImage, sizeof image);
    const double after = timeNowSeconds();
    ASSERT_EQ(set(StopRecording, sensorNode), 0u);
    recorder->process();
    ASSERT_EQ(recordedFiles().size(), 2u);
    ASSERT_EQ(set(ReplayFiles, std::vector<std::string>{recordedFiles()[1]}), 0u);
    ASSERT_TRUE(pump([&] { return replayed.count(MsgReplayedEcdFrame) == 1; }));
    const CTgtImg shown = replayed.ofType(MsgReplayedEcdFrame)[0].frame;
    EXPECT_GE(shown.m_header.m_pingTime, before);
    EXPECT_LE(shown.m_header.m_pingTime, after);
    // The time has just been checked by its bounds, so it is taken over here and the comparison
    // covers all the other fields.
    frame.m_header.m_pingTime = shown.m_header.m_pingTime;
    expectSameFrame(shown, frame, "image message");
    ASSERT_EQ(set(CloseReplay, uint8_t(0)), 0u);
    recorder->process();

    // A folder that cannot be made: the recorder says so and does not stay recording.
    std::ofstream(folder.path("blocker")) << "a file, not a folder";
    // "blocker" is a plain file, so no folder can be made below it.
    const std::string missing = folder.path("blocker/sub/");
    ASSERT_EQ(setProperty(client, kEcdRecorderNode, DataFolder, uint32_t(missing.size()), missing.data()), 0u);
    // The request itself is accepted with 0. The failure shows only in the pass, as an error
    // message and a state that is Idle again.
    ASSERT_EQ(set(StartRecording, uint16_t(0)), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Idle);
    auto errors = replayed.ofType(MsgRecorderError);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 asks whether the text begins with this. What follows the colon is the
    // reason, which is not compared.
    EXPECT_EQ(errors[0].text.rfind("Cannot open data file at " + missing + ": ", 0), 0u) << errors[0].text;
}

// Record pressed again before the worker's pass has carried out the stop
// ahead of it (the window's tool bar sends both at once): the stop is carried
// out first and the new recording writes a file of its own, never the last
// one's.
TEST_F(EcdRecorder, AStartBeforeTheStopIsCarriedOutBeginsANewFile)
{
    ScratchFolder folder;
    const std::string where = folder.path() + "/";
    ASSERT_EQ(setProperty(client, kEcdRecorderNode, DataFolder, uint32_t(where.size()), where.data()), 0u);
    ASSERT_EQ(set(StartRecording, uint16_t(0)), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), Recording);
    for (uint32_t k = 0; k < 3; ++k) {
        publishFrame(makeFrame(k));
        wallClock += 0.2;
    }
    wallClock += 60.0;   // the second file's name is a minute later
    // Both requests wait for the same pass. The order matters: carried out the other way round,
    // the stop would end the new recording and the state below would be Idle.
    ASSERT_EQ(set(StopRecording, uint16_t(0)), 0u);
    ASSERT_EQ(set(StartRecording, uint16_t(0)), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Recording);
    for (uint32_t k = 3; k < 5; ++k) {
        publishFrame(makeFrame(k));
        wallClock += 0.2;
    }
    ASSERT_EQ(set(StopRecording, uint16_t(0)), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Idle);

    const auto files = recordedFiles();
    ASSERT_EQ(files.size(), 2u) << (files.empty() ? std::string() : files[0]);
    EXPECT_NE(files[0], files[1]);
    const auto framesIn = [](const std::string& file) {
        // The count is taken only after waitForIndex has returned, so that it covers the whole
        // file.
        ecd::EcdInputFile reader(file);
        reader.waitForIndex();
        return reader.info().frameCount;
    };
    // Frames 0 to 2 came before the stop, 3 and 4 after the new start. Any frame put in the wrong
    // file changes both counts.
    EXPECT_EQ(framesIn(files[0]), 3u) << files[0];
    EXPECT_EQ(framesIn(files[1]), 2u) << files[1];
}

TEST_F(EcdRecorder, PropertiesAnswerWithTheirStatusWords)
{
    struct SetCase { uint32_t id; uint32_t size; uint32_t status; };
    const uint8_t block[16] = {};
    // Every value sent is zero, so a right size tests the value 0. With no replay open, file 0 is
    // out of range while record 0 is accepted. The ids 1 and 13 take any bytes on a set, though
    // reading them below gives kUnknownId.
    const SetCase sets[] = {
        {StartRecording, 4, kWrongSize}, {StopRecording, 1, kWrongSize}, {ReplayFiles, 12, kWrongSize},
        {SeekFile, 2, kWrongSize},       {SeekFile, 4, kIndexOutOfRange}, {SeekRecord, 8, kWrongSize},
        {SeekRecord, 4, 0},              {Paused, 4, kWrongSize},         {Speed, 4, kWrongSize},
        {Repeat, 2, kWrongSize},         {MaxFileSizeOrApplication, 2, kWrongSize},
        {MaxFileSizeOrApplication, 4, kIndexOutOfRange},   // a limit of 0
        {1, 3, 0},                       {13, 3, 0},
    };
    for (const SetCase& c : sets)
        EXPECT_EQ(setProperty(client, kEcdRecorderNode, c.id, c.size, block), c.status) << c.id << "/" << c.size;
    // Zero is a valid speed and holds the replay; below it the value is refused.
    EXPECT_EQ(set(Speed, -1.0), kIndexOutOfRange);

    struct GetCase { uint32_t id; uint32_t size; uint32_t status; };
    // Being settable does not make an id readable: SeekFile gives kUnknownId here. CloseReplay
    // answers for a size of 1 and of 4, where SeekRecord and Speed insist on their own size.
    const GetCase gets[] = {
        {SeekRecord, 4, 0}, {SeekRecord, 2, kWrongSize}, {Paused, 1, 0}, {Speed, 8, 0},  {Speed, 4, kWrongSize},
        {Repeat, 1, 0},     {CloseReplay, 1, 0},         {CloseReplay, 4, 0},            {MaxFileSizeOrApplication, 4, 0},
        {DataFolder, 4, 0}, {1, 4, kUnknownId},          {SeekFile, 4, kUnknownId},      {VideoFrame, 4, kUnknownId},
        {13, 4, kUnknownId},
    };
    for (const GetCase& c : gets) {
        uint8_t out[16] = {};
        EXPECT_EQ(getProperty(client, kEcdRecorderNode, c.id, c.size, out), c.status) << c.id << "/" << c.size;
    }
    uint32_t limit = 0;
    EXPECT_EQ(getProperty(client, kEcdRecorderNode, MaxFileSizeOrApplication, 4, &limit), 0u);
    // The limit of 0 was refused above and has changed nothing, so this is the value the recorder
    // starts with.
    EXPECT_EQ(limit, 2000u);
    ASSERT_EQ(set(MaxFileSizeOrApplication, uint32_t(7)), 0u);
    EXPECT_EQ(getProperty(client, kEcdRecorderNode, MaxFileSizeOrApplication, 4, &limit), 0u);
    EXPECT_EQ(limit, 7u);
    double speed = 0;
    ASSERT_EQ(set(Speed, 1.5), 0u);
    EXPECT_EQ(getProperty(client, kEcdRecorderNode, Speed, 8, &speed), 0u);
    EXPECT_EQ(speed, 1.5);
}
