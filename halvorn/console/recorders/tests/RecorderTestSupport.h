/*
 * Test data starts as a synthetic frame or altitude, is turned into file records by the input and
 * mapping classes, and returns from a replay as bus messages. RecorderListener copies those
 * messages while they are being delivered, so a test can examine them afterwards from its own
 * thread. The frames are built so that they survive storage unchanged and can be compared exactly.
 * SeekWhileShowing instead acts during a delivery, and has to be armed before the replay reaches
 * the chosen frame or record. Both listening classes hand out callbacks bound to their own
 * address, so they must stay in place while registered.
 */
#pragma once
// Shared pieces of the recorder tests: a scratch folder, synthetic frames, a
// sonar image input and a sensor mapping for test records, a bus listener
// that keeps deep copies of what the recorders send, and the output of an
// independent reader run as a command.

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/IClient.h"
#include "console/recorders/RecorderMessages.h"
#include "console/recorders/SensorRecordMapping.h"
#include "console/recorders/SonarImageInput.h"
#include "console/recorders/TargetImageRecord.h"
#include "console/recorders/video/VideoFrameMessages.h"

#include "ECDLogDataTypes/SensorRecords.h"
#include "ECDLogDataTypes/TgtImg.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace rectest {

// The folder lives as long as the object and is removed with all its contents, so recorders should
// have closed their files by then.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp() writes the unique name over the six X characters, so the pattern has to be a
        // modifiable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "recorder-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        // The overload with an error code reports a failed removal without throwing, which matters
        // in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    // This only composes a path; subfolders have to be created by the test. With no name it yields
    // the folder itself with a trailing separator.
    std::string path(const std::string& name = {}) const { return (std::filesystem::path(m_folder) / name).string(); }

private:
    std::string m_folder;
};

// A frame whose every stored value depends on `seed`, with ranges x beams pixels.
inline CTgtImg makeFrame(uint32_t seed, uint32_t ranges = 60, uint32_t beams = 40, double pingTime = 0.0)
{
    CTgtImg f;
    // The size is set first because the loop below fills whatever pixels the frame then has.
    f.setImageSize(ranges, beams);
    f.m_firstBeam = 0;
    // The last beam and range are set to the counts themselves: 40 beams give 0 and 40, not 39.
    f.m_lastBeam = int32_t(beams);
    f.m_firstRange = 0;
    f.m_lastRange = int32_t(ranges);
    // Pixels that do not compress; .ecd files keep pixels below 3 as 0.
    uint32_t state = 2463534242u + seed * 7919u;
    // This is a xorshift generator, which would stay at 0 forever if started there. Seeds up to
    // 231,270 keep the starting sum below 2^32, so it doesn't wrap. The same seed gives the same
    // pixels on each run.
    for (auto& pixel : f.m_pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const uint8_t v = uint8_t(state >> 24);
        // Values 1 and 2 become 0 in advance, as the file would make them, so a replayed frame can
        // be compared pixel for pixel. A 3 stays 3.
        pixel = v < 3 ? 0 : v;
    }
    f.m_header.setBearingCount(int16_t(beams));
    // The bearings fall evenly from 1.0; with 40 beams the last is 1 - 78/40 = -0.95. The small
    // seed term makes the bearings of two frames differ even when their sizes agree.
    for (uint32_t b = 0; b < beams; ++b)
        f.m_header.m_bearings[b] = 1.0 - 2.0 * b / beams + seed * 1e-6;
    // A ping time of 0 means none was given. Seed 1 then gives 1700000000.1, and successive seeds
    // lie 0.1 s apart, so frames made with rising seeds are in time order.
    f.m_header.m_pingTime = pingTime ? pingTime : 1700000000.0 + seed * 0.1;
    f.m_header.m_deviceId = uint16_t(seed + 3);
    f.m_header.m_sampleRate = 30000 + seed;
    f.m_header.m_speedOfSound = 1480.0f + float(seed);
    f.m_header.m_aperture = 90.0f;
    f.m_gain = uint16_t(20 + seed);
    f.m_rangeCompression = 2;
    return f;
}

// The checks are non-fatal, so one run reports every field that differs, with `what` naming the
// frame. The aperture and the range compression that makeFrame() sets are not compared.
inline void expectSameFrame(const CTgtImg& got, const CTgtImg& want, const std::string& what)
{
    EXPECT_EQ(got.m_rangeCount, want.m_rangeCount) << what;
    EXPECT_EQ(got.m_beamCount, want.m_beamCount) << what;
    EXPECT_EQ(got.m_firstBeam, want.m_firstBeam) << what;
    EXPECT_EQ(got.m_lastBeam, want.m_lastBeam) << what;
    EXPECT_EQ(got.m_firstRange, want.m_firstRange) << what;
    EXPECT_EQ(got.m_lastRange, want.m_lastRange) << what;
    // The pixels are compared inside EXPECT_TRUE so that a mismatch doesn't print the whole image,
    // 2400 values at the default size.
    EXPECT_TRUE(got.m_pixels == want.m_pixels) << what;
    EXPECT_EQ(got.m_header.m_bearings, want.m_header.m_bearings) << what;
    EXPECT_EQ(got.m_header.m_pingTime, want.m_header.m_pingTime) << what;
    EXPECT_EQ(got.m_header.m_deviceId, want.m_header.m_deviceId) << what;
    EXPECT_EQ(got.m_header.m_sampleRate, want.m_header.m_sampleRate) << what;
    EXPECT_EQ(got.m_header.m_speedOfSound, want.m_header.m_speedOfSound) << what;
    EXPECT_EQ(got.m_gain, want.m_gain) << what;
}

// The sonar image message of the tests: the header and the frame by address.
struct TestImageMessage {
    console::CommonInterfaceHeader header;
    // The frame is not owned: the sender must keep it alive until the message has been delivered,
    // and the pointer must be set, since TestImageInput follows it unchecked.
    const CTgtImg* frame = nullptr;
};

// This lets a recorder take the tests' image message in either form, as a frame or as a log set
// record. Both conversions refuse a message too short to hold the pointer.
class TestImageInput : public console::SonarImageInput {
public:
    bool toFrame(const uint8_t* message, uint32_t length, CTgtImg& frame) const override
    {
        if (length < sizeof(TestImageMessage))
            return false;
        // The frame is copied in full, so the result no longer depends on the sender's frame.
        frame = *reinterpret_cast<const TestImageMessage*>(message)->frame;
        return true;
    }
    bool toRecord(const uint8_t* message, uint32_t length, VQF::GLogTargetImage& record) const override
    {
        if (length < sizeof(TestImageMessage))
            return false;
        const auto* m = reinterpret_cast<const TestImageMessage*>(message);
        // The cast relies on the bus header and the file's header having the same layout.
        VQF::copyHeader(record.header, reinterpret_cast<const VQF::GCiHeader&>(m->header));
        // The device id comes from the frame, not from the message. It is assigned after
        // copyHeader(), which fills the same header and could otherwise overwrite it.
        record.header.deviceId = console::pingRecordFromTargetImage(*m->frame, record);
        return true;
    }
};

// The altimeter reading of the tests (kind 9): an altitude only.
struct TestAltitude {
    float altitude = 0.0f;
};
constexpr uint8_t kAltitudeKind = 9;

// The two methods are inverses: an altitude goes into the file as a CSensorAlt, and a CSensorAlt
// becomes an altitude of the same kind again on replay.
class TestAltitudeMapping : public console::SensorRecordMapping {
public:
    std::vector<std::unique_ptr<CSensorInfo>> toSensorRecords(uint16_t, uint8_t kind, const void* record,
                                                               uint16_t length) override
    {
        std::vector<std::unique_ptr<CSensorInfo>> out;
        // Another kind or a short record gives an empty list, meaning that there is nothing to
        // store.
        if (kind != kAltitudeKind || length < sizeof(TestAltitude))
            return out;
        auto alt = std::make_unique<CSensorAlt>();
        alt->m_altitude = static_cast<const TestAltitude*>(record)->altitude;
        out.push_back(std::move(alt));
        return out;
    }
    bool toDataRecord(const CSensorInfo& record, uint8_t& kind, uint16_t& length, const void*& data) override
    {
        // The record's actual class decides, and a record of another class leaves the output
        // arguments untouched.
        auto* alt = dynamic_cast<const CSensorAlt*>(&record);
        if (!alt)
            return false;
        m_replayed.altitude = alt->m_altitude;
        kind = kAltitudeKind;
        length = sizeof m_replayed;
        // The caller gets a pointer into this object. It stays valid only as long as the mapping
        // does, and the next altitude converted overwrites what it points to.
        data = &m_replayed;
        return true;
    }

private:
    TestAltitude m_replayed;
};

// Where the status record lies in a sonar status message.
constexpr size_t kStatusRecordOffset = offsetof(VQF::LumoraSonarStatusMessage, status);

// What a recorder sent, copied during delivery.
struct Seen {
    int32_t type = 0;
    console::CommonInterfaceHeader header;
    CTgtImg frame;                  // 4
    uint32_t number = 0;            // 4: frame number; 6: file index; 33, 34, 10: record index; 7 (log set): error kind
    float altitude = 0.0f;          // 9
    std::string text;               // 7, 3 (file name), 8 (description path)
    std::vector<std::string> names; // 5, 8
    uint32_t total = 0, progress = 0, files = 0;   // 5
    std::vector<uint8_t> bytes;     // 33: the image's pixels; 34, 10: the record's bytes
    std::vector<std::string> palettes;   // 19: "display.palette" of each settings tree
    size_t sequence = 0;            // place among everything this listener kept
};

// Messages arrive through take() and are read back through the other methods. The mutex guards the
// list, so a test may ask while deliveries are still coming in.
class RecorderListener {
public:
    console::ClientCallback callback()
    {
        // The callback captures this listener, so the client using it has to be gone before the
        // listener is destroyed.
        return [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(type, length, data); };
    }
    // Copies are returned, in order of arrival, so the result stays unchanged while more messages
    // come in.
    std::vector<Seen> ofType(int32_t type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Seen> found;
        for (const Seen& s : m_seen)
            if (s.type == type)
                found.push_back(s);
        return found;
    }
    size_t count(int32_t type) const { return ofType(type).size(); }
    // The numbers of the messages of `type` from the `from`th of them on.
    std::vector<uint32_t> numbersOf(int32_t type, size_t from = 0) const
    {
        std::vector<uint32_t> numbers;
        const std::vector<Seen> found = ofType(type);
        // With five messages and `from` 2, the last three numbers are returned; a `from` beyond
        // the end gives an empty list.
        for (size_t i = from; i < found.size(); ++i)
            numbers.push_back(found[i].number);
        return numbers;
    }

private:
    void take(int32_t type, int32_t length, const uint8_t* data)
    {
        using namespace console;
        Seen s;
        s.type = type;
        // Null data never fits, so the branches using this check can read the message without
        // testing the pointer again.
        auto fits = [&](size_t size) { return data && length >= int32_t(size); };
        if (type == MsgReplayedEcdFrame && fits(sizeof(ReplayedEcdFrameMessage))) {
            auto* m = reinterpret_cast<const ReplayedEcdFrameMessage*>(data);
            copyHeader(s.header, m->header);
            s.frame = m->frame;
            s.number = m->frameNumber;
        } else if (type == MsgReplayFileIndex && fits(sizeof(ReplayFileIndexMessage))) {
            s.number = reinterpret_cast<const ReplayFileIndexMessage*>(data)->fileIndex;
        } else if (type == MsgV4Data && fits(sizeof(SensorDataMessage))) {
            SensorDataMessage m = readSensorMessage(data);
            copyHeader(s.header, m.header);
            // Only the tests' altitude kind is decoded. Other sensor records are still kept, with
            // their header and an altitude of 0.
            if (m.kind == rectest::kAltitudeKind && m.record)
                s.altitude = static_cast<const TestAltitude*>(m.record)->altitude;
        } else if (type == MsgRecorderError && length == int32_t(sizeof(EcdErrorMessage))) {
            // Both recorders use the same type number for errors, status and file lists, and the
            // exact length tells whose message it is. This works only as long as the two structs
            // of each pair differ in size.
            s.text = reinterpret_cast<const EcdErrorMessage*>(data)->text;
        } else if (type == MsgRecorderError && length == int32_t(sizeof(LogSetErrorMessage))) {
            s.text = reinterpret_cast<const LogSetErrorMessage*>(data)->text;
            s.number = uint32_t(reinterpret_cast<const LogSetErrorMessage*>(data)->kind);
        } else if (type == MsgRecordingStatus && length == int32_t(sizeof(EcdRecordingStatusMessage))) {
            s.text = reinterpret_cast<const EcdRecordingStatusMessage*>(data)->fileName;
            s.number = reinterpret_cast<const EcdRecordingStatusMessage*>(data)->framesWritten;
        } else if (type == MsgRecordingStatus && length == int32_t(sizeof(LogSetStatusMessage))) {
            s.text = reinterpret_cast<const LogSetStatusMessage*>(data)->info.fileName;
            s.number = reinterpret_cast<const LogSetStatusMessage*>(data)->info.reportCount;
        } else if (type == MsgReplayFileList && length == int32_t(sizeof(EcdFileListMessage))) {
            auto* m = reinterpret_cast<const EcdFileListMessage*>(data);
            s.total = m->totalFrames;
            s.progress = m->progress;
            s.files = m->fileCount;
            s.names = m->fileNames;
        } else if (type == MsgReplayFileList && length == int32_t(sizeof(LogSetFileListMessage))) {
            auto* m = reinterpret_cast<const LogSetFileListMessage*>(data);
            s.total = m->info.totalRecords;
            s.progress = m->info.progress;
            s.files = m->info.fileCount;
            // The count comes from the message, so it is capped at ten names: a count of 12 leaves
            // 12 in `files` but ten in `names`. strnlen() stops at 256 for a name without a
            // terminator.
            for (uint32_t i = 0; i < m->info.fileCount && i < 10; ++i)
                s.names.emplace_back(m->info.fileNames[i], strnlen(m->info.fileNames[i], 256));
        } else if (type == MsgFilesFinished && fits(sizeof(FilesFinishedMessage))) {
            auto* m = reinterpret_cast<const FilesFinishedMessage*>(data);
            s.text = m->descriptionPath;
            s.names = m->paths;
        } else if (type == MsgReplayConfiguration && length == int32_t(sizeof(ReplayConfigurationMessage))) {
            auto* m = reinterpret_cast<const ReplayConfigurationMessage*>(data);
            s.names = m->descriptionPaths;
            // Each settings tree adds one entry, so positions match. A missing tree gives
            // "(none)", and a tree without a palette gives an empty string.
            for (const auto& tree : m->settings)
                s.palettes.push_back(tree ? tree->get<std::string>("display.palette", "") : "(none)");
        } else if (type == MsgRecordedSonarData && fits(sizeof(ReplayedImagePayload))) {
            auto* p = reinterpret_cast<const ReplayedImagePayload*>(data);
            s.number = p->recordIndex;
            // A payload without an image is still kept, with its record index but no pixels.
            if (p->image) {
                copyHeader(s.header, reinterpret_cast<const CommonInterfaceHeader&>(p->image->header));
                s.bytes = p->image->mainImage.pixels;
            }
        } else if (type == MsgRecordedV4Data && fits(sizeof(VQF::LumoraSonarStatusMessage))) {
            auto* m = reinterpret_cast<const VQF::LumoraSonarStatusMessage*>(data);
            copyHeader(s.header, reinterpret_cast<const CommonInterfaceHeader&>(m->header));
            s.number = m->replayWord;
            // The copy starts at the beginning of the message, so the status record lies
            // kStatusRecordOffset bytes into it.
            s.bytes.assign(data, data + 255);
        } else if (type == MsgV4Reply && fits(sizeof(VQF::GLogV4ReplyMessage))) {
            auto* m = reinterpret_cast<const VQF::GLogV4ReplyMessage*>(data);
            copyHeader(s.header, reinterpret_cast<const CommonInterfaceHeader&>(m->header));
            s.number = m->replayWord;
            s.bytes = m->data.payload;
        } else if (type == MsgVideoFrame && length == int32_t(sizeof(ReplayedVideoFrameMessage))) {
            auto* m = reinterpret_cast<const ReplayedVideoFrameMessage*>(data);
            copyHeader(s.header, m->header);
            s.number = m->recordIndex;
            // The clone has its rows packed without gaps, so one range covers the whole image even
            // if the source rows are padded. An image of 4 by 2 pixels with 3 bytes each gives 24
            // bytes.
            const cv::Mat pixels = m->image.clone();
            s.bytes.assign(pixels.data, pixels.data + pixels.total() * pixels.elemSize());
        } else {
            // Messages of other types, or of a length that doesn't match, leave no entry and use
            // up no sequence number.
            return;
        }
        // The lock is taken only now, after the copying, so it is held just long enough to number
        // and append the entry.
        std::lock_guard<std::mutex> lock(m_mutex);
        // The number is the list's size before the append, so it starts at 0 and runs across all
        // types, which lets a test compare the order of different messages.
        s.sequence = m_seen.size();
        m_seen.push_back(std::move(s));
    }

    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
};

// Seeks through the client in control from inside the delivery of one
// replayed frame or record, as the console thread's seek meets the worker's
// show. Listens for as long as it lives.
class SeekWhileShowing {
public:
    // The number of the frame or record a recorder's message shows; false for other messages.
    using NumberOf = std::function<bool(int32_t type, int32_t length, const uint8_t* data, uint32_t& number)>;

    SeekWhileShowing(uint16_t recorderNode, console::IClient* control, NumberOf numberOf)
        : m_node(recorderNode), m_control(control), m_numberOf(std::move(numberOf))
    {
        // Registration comes in the constructor's body, when the members take() relies on are
        // already initialised.
        m_registration = console::registerClient(
            m_node, [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(type, length, data); },
            &m_listener);
    }
    ~SeekWhileShowing()
    {
        // `m_listener` is null if no client was handed out. Otherwise it must be unregistered
        // here, because the callback holds this object's address.
        if (m_listener)
            console::unregisterClient(m_listener, m_node);
    }
    // A copy would unregister the same client a second time, and the callback would still point to
    // the first object.
    SeekWhileShowing(const SeekWhileShowing&) = delete;
    SeekWhileShowing& operator=(const SeekWhileShowing&) = delete;

    // 0 once listening.
    uint32_t registration() const { return m_registration; }
    // The seek to `seekTo` goes out while `whileShowing` is delivered.
    void arm(uint32_t whileShowing, uint32_t seekTo)
    {
        m_armed = true;
        m_whileShowing = whileShowing;
        m_seekTo = seekTo;
        // The status is cleared for the new seek. Since 0 is also the status of a successful one,
        // a test needs stillArmed() as well to know that the seek went out.
        m_status = 0;
    }
    bool stillArmed() const { return m_armed; }
    // The seek's status word.
    uint32_t seekStatus() const { return m_status; }

private:
    void take(int32_t type, int32_t length, const uint8_t* data)
    {
        uint32_t number = 0;
        if (!m_armed || !m_numberOf(type, length, data, number) || number != m_whileShowing)
            return;
        // Disarming comes before the seek, so that a delivery the seek brings about can't send it
        // again. After arm(5, 2), showing 5 seeks to 2 once, and showing 5 again does nothing
        // until the next arm().
        m_armed = false;
        m_status = console::setProperty(m_control, m_node, console::recorder::SeekRecord, sizeof m_seekTo, &m_seekTo);
    }

    const uint16_t m_node;
    // The seek goes through this client, not through `m_listener`, because it has to come from the
    // one in control. It is not owned and must outlive the deliveries.
    console::IClient* const m_control;
    const NumberOf m_numberOf;
    console::IClient* m_listener = nullptr;
    uint32_t m_registration = 0;
    bool m_armed = false;
    uint32_t m_whileShowing = 0;
    uint32_t m_seekTo = 0;
    uint32_t m_status = 0;
};

// What `command` prints; a command that fails fails the test.
inline std::string commandOutput(const std::string& command)
{
    std::string output;
    // The command runs through the shell, so quoting and redirection work, but only its standard
    // output is captured.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        // Reading goes on until fread() returns 0. Exactly `n` bytes are appended each time, so
        // zero bytes in the output are kept.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        // pclose() waits for the command and returns its wait status, which is 0 only for a normal
        // exit with code 0. The check is non-fatal, so the output read so far is still returned.
        EXPECT_EQ(pclose(pipe), 0) << command;
    } else {
        // If the pipe can't be opened, the test is marked as failed and the caller gets an empty
        // string.
        ADD_FAILURE() << "could not run " << command;
    }
    return output;
}

} // namespace rectest
