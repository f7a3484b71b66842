// The log-set recorder on the bus: recording through the router into
// rolled-over data files with their descriptions, and replay of the set as
// bus messages with record numbers and loading progress.
#include "LogSetRecorderBench.h"

#include "HalvornLogConfig.h"
#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/RecorderControl.h"
#include "console/recorders/video/VideoFrameMessages.h"

#include "support/Eventually.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <limits>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

using namespace console;
using namespace console::recorder;
using namespace rectest;
using consoletest::TestDevice;
using testsupport::eventually;
namespace fs = std::filesystem;

namespace {

// Fixture shared by the tests of this group. It adds two things to the bench: a fixed clock for
// the descriptions, so that what they hold does not depend on when the test runs, and a status
// message whose contents follow from one number.
class LogSetRecorder : public LogSetRecorderBench {
protected:
    void SetUp() override
    {
        LogSetRecorderBench::SetUp();
        // A fatal assertion inside the bench's own SetUp only returns from that function and lets
        // this one go on, so the pointer is tested before it is used.
        if (recorder)
            recorder->setDescriptionClock([] { return 1714558500.5; });
    }

    // Spreads one seed over three fields so that a replayed record can be told from its
    // neighbours: seed 4 gives sonar id 4, reading 6.0 and clock 1004. The replay check in the
    // first test rebuilds the same values, so a change here has to be made there too.
    void publishStatus(uint16_t seed)
    {
        VQF::LumoraSonarStatusMessage status;
        status.status.sonarId = seed;
        status.status.readings[3] = seed * 1.5;
        status.status.sonarClock = 1000u + seed;
        sonar->publish(reinterpret_cast<CommonInterfaceHeader&>(status.header), MsgSonarStatus, status.size());
    }
};

// Bytes count up from seed * 31, taken modulo 256: seed 1 with size 4 gives 31, 32, 33, 34. As 31
// is odd, no two seeds share a first byte, so replies stored in the wrong order or under the wrong
// record are noticed.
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
    // Recording with node 0 takes the sonar's messages although the sonar has a number of its own.
    // The settings test further down shows that a missing record_node is also written to the
    // description as id 0.
    settings.put("record_node", 0);
    settings.put("max_file_size", 1);
    settings.put("display.palette", "amber");
    const std::string application = "1.10.4.4";
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, MaxFileSizeOrApplication, uint32_t(application.size() + 1),
                          application.c_str()), 0u);
    ASSERT_EQ(start(folder.path(), settings), 0u);
    // A start only leaves a request and answers 0; the state changes when the recorder makes its
    // next pass. Checking the state without this call would still find the recorder as it was
    // before.
    recorder->process();
    ASSERT_EQ(recorder->state(), Recording);

    // About 330 kB an image: three to a 1 MiB data file. Each kind stays
    // within the writer's ten buffers, so none is refused while it writes.
    std::vector<CTgtImg> frames;
    struct Expected { int32_t type; size_t index; };
    std::vector<Expected> order;
    // An image has 660 * 500 = 330000 bytes, so three make 990000 and fit below 1048576, while a
    // fourth does not. Eight images therefore split 3 + 3 + 2 over three files. Even k add one
    // status and two replies, which gives 8 + 4 * 3 = 20 records: record 0 is an image, 1 a
    // status, 2 and 3 replies, 4 and 5 images again.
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
    // These two messages are left out of the expected order. If either were recorded, the record
    // total and the consecutive numbers checked after the replay would no longer fit.
    publishReading(MsgV4Reply, 9, readingBytes(1, 4));        // a kind replies are not recorded in
    publishReading(MsgNavigationReply, 2, readingBytes(1, 4));  // neither
    // The library writes on its own thread; a rollover it makes while being
    // closed is not reported, so the stop waits for the two rollovers.
    ASSERT_TRUE(eventually([&] { return seen.count(MsgFilesFinished) == 2; }));
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Idle);

    // Every finished data file came with its description: on each rollover and at the stop.
    const auto finished = seen.ofType(MsgFilesFinished);
    // Two reports come from the rollovers and the third from the stop, which finishes the file
    // that is still open.
    ASSERT_EQ(finished.size(), 3u);
    std::vector<std::string> replay;
    for (const Seen& f : finished) {
        ASSERT_EQ(f.names.size(), 2u);
        const std::string data = f.names[0], description = f.names[1];
        EXPECT_EQ(f.text, description);
        EXPECT_EQ(fs::path(data).extension(), ".dat");
        EXPECT_EQ(fs::path(data).parent_path(), fs::path(description).parent_path());
        // The two names share one stem: a data file data_X.dat belongs to a description X.cfg.
        // Dropping the five characters of "data_" leaves X.
        std::string stem = fs::path(data).stem().string();
        // Looking for the prefix at position 0 alone makes this a starts-with test. It has to be
        // fatal, because substr(5) on the next line throws when the stem is shorter than five
        // characters.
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
    // Each data file is now asked for twice, once through its description and once by its own
    // name. The checks at the end still expect 3 files and 20 records, so a file named both ways
    // must be replayed once.
    for (const Seen& f : finished)
        replay.push_back(f.names[0]);
    // The first report of a new file follows the message that finished the one before.
    const auto statuses = seen.ofType(MsgRecordingStatus);
    // Starts at 1 because the first file has no predecessor. The first status that names file i
    // must carry a higher sequence number than the message that finished file i - 1; otherwise a
    // listener would see the new file before it learns that the old one is complete.
    for (size_t i = 1; i < finished.size(); ++i) {
        auto first = std::find_if(statuses.begin(), statuses.end(),
                                  [&](const Seen& s) { return s.text == finished[i].names[0]; });
        ASSERT_NE(first, statuses.end()) << i;
        EXPECT_GT(first->sequence, finished[i - 1].sequence) << i;
    }

    // The property is handed the address of the vector object itself. The size is that of the
    // object and stays the same however many names it holds; it is not a byte count of the names.
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    const size_t records = order.size();
    ASSERT_TRUE(pump([&] {
        return seen.count(MsgRecordedSonarData) + seen.count(MsgRecordedV4Data) + seen.count(MsgV4Reply) >= records;
    }));
    // The wait above ends as soon as enough records have come. These extra passes give a surplus
    // record time to arrive, so that the exact counts below would catch a record replayed twice.
    for (int i = 0; i < 5; ++i) {
        time.advance(std::chrono::milliseconds(250));
        recorder->process();
    }
    // The descriptions' settings came before the first record.
    const auto configurations = seen.ofType(MsgReplayConfiguration);
    ASSERT_EQ(configurations.size(), 1u);
    // The configuration message names the three descriptions, which stand first in the list. The
    // data files that follow carry no settings and do not appear in it.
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
    // The three kinds were collected apart, which loses the order between them. Pairing each
    // number with its type and sorting by number restores the order of the whole set, to be held
    // against the order of publishing.
    for (const auto* list : {&images, &statusRecords, &replies})
        for (const Seen& s : *list)
            numbered.emplace_back(s.number, s.type);
    std::sort(numbered.begin(), numbered.end());
    ASSERT_EQ(numbered.size(), records);
    for (size_t i = 0; i < records; ++i) {
        // Expecting number i at place i rules out both gaps and duplicates: 20 records must carry
        // exactly the numbers 0 to 19, without starting again at a new data file.
        EXPECT_EQ(numbered[i].first, i);
        EXPECT_EQ(numbered[i].second, order[i].type) << i;
    }
    EXPECT_LT(configurations[0].sequence, images.front().sequence);
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_TRUE(images[k].bytes == frames[k].m_pixels) << k;
        // The unary plus hands the macro a promoted copy of the field instead of a reference into
        // the header structure.
        EXPECT_EQ(+images[k].header.nodeId, sonarNode);
        EXPECT_EQ(+images[k].header.deviceId, frames[k].m_header.m_deviceId);
    }
    // Statuses were published for even k only, so the status at place k came from seed 2 * k.
    // Place 3, for example, must hold sonar id 6, reading 9.0 and clock 1006.
    for (size_t k = 0; k < statusRecords.size(); ++k) {
        VQF::LumoraSonarStatusMessage want;
        want.status.sonarId = uint16_t(2 * k);
        want.status.readings[3] = 2 * k * 1.5;
        want.status.sonarClock = 1000u + 2 * k;
        // Only the leading kStoredBytes of the status structure are compared, found
        // kStatusRecordOffset bytes into the replayed message. Anything in the structure beyond
        // that length is not part of the check.
        const auto* stored = reinterpret_cast<const uint8_t*>(&want.status);
        EXPECT_TRUE(std::equal(stored, stored + VQF::LumoraStatusRecord::kStoredBytes, statusRecords[k].bytes.begin() + kStatusRecordOffset))
            << k;
        EXPECT_EQ(+statusRecords[k].header.nodeId, sonarNode);
    }
    std::vector<std::vector<uint8_t>> wantReplies;
    // Rebuilds the replies in the order they were published: seeds 0, 100, 2, 102, 4, 104, 6, 106,
    // with 12 and 7 bytes in turn. The differing lengths also show a reply cut short or padded.
    for (uint8_t k = 0; k < 8; k += 2) {
        wantReplies.push_back(readingBytes(k, 12));
        wantReplies.push_back(readingBytes(uint8_t(k + 100), 7));
    }
    for (size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i].bytes, wantReplies[i]) << i;

    // Loading progress and the moves from one data file to the next.
    const auto lists = seen.ofType(MsgReplayFileList);
    // Progress is reported several times over while files load, so the last list is the one that
    // must show the finished state. The check for an empty list has to come first because back()
    // on an empty vector is undefined.
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back().total, records);
    EXPECT_EQ(lists.back().progress, 100u);
    EXPECT_EQ(lists.back().files, 3u);
    std::vector<uint32_t> fileIndexes;
    for (const Seen& s : seen.ofType(MsgReplayFileIndex))
        fileIndexes.push_back(s.number);
    // The exact list demands that each move to a file is announced once and in order, the opening
    // of the first file included.
    EXPECT_EQ(fileIndexes, (std::vector<uint32_t>{0, 1, 2}));
}

// A paused replay shows the record sought on its next pass; a seek that
// comes while that record goes out (the console thread's seek meeting the
// worker's show) is kept and shown by the pass after.
namespace {

// Collects the regular files below the folder, at any depth, whose path has the given ending. It
// is used to look at what is on disk without relying on the recorder's own messages.
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& ending)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().string();
        // The length is tested before the subtraction. For a path shorter than the ending the
        // unsigned difference would wrap round, and compare() would throw for a position past the
        // end.
        if (entry.is_regular_file() && name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(name);
    }
    // Directory iteration has no specified order, so the names are sorted to give the same result
    // on each run.
    std::sort(found.begin(), found.end());
    return found;
}

// A file that cannot be opened yields an empty string, not an error. A test that some text is
// absent would then pass for a missing file, which is why the callers below load the description
// first or look for text that must be present.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// A recording cut short (killed, or stopped by a full disk) must still open
// by its description: each data file's .cfg is on disk from the moment the
// file starts, naming it, and is replaced whole, with its terminator, when
// the file is finished; no temporary file is left beside it.
TEST_F(LogSetRecorder, EachDataFileIsDescribedOnDiskFromItsStartAndWholeAtItsEnd)
{
    ScratchFolder folder;
    boost::property_tree::ptree settings;
    settings.put("record_node", 0);
    settings.put("max_file_size", 1);
    settings.put("display.palette", "amber");
    ASSERT_EQ(start(folder.path(), settings), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), Recording);

    // True for a description that can be used although its data file is still being written: it
    // loads, returns the settings, names exactly this data file and has no terminator yet. The
    // load stands first, so the later conditions are evaluated only on a description that could be
    // read.
    const auto describesOpen = [&](const std::string& description, const std::string& data) {
        HalvornLogConfig loaded;
        boost::property_tree::ptree stored;
        return loaded.load(description) && loaded.getSettings(stored) &&
               stored.get<std::string>("display.palette", "") == "amber" &&
               loaded.dataFilePaths() == std::vector<std::string>{fs::path(data).lexically_normal().string()} &&
               fileText(description).find("<logTerminator>") == std::string::npos;
    };
    // Nothing has been published yet, so both files found here can only come from the start of the
    // recording itself.
    auto data = filesEndingIn(folder.path(), ".dat");
    auto descriptions = filesEndingIn(folder.path(), ".cfg");
    ASSERT_EQ(data.size(), 1u);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_TRUE(describesOpen(descriptions[0], data[0])) << fileText(descriptions[0]);

    // About 330 kB an image: the fourth goes to a second data file.
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 4; ++k)
        frames.push_back(makeFrame(k, 660, 500));
    for (const CTgtImg& frame : frames)
        publishImage(frame);
    ASSERT_TRUE(eventually([&] { return seen.count(MsgFilesFinished) == 1; }));
    data = filesEndingIn(folder.path(), ".dat");
    descriptions = filesEndingIn(folder.path(), ".cfg");
    ASSERT_EQ(data.size(), 2u);
    ASSERT_EQ(descriptions.size(), 2u);
    // Compares the files themselves and not the spelling of their paths, since a path found by
    // walking the folder may be written differently from the one the recorder reports.
    const auto same = [](const std::string& a, const std::string& b) { return fs::equivalent(a, b); };
    const std::string first = seen.ofType(MsgFilesFinished)[0].names[1];
    // Only the first file has been reported finished at this point. The file still open has no
    // message with its names to go by, so it is found by elimination among the two on disk.
    const std::string second = same(descriptions[0], first) ? descriptions[1] : descriptions[0];
    const std::string secondData = same(data[0], seen.ofType(MsgFilesFinished)[0].names[0]) ? data[1] : data[0];
    EXPECT_NE(fileText(first).find("<logTerminator>"), std::string::npos) << fileText(first);
    EXPECT_TRUE(describesOpen(second, secondData)) << fileText(second);

    ASSERT_EQ(stop(), 0u);
    recorder->process();
    ASSERT_EQ(seen.count(MsgFilesFinished), 2u);
    EXPECT_NE(fileText(second).find("<logTerminator>"), std::string::npos) << fileText(second);
    // Accepting nothing but the two known endings means that a leftover temporary file of whatever
    // name fails the test.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file()) {
            EXPECT_TRUE(entry.path().extension() == ".dat" || entry.path().extension() == ".cfg") << entry.path();
        }
    }
}

// The race between two threads is made repeatable on one: a second client sends its seek from
// inside the delivery of the record shown, so the new request reaches the recorder in the middle
// of its pass. Clearing the pending seek after the show, without regard to a newer one, would lose
// it.
TEST_F(LogSetRecorder, ASeekThatComesWhileARecordGoesOutIsKept)
{
    ScratchFolder folder;
    boost::property_tree::ptree settings;
    settings.put("record_node", 0);
    ASSERT_EQ(start(folder.path(), settings), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), Recording);
    constexpr uint32_t kImages = 6;
    for (uint32_t k = 0; k < kImages; ++k)
        publishImage(makeFrame(k, 20, 10));
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    const auto finished = seen.ofType(MsgFilesFinished);
    ASSERT_EQ(finished.size(), 1u);
    ASSERT_EQ(finished[0].names.size(), 2u);
    std::vector<std::string> replay = {finished[0].names[1], finished[0].names[0]};

    // The function given here tells the helper which record a message carries. It refuses other
    // message types and messages shorter than the payload structure, so the record number is never
    // read beyond the end of the data.
    SeekWhileShowing seeker(kLogSetRecorderNode, client, [](int32_t type, int32_t length, const uint8_t* data, uint32_t& number) {
        if (type != MsgRecordedSonarData || length < int32_t(sizeof(ReplayedImagePayload)))
            return false;
        number = reinterpret_cast<const ReplayedImagePayload*>(data)->recordIndex;
        return true;
    });
    ASSERT_EQ(seeker.registration(), 0u);

    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    // Waits until loading is complete and the total stands at 6. The seeks below go up to record
    // 4, and they must find the set fully counted.
    ASSERT_TRUE(pump([&] {
        const auto lists = seen.ofType(MsgReplayFileList);
        return !lists.empty() && lists.back().total == kImages && lists.back().progress == 100u &&
               seen.count(MsgRecordedSonarData) >= 1;
    }, std::chrono::milliseconds(1)));

    struct Case {
        const char* what;
        uint32_t from;                 // sought first, shown by the next pass
        uint32_t seekTo;               // sought while `from` goes out
        std::vector<uint32_t> shown;   // every record shown over six passes from the first seek on
    };
    const Case cases[] = {
        {"a step while the stepped-to record goes out", 3, 4, {3, 4}},
        {"the Stop's return to the first record", 4, 0, {4, 0}},
        {"a step back while the record goes out", 2, 1, {2, 1}},
    };
    // With the replay paused, records no longer go out by the passing of time, so those seen from
    // here on are the ones sought.
    const uint8_t paused = 1;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Paused, sizeof paused, &paused), 0u);
    for (const Case& c : cases) {
        // Marks the end of the earlier messages, so that only what this case shows is compared.
        const size_t before = seen.count(MsgRecordedSonarData);
        seeker.arm(c.from, c.seekTo);
        ASSERT_EQ(setProperty(client, kLogSetRecorderNode, SeekRecord, sizeof c.from, &c.from), 0u) << c.what;
        // In the first case one pass shows record 3, during which 4 is sought, and the next pass
        // shows 4. The remaining passes must show nothing: a seek that is not used up would repeat
        // its record, and the exact list would not match.
        for (int pass = 0; pass < 6; ++pass) {
            time.advance(std::chrono::milliseconds(100));
            recorder->process();
        }
        EXPECT_FALSE(seeker.stillArmed()) << c.what << ": record " << c.from << " was never shown";
        EXPECT_EQ(seeker.seekStatus(), 0u) << c.what;
        EXPECT_EQ(seen.numbersOf(MsgRecordedSonarData, before), c.shown) << c.what;
        // The position stands past the record shown last, where a step goes on from.
        uint32_t current = 0;
        EXPECT_EQ(getProperty(client, kLogSetRecorderNode, SeekRecord, sizeof current, &current), 0u);
        // Reading the property gives the next record, not the one on view. The three cases end at
        // 5, 1 and 2, after showing 4, 0 and 1 last.
        EXPECT_EQ(current, c.shown.back() + 1) << c.what;
    }
}

TEST_F(LogSetRecorder, TheSettingsChooseWhatIsRecordedAndAStopWithoutRecordingSendsNothing)
{
    ScratchFolder folder;
    struct Case {
        const char* what;
        bool withNode;
        uint16_t node;
        size_t recorded;
    };
    // Each case publishes one reply and one status, both from the sonar. They count as 2 records
    // when the chosen node takes in the sonar and as 0 when it is another node.
    const Case cases[] = {
        {"no record_node: every node", false, 0, 2},
        {"record_node of the sonar", true, sonarNode, 2},
        {"another node", true, uint16_t(sonarNode + 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boost::property_tree::ptree settings;
        if (c.withNode)
            settings.put("record_node", c.node);
        ASSERT_EQ(start(folder.path(c.what), settings), 0u);
        recorder->process();
        ASSERT_EQ(recorder->state(), Recording);
        // A second settings tree while recording changes nothing.
        boost::property_tree::ptree other;
        other.put("record_node", 77);
        // The request is accepted with 0 but must not take effect. If it did, the description read
        // below would carry node 77 in place of the node of this case.
        ASSERT_EQ(setProperty(client, kLogSetRecorderNode, StartRecording, sizeof other, &other), 0u);
        recorder->process();
        publishReading(MsgV4Data, 5, readingBytes(1, 6));
        publishStatus(3);
        const size_t finishedBefore = seen.count(MsgFilesFinished);
        ASSERT_EQ(stop(), 0u);
        recorder->process();
        ASSERT_EQ(seen.count(MsgFilesFinished), finishedBefore + 1);
        const Seen finished = seen.ofType(MsgFilesFinished).back();

        HalvornLogConfig description;
        ASSERT_TRUE(description.load(finished.text));
        VFQ::Tree document;
        boost::property_tree::read_xml(finished.text, document);
        // The file is read directly as XML here to see the node id as it was written. A recording
        // started without record_node must show id 0.
        EXPECT_EQ(document.get<std::string>("halvornLog.lumoraDataRecord.node.<xmlattr>.id"),
                  std::to_string(c.withNode ? c.node : 0));

        const size_t before = seen.count(MsgRecordedV4Data) + seen.count(MsgV4Reply);
        std::vector<std::string> replay { finished.names[0] };
        ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
        ASSERT_TRUE(pump([&] {
            auto lists = seen.ofType(MsgReplayFileList);
            return !lists.empty() && lists.back().progress == 100 &&
                   seen.count(MsgRecordedV4Data) + seen.count(MsgV4Reply) >= before + c.recorded;
        }));
        // Where nothing should have been recorded, the wait above has no record to wait for. These
        // passes give a record that was taken by mistake time to be replayed, and the exact count
        // that follows would show it.
        for (int i = 0; i < 4; ++i) {
            time.advance(std::chrono::milliseconds(250));
            recorder->process();
        }
        EXPECT_EQ(seen.count(MsgRecordedV4Data) + seen.count(MsgV4Reply), before + c.recorded);
        const uint8_t none = 0;
        ASSERT_EQ(setProperty(client, kLogSetRecorderNode, CloseReplay, 1, &none), 0u);
        // The replay has to be closed before the next case starts. With a replay still open, a
        // start leads to the combined state and not to the plain Recording state that the next
        // round asserts.
        recorder->process();
    }
    // Stopping with nothing recorded sends nothing.
    const size_t finished = seen.count(MsgFilesFinished);
    // The last recording has ended inside the loop, so this stop finds none running. It is still
    // answered with 0, but must not report a finished set a second time.
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    EXPECT_EQ(seen.count(MsgFilesFinished), finished);
    EXPECT_EQ(recorder->state(), Idle);
}

// Record pressed again before the worker's pass has carried out the stop
// ahead of it: the first set is finished with what it recorded and the new
// recording writes a set of its own, in the folder it was given.
TEST_F(LogSetRecorder, AStartBeforeTheStopIsCarriedOutBeginsANewSet)
{
    ScratchFolder folder;
    const boost::property_tree::ptree settings;
    ASSERT_EQ(start(folder.path("first"), settings), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), Recording);
    publishImage(makeFrame(1, 64, 32));
    ASSERT_EQ(stop(), 0u);
    ASSERT_EQ(start(folder.path("second"), settings), 0u);
    // This single pass meets both requests, the stop of the first recording and the new start. If
    // a later request simply replaced the earlier one, the first set would stay unfinished or the
    // new one would never begin.
    recorder->process();
    EXPECT_EQ(recorder->state(), Recording);
    publishImage(makeFrame(2, 64, 32));
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Idle);

    const auto finished = seen.ofType(MsgFilesFinished);
    ASSERT_EQ(finished.size(), 2u);
    const char* const folders[] = {"first", "second"};
    for (size_t i = 0; i < finished.size(); ++i) {
        ASSERT_FALSE(finished[i].names.empty()) << i;
        const fs::path data = finished[i].names[0];
        EXPECT_EQ(data.extension(), ".dat") << data;
        // The slash added to the folder name makes the prefix end at a folder boundary, so that a
        // sibling such as "first2" would not pass for "first".
        EXPECT_EQ(data.lexically_normal().string().rfind(folder.path(folders[i]) + "/", 0), 0u) << data;
    }
}

// Record pressed again while the worker is still ending the set a stop
// ended (here the moment that set is reported finished): the new recording
// records the node it was given, not none.
TEST_F(LogSetRecorder, AStartWhileTheStopEndsTheSetRecordsItsNode)
{
    ScratchFolder folder;
    boost::property_tree::ptree settings;
    settings.put("record_node", sonarNode);
    ASSERT_EQ(start(folder.path("first"), settings), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), Recording);
    publishImage(makeFrame(1, 64, 32));
    std::atomic<bool> restarted {false};
    // Begins as an error status, so the check for 0 further down fails if the callback never made
    // its request.
    std::atomic<uint32_t> restartStatus {kUnknownId};
    IClient* eager = nullptr;
    // This extra client sends the new start from within the recorder's own report, while the pass
    // that carries out the stop is still running. The exchange lets the first report through and
    // holds back later ones, so the recording is restarted once.
    ASSERT_EQ(registerClient(kLogSetRecorderNode,
                             [&](int32_t, int32_t type, int32_t, const uint8_t*) {
                                 if (type == MsgFilesFinished && !restarted.exchange(true))
                                     restartStatus = start(folder.path("second"), settings);
                             },
                             &eager),
              0u);
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    // The callback refers to local variables of this test, so the client is removed as soon as its
    // work is done and before the next stop reports another finished set.
    unregisterClient(eager, kLogSetRecorderNode);
    ASSERT_TRUE(restarted.load());
    ASSERT_EQ(restartStatus.load(), 0u);
    // The start arrived during the pass before, so a further pass is made before the state is
    // checked.
    recorder->process();
    EXPECT_EQ(recorder->state(), Recording);
    publishImage(makeFrame(2, 64, 32));
    ASSERT_EQ(stop(), 0u);
    recorder->process();

    const auto finished = seen.ofType(MsgFilesFinished);
    ASSERT_EQ(finished.size(), 2u);
    ASSERT_FALSE(finished[1].names.empty());
    const std::vector<std::string> replay {finished[1].names[0]};
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    // No replay has run in this test so far, so the image count begins at zero and a single image
    // proves that the second set recorded its node.
    EXPECT_TRUE(pump([&] {
        auto lists = seen.ofType(MsgReplayFileList);
        return !lists.empty() && lists.back().progress == 100 && seen.count(MsgRecordedSonarData) >= 1;
    })) << "the second set holds no image";
    const uint8_t none = 0;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, CloseReplay, 1, &none), 0u);
    recorder->process();
}

TEST_F(LogSetRecorder, FramesReplayedFromEcdFilesAreRecordedIntoALogSet)
{
    auto ecd = std::dynamic_pointer_cast<EcdLogger>(DeviceController::instance().nodeTable().at(kEcdRecorderNode));
    ASSERT_TRUE(ecd);
    ecd->setSonarImageInput(std::make_shared<TestImageInput>());
    // A listener of its own keeps the messages of the .ecd recorder apart from those collected in
    // seen, so that the two recorders can be counted separately.
    RecorderListener ecdSeen;
    IClient* ecdClient = nullptr;
    ASSERT_EQ(registerClient(kEcdRecorderNode, ecdSeen.callback(), &ecdClient), 0u);
    ScratchFolder folder;
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 3; ++k)
        frames.push_back(makeFrame(k, 50, 32));

    // Frames into an .ecd file, through the client calls.
    ASSERT_EQ(recorders::recordEcd(ecdClient, folder.path("ecd/")), 0u);
    ecd->process();
    for (const auto& frame : frames)
        publishImage(frame);
    ASSERT_EQ(recorders::stopEcd(ecdClient), 0u);
    ecd->process();
    // The recorder chooses the file name itself within the folder given. Its first recording
    // status tells the name, which the replay below needs.
    const auto opened = ecdSeen.ofType(MsgRecordingStatus);
    ASSERT_FALSE(opened.empty());
    const std::string ecdFile = opened.front().text;

    // Its replay recorded as a log set, then the log set replayed.
    ASSERT_EQ(recorders::recordLogSet(client, folder.path("set"), {}), 0u);
    recorder->process();
    // The log-set recording is already running when the replay is asked for. In the opposite order
    // the first frames could go out before anything recorded them.
    ASSERT_EQ(recorders::replayFile(ecdClient, ecdFile), 0u);
    // The replay is paced by the test's clock, so each attempt moves the time on by 250 ms and
    // makes a pass; waiting in real time alone would not bring the next frame.
    ASSERT_TRUE(eventually([&] {
        time.advance(std::chrono::milliseconds(250));
        ecd->process();
        return ecdSeen.count(MsgReplayedEcdFrame) == frames.size();
    }));
    ASSERT_EQ(recorders::closeReplay(ecdClient, ecdFile), 0u);
    ecd->process();
    ASSERT_EQ(recorders::stopLogSet(client), 0u);
    recorder->process();
    const auto finished = seen.ofType(MsgFilesFinished);
    ASSERT_EQ(finished.size(), 1u);

    // Replayed from its description: the data file named in it comes along.
    ASSERT_EQ(recorders::replayFile(client, finished[0].text), 0u);
    ASSERT_TRUE(pump([&] { return seen.count(MsgRecordedSonarData) == frames.size(); }));
    const auto images = seen.ofType(MsgRecordedSonarData);
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_TRUE(images[k].bytes == frames[k].m_pixels) << k;
        // The frames reached the log set from the .ecd recorder's replay, so they are stored under
        // that recorder's node and no longer under the sonar's. The device id still is the one of
        // the original frame.
        EXPECT_EQ(+images[k].header.nodeId, kEcdRecorderNode) << k;
        EXPECT_EQ(+images[k].header.deviceId, frames[k].m_header.m_deviceId) << k;
        EXPECT_EQ(images[k].number, k);
    }
    unregisterClient(ecdClient, kEcdRecorderNode);
}

TEST_F(LogSetRecorder, ReplayRequestsThatNameNothingUsableAreRefused)
{
    ScratchFolder folder;
    fs::create_directories(folder.path("set"));
    std::ofstream(folder.path("set/outside.cfg"))
        << "<halvornLog><lumoraDataRecord><node id=\"0\"><logFileName>../elsewhere.dat</logFileName>"
           "</node></lumoraDataRecord></halvornLog>";
    // The file named by "../elsewhere.dat" really exists, so the first request is refused for
    // where the file lies and not because it is missing.
    std::ofstream(folder.path("elsewhere.dat")) << "x";
    struct Case { const char* what; std::string path; };
    const Case cases[] = {
        {"a description naming a file outside its folder", folder.path("set/outside.cfg")},
        {"a description that is not there", folder.path("set/missing.cfg")},
        {"a file of another kind", folder.path("notes.txt")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recorders::replayFile(client, c.path), kIndexOutOfRange) << c.what;
    // A pass is made before asking, so that a replay wrongly accepted would have been opened by
    // now. Read back, this property answers 1 when no replay is open.
    recorder->process();
    uint8_t none = 0;
    EXPECT_EQ(getProperty(client, kLogSetRecorderNode, CloseReplay, 1, &none), 0u);
    EXPECT_EQ(none, 1);   // no replay was opened
}

TEST_F(LogSetRecorder, AFolderThatCannotBeWrittenIsReportedAndEndsTheRecording)
{
    ScratchFolder folder;
    // A regular file stands where the folder should be. This makes the opening fail whatever
    // rights the test runs with, which a write-protected folder would not do for a privileged
    // user.
    std::ofstream(folder.path("blocker")) << "a file, not a folder";
    // The request itself succeeds; the failure comes out only in the pass that tries to open the
    // file, and is told through an error message.
    ASSERT_EQ(start(folder.path("blocker"), {}), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Idle);
    const auto errors = seen.ofType(MsgRecorderError);
    ASSERT_EQ(errors.size(), 1u) << "told once";
    EXPECT_EQ(errors.back().text, "Cannot open data file at " + folder.path("blocker"));
    publishStatus(1);   // nothing to record it: no crash, no file
    EXPECT_EQ(seen.count(MsgFilesFinished), 0u);
}

TEST_F(LogSetRecorder, PropertiesAnswerWithTheirStatusWords)
{
    // All zero and longer than any size asked for below. An accepted SeekRecord therefore goes to
    // record 0, while the objects that StartRecording and ReplayFiles expect must be refused by
    // their size before the bytes are used as such.
    const uint8_t block[64] = {};
    struct SetCase { uint32_t id; uint32_t size; uint32_t status; };
    // With no replay open, seeking file 0 with the right size is out of range, while the wrong
    // size is reported as such. Seeking record 0 is accepted even then.
    const SetCase sets[] = {
        {StartRecording, 4, kWrongSize}, {StopRecording, 1, kWrongSize},  {ReplayFiles, 12, kWrongSize},
        {SeekFile, 4, kIndexOutOfRange}, {SeekFile, 2, kWrongSize},       {SeekRecord, 4, 0},
        {SeekRecord, 1, kWrongSize},     {Paused, 2, kWrongSize},         {Speed, 4, kWrongSize},
        {Repeat, 4, kWrongSize},         {1, 5, 0},                        {13, 5, 0},
    };
    for (const SetCase& c : sets)
        EXPECT_EQ(setProperty(client, kLogSetRecorderNode, c.id, c.size, block), c.status) << c.id << "/" << c.size;
    struct GetCase { uint32_t id; uint32_t size; uint32_t status; };
    // Reading follows rules of its own: SeekFile and MaxFileSizeOrApplication can be set but not
    // read, and CloseReplay accepts a size of 2 here although its answer is a single byte.
    const GetCase gets[] = {
        {SeekRecord, 4, 0}, {SeekRecord, 8, kWrongSize}, {Paused, 1, 0},       {Speed, 8, 0},
        {Repeat, 1, 0},     {CloseReplay, 1, 0},         {CloseReplay, 2, 0},  {DataFolder, 1, 0},
        {ReplayFiles, 1, 0}, {1, 4, kUnknownId},         {SeekFile, 4, kUnknownId}, {11, 4, kUnknownId},
        {MaxFileSizeOrApplication, 4, kUnknownId},
    };
    for (const GetCase& c : gets) {
        uint8_t out[16] = {};
        EXPECT_EQ(getProperty(client, kLogSetRecorderNode, c.id, c.size, out), c.status) << c.id << "/" << c.size;
    }
    // The Speed request of the wrong size above must have left the value alone, so it still stands
    // at its starting value.
    double speed = 0;
    EXPECT_EQ(getProperty(client, kLogSetRecorderNode, Speed, 8, &speed), 0u);
    EXPECT_EQ(speed, 1.0);
}

TEST_F(LogSetRecorder, AReplaySpeedTooSmallToWaitForHoldsTheReplay)
{
    ScratchFolder folder;
    ASSERT_EQ(start(folder.path("set"), {}), 0u);
    recorder->process();
    for (uint32_t k = 0; k < 3; ++k)
        publishImage(makeFrame(k, 40, 30));
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    ASSERT_EQ(seen.count(MsgFilesFinished), 1u);

    // The wait between images, 100 ms divided by this speed, is beyond any
    // count of milliseconds: the replay waits rather than running at full rate.
    const double crawl = std::numeric_limits<double>::denorm_min(), play = 1.0;
    std::vector<std::string> replay { seen.ofType(MsgFilesFinished)[0].names[0] };
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    recorder->process();
    // Dividing 100 by the smallest positive double overflows to infinity. Converting that to an
    // integer count of milliseconds is undefined in C++, so the recorder has to treat such a wait
    // as a case of its own.
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof crawl, &crawl), 0u);
    ASSERT_TRUE(pump([&] {
        auto lists = seen.ofType(MsgReplayFileList);
        return recorder->state() == Replaying && !lists.empty() && lists.back().progress == 100;
    }));
    // An image may have gone out before the slow speed took hold, so the count is taken here and
    // not assumed to be zero.
    const size_t shown = seen.count(MsgRecordedSonarData);
    // Forty seconds pass on the test's clock. At normal speed, with 100 ms between images, this
    // would be far more than enough to play the whole set.
    for (int i = 0; i < 40; ++i) {
        time.advance(std::chrono::seconds(1));
        recorder->process();
    }
    EXPECT_EQ(seen.count(MsgRecordedSonarData), shown);
    // Back at normal speed the remaining images arrive, which shows that the replay was held and
    // had not ended.
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof play, &play), 0u);
    EXPECT_TRUE(pump([&] { return seen.count(MsgRecordedSonarData) == 3; }));
}

// The window sends the pause, the file list, the repeat flag and the speed in
// one go, before the worker opens the files: the opening must not put the
// repeat flag and the speed sent after the list back to their start. A
// replay asked for without them starts at 1x without repeat.
TEST_F(LogSetRecorder, TheSpeedAndRepeatSentAfterTheFileListAreTheNewReplays)
{
    ScratchFolder folder;
    ASSERT_EQ(start(folder.path("set"), {}), 0u);
    recorder->process();
    for (uint32_t k = 0; k < 3; ++k)
        publishImage(makeFrame(k, 40, 30));
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    ASSERT_EQ(seen.count(MsgFilesFinished), 1u);
    std::vector<std::string> replay { seen.ofType(MsgFilesFinished)[0].names[0] };

    const auto pace = [&] {
        double speed = 0;
        // Starts at 2, a value that is neither of the flag's two states, so a read that leaves the
        // variable untouched cannot pass for an answer.
        uint8_t repeat = 2;
        EXPECT_EQ(getProperty(client, kLogSetRecorderNode, Speed, sizeof speed, &speed), 0u);
        EXPECT_EQ(getProperty(client, kLogSetRecorderNode, Repeat, sizeof repeat, &repeat), 0u);
        return std::make_pair(speed, int(repeat));
    };
    const uint8_t paused = 1, repeat = 1;
    const double fourTimes = 4.0;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Paused, sizeof paused, &paused), 0u);
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Repeat, sizeof repeat, &repeat), 0u);
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof fourTimes, &fourTimes), 0u);
    // One pass handles all four requests. The opening has to reset speed and repeat at the moment
    // the list is received, not when the files are opened, or it would wipe out the two values
    // sent after the list.
    recorder->process();
    EXPECT_EQ(pace(), std::make_pair(4.0, 1));
    // No resume is sent, yet three images are expected: the pause came before the file list and so
    // does not hold the new replay.
    ASSERT_TRUE(pump([&] { return seen.count(MsgRecordedSonarData) >= 3; }, std::chrono::milliseconds(30)));

    // The same files are asked for again, this time with no speed or repeat after them. The values
    // 4.0 and 1 of the replay before must not carry over.
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    recorder->process();
    EXPECT_EQ(pace(), std::make_pair(1.0, 0));
    const uint8_t closing = 1;
    // Here the speed precedes the close, so it belongs to the replay that ends. After the pass
    // both values are back at 1.0 and 0.
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof fourTimes, &fourTimes), 0u);
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, CloseReplay, sizeof closing, &closing), 0u);
    recorder->process();
    EXPECT_EQ(pace(), std::make_pair(1.0, 0));
}

TEST_F(LogSetRecorder, WhatItReplaysWhileRecordingBecomesANewSet)
{
    ScratchFolder folder;
    std::vector<CTgtImg> frames;
    ASSERT_EQ(start(folder.path("first"), {}), 0u);
    recorder->process();
    for (uint32_t k = 0; k < 4; ++k) {
        frames.push_back(makeFrame(k, 40, 30));
        publishImage(frames.back());
        publishReading(MsgV4Reply, 13, readingBytes(uint8_t(k), 9));
    }
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    ASSERT_EQ(seen.count(MsgFilesFinished), 1u);
    const std::string firstSet = seen.ofType(MsgFilesFinished)[0].names[0];

    // Held at its start while the second recording begins.
    std::vector<std::string> replay { firstSet };
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    recorder->process();
    const double hold = 0.0, play = 1.0;
    // A speed of 0 holds the replay without pausing it, so the state stays Replaying. Images that
    // went out before the second recording begins would be missing from the new set, which is
    // expected to hold all four.
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof hold, &hold), 0u);
    ASSERT_TRUE(pump([&] {
        auto lists = seen.ofType(MsgReplayFileList);
        return recorder->state() == Replaying && !lists.empty() && lists.back().progress == 100;
    }));
    ASSERT_EQ(start(folder.path("second"), {}), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), ReplayingAndRecording);
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof play, &play), 0u);
    ASSERT_TRUE(pump([&] { return seen.count(MsgRecordedSonarData) == frames.size() && seen.count(MsgV4Reply) == 4; }));
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    // The stop ends the recording alone; leaving the replay as well would take the user out of the
    // set being watched.
    EXPECT_EQ(recorder->state(), Replaying);   // the replay goes on
    ASSERT_EQ(seen.count(MsgFilesFinished), 2u);
    const std::string secondSet = seen.ofType(MsgFilesFinished)[1].names[0];
    EXPECT_NE(secondSet, firstSet);

    // The new set holds the same images and replies, in the same order.
    const uint8_t none = 0;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, CloseReplay, 1, &none), 0u);
    recorder->process();
    replay = { secondSet };
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    // The counts run on from the first replay: 4 images and 4 replies from there, and as many
    // again from the new set.
    ASSERT_TRUE(pump([&] { return seen.count(MsgRecordedSonarData) == 2 * frames.size() && seen.count(MsgV4Reply) == 8; }));
    for (int i = 0; i < 4; ++i) {
        time.advance(std::chrono::milliseconds(250));
        recorder->process();
    }
    const auto images = seen.ofType(MsgRecordedSonarData);
    const auto replies = seen.ofType(MsgV4Reply);
    ASSERT_EQ(images.size(), 2 * frames.size());
    ASSERT_EQ(replies.size(), 8u);
    // The first four entries of each list come from the replay of the first set and the next four
    // from the second. Image 4 + k must equal frame k, and its time must be exactly the one shown
    // in the first replay.
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_TRUE(images[frames.size() + k].bytes == frames[k].m_pixels) << k;
        EXPECT_EQ(replies[4 + k].bytes, readingBytes(uint8_t(k), 9)) << k;
        const double recorded = images[k].header.time, again = images[frames.size() + k].header.time;
        EXPECT_EQ(again, recorded) << k;   // the replay's time stamps are kept
    }
}

TEST_F(LogSetRecorder, ARecordingGoesOnWhenTheReplayItRecordsIsClosed)
{
    ScratchFolder folder;
    ASSERT_EQ(start(folder.path("first"), {}), 0u);
    recorder->process();
    const CTgtImg frame = makeFrame(1, 40, 30);
    publishImage(frame);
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
    ASSERT_EQ(start(folder.path("second"), {}), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), ReplayingAndRecording);

    // The user leaves the replay; the recording of every node goes on and
    // still takes the camera's frames.
    const uint8_t close = 1;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, CloseReplay, sizeof close, &close), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Recording);
    // The matrix takes rows before columns, so this is an image 32 wide and 24 high, one byte a
    // pixel. Its 768 bytes of value 77 are what the replay must return at the end.
    cv::Mat image(24, 32, CV_8UC1, cv::Scalar(77));
    VideoFrameRecord camera;
    camera.cameraNode = kCameraNodeBase + 1;
    camera.image = image;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, VideoFrame, sizeof camera, &camera), 0u);
    recorder->process();
    publishImage(frame);
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    EXPECT_EQ(recorder->state(), Idle);
    ASSERT_EQ(seen.count(MsgFilesFinished), 2u);

    // The first set has been replayed in this test as well, so the expected image is counted from
    // here.
    const size_t imagesBefore = seen.count(MsgRecordedSonarData);
    replay = { seen.ofType(MsgFilesFinished)[1].names[0] };
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    ASSERT_TRUE(pump([&] { return seen.count(MsgVideoFrame) == 1 && seen.count(MsgRecordedSonarData) == imagesBefore + 1; }));
    const auto frames = seen.ofType(MsgVideoFrame);
    EXPECT_EQ(frames[0].header.nodeId, uint16_t(kCameraNodeBase + 1));
    EXPECT_EQ(frames[0].bytes, std::vector<uint8_t>(24 * 32, 77));
}

// Takes one running recording through the replay's controls and checks the state after each. The
// replay is held at speed 0 meanwhile, so it does not move on by itself between the steps.
TEST_F(LogSetRecorder, AReplayBeingRecordedStaysRecordedThroughPausesAndSeeks)
{
    ScratchFolder folder;
    ASSERT_EQ(start(folder.path("first"), {}), 0u);
    recorder->process();
    std::vector<CTgtImg> frames;
    for (uint32_t k = 0; k < 4; ++k) {
        frames.push_back(makeFrame(k, 40, 30));
        publishImage(frames.back());
        publishReading(MsgV4Reply, 13, readingBytes(uint8_t(k), 9));
    }
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    ASSERT_EQ(seen.count(MsgFilesFinished), 1u);
    std::vector<std::string> replay { seen.ofType(MsgFilesFinished)[0].names[0] };
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    recorder->process();
    const double hold = 0.0, play = 1.0;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof hold, &hold), 0u);
    ASSERT_TRUE(pump([&] {
        auto lists = seen.ofType(MsgReplayFileList);
        return recorder->state() == Replaying && !lists.empty() && lists.back().progress == 100;
    }));
    ASSERT_EQ(start(folder.path("second"), {}), 0u);
    recorder->process();
    ASSERT_EQ(recorder->state(), ReplayingAndRecording);

    struct Step {
        const char* what;
        uint32_t id;
        uint32_t value;
        uint32_t state;   // afterwards
    };
    // While paused, the state reads ReplayPaused and does not show that a recording is open. That
    // the recording lives on is seen at the next resume, which must lead back to
    // ReplayingAndRecording.
    const Step steps[] = {
        {"pause", Paused, 1, ReplayPaused},
        {"resume", Paused, 0, ReplayingAndRecording},
        {"seek a file", SeekFile, 0, ReplayingAndRecording},
        {"pause", Paused, 1, ReplayPaused},
        {"seek paused", SeekRecord, 2, ReplayPaused},
        {"resume", Paused, 0, ReplayingAndRecording},
        {"a second start", StartRecording, 0, ReplayingAndRecording},
        {"seek the start", SeekRecord, 0, ReplayingAndRecording},
    };
    for (const Step& step : steps) {
        // Each property insists on its own size: one byte for the pause flag, the settings object
        // for a start, four bytes for the seeks. Sending the step's value in one form for all
        // would be answered with a wrong size.
        uint32_t status = 0;
        if (step.id == Paused) {
            const uint8_t flag = uint8_t(step.value);
            status = setProperty(client, kLogSetRecorderNode, Paused, sizeof flag, &flag);
        } else if (step.id == StartRecording) {
            boost::property_tree::ptree settings;
            status = setProperty(client, kLogSetRecorderNode, StartRecording, sizeof settings, &settings);
        } else {
            status = setProperty(client, kLogSetRecorderNode, step.id, sizeof step.value, &step.value);
        }
        ASSERT_EQ(status, 0u) << step.what;
        // The state is read after two passes, so that it must also last beyond the pass that
        // carries out the request.
        recorder->process();
        recorder->process();
        EXPECT_EQ(recorder->state(), step.state) << step.what;
    }
    EXPECT_EQ(seen.count(MsgFilesFinished), 1u);   // the second start began no other set

    // Played from its start, the replay's replies are written into the new set.
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Speed, sizeof play, &play), 0u);
    // Images and replies alternate in the first set, so record 2, sought while paused, is an image
    // and may have gone out already. The replies have not, which is why they can be counted to
    // exactly 4 here.
    ASSERT_TRUE(pump([&] { return seen.count(MsgV4Reply) == 4; }));
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    ASSERT_EQ(seen.count(MsgFilesFinished), 2u);
    const uint8_t close = 1;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, CloseReplay, sizeof close, &close), 0u);
    recorder->process();
    replay = { seen.ofType(MsgFilesFinished)[1].names[0] };
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, ReplayFiles, sizeof replay, &replay), 0u);
    // Only the replies are compared, 4 from the first replay and 4 from this one, since the seeks
    // may have put an image into the new set more than once.
    ASSERT_TRUE(pump([&] { return seen.count(MsgV4Reply) == 8; }));
    const auto replies = seen.ofType(MsgV4Reply);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(replies[4 + k].bytes, readingBytes(uint8_t(k), 9)) << k;

    // A stop while the replay is paused leaves it paused.
    const uint8_t paused = 1;
    ASSERT_EQ(setProperty(client, kLogSetRecorderNode, Paused, sizeof paused, &paused), 0u);
    // The recording was stopped above, so this stop has nothing to end. Two passes follow to show
    // that it neither resumes nor closes the paused replay.
    ASSERT_EQ(stop(), 0u);
    recorder->process();
    recorder->process();
    EXPECT_EQ(recorder->state(), ReplayPaused);
}
