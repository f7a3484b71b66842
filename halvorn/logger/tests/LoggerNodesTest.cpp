// The two logger nodes between the recording control and the recorders: the
// properties each sends for the control's requests (only for its own data
// format), and the signals it makes of the recorders' messages, with the
// messages of a wrong size dropped.

#include "logger/ECDLoggerNode.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"

#include "mainwindow/startup/MetaTypes.h"
#include "mainwindow/startup/ProgramMetaTypes.h"
#include "application/settings/AppSettings.h"
#include "console/ConsoleMessages.h"
#include "console/recorders/RecorderMessages.h"
#include "console/recorders/video/VideoFrameMessages.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <QDateTime>
#include <QSignalSpy>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace gui;
using Format = app::LoggerDataSettings::EDataFormat;

namespace {

// A copy of one property sent to a recorder. The value arrives as a bare pointer, so its bytes are
// kept in a string, which can still be compared after the signal has returned.
struct SentProperty {
    unsigned node;
    unsigned id;
    unsigned size;
    std::string bytes;   // the value's bytes, or the tree's record node and size for property 2 of 242
    bool operator==(const SentProperty& o) const
    {
        return node == o.node && id == o.id && size == o.size && bytes == o.bytes;
    }
};

// Lets gtest print a readable list when two lists differ, in place of raw memory.
std::ostream& operator<<(std::ostream& out, const SentProperty& p)
{
    return out << "{" << p.node << ", " << p.id << ", " << p.size << ", \"" << p.bytes << "\"}";
}

// Gives the value's memory as it stands, in the byte order of this machine, which is how a number
// reaches the recorder. It suits plain numbers; an object that owns memory would yield its
// pointers.
template <typename T>
std::string bytesOf(T value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Both nodes hang on one controller, so each request reaches both and a test sees which of them
// passes it on. No recorder runs: setProperty is caught in the fixture, and recorder messages are
// imitated by calling onMessage.
class LoggerNodesTest : public ::testing::Test {
protected:
    LoggerNodesTest()
    {
        app::registerMetaTypes();
        // The folder has a letter outside ASCII so that bytes and characters differ: with its
        // closing slash it has 18 characters but 19 bytes in UTF-8, and the size sent must be the
        // 19.
        settings->dataFolders.logging.logFolder = "/data/Ünterwasser";
        settings->dataFolders.logging.datSize = 300;
        controller = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
        // Supplies a small project tree. Its version 7 is found again in the configuration sent to
        // the log-set recorder.
        controller->setProjectTreeSource([](boost::property_tree::ptree& project) { project.put("version", "7"); });
        ecd = std::make_shared<ECDLoggerNode>(controller);
        logSet = std::make_shared<HalvornLoggerNode>(controller);
        // Connected before attach(), because attaching the log-set node already sends a property,
        // which would otherwise be missed.
        for (ClientNode* node : {static_cast<ClientNode*>(ecd.get()), static_cast<ClientNode*>(logSet.get())})
            QObject::connect(node, &ClientNode::setProperty,
                             [this](rdx::UInt16 node, rdx::UInt32 id, rdx::UInt32 size, void* value) {
                                 record(node, id, size, value);
                             });
        ecd->attach();
        logSet->attach();
    }
    void record(unsigned node, unsigned id, unsigned size, void* value)
    {
        // Property 2 of the log-set recorder is a pointer to a property tree, and its size is that
        // of the tree object. Copying those bytes would compare pointers, so three values are read
        // from the tree while it is still valid. A missing one makes get throw.
        if (node == console::kLogSetRecorderNode && id == 2) {
            const auto& tree = *static_cast<const boost::property_tree::ptree*>(value);
            sent.push_back({node, id, size,
                            tree.get<std::string>("version") + " " + tree.get<std::string>("record_node") + " " +
                                tree.get<std::string>("max_file_size")});
            return;
        }
        // The value need not end in a zero, so the length comes from the size.
        sent.push_back({node, id, size, std::string(static_cast<const char*>(value), size)});
    }
    std::vector<SentProperty> take()
    {
        auto all = sent;
        sent.clear();
        return all;
    }

    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::shared_ptr<LoggerController> controller;
    std::shared_ptr<ECDLoggerNode> ecd;
    std::shared_ptr<HalvornLoggerNode> logSet;
    std::vector<SentProperty> sent;
};

constexpr unsigned kEcd = console::kEcdRecorderNode;
constexpr unsigned kLogSet = console::kLogSetRecorderNode;

// Folder and size limit go out whatever the format is; the start and the stop go just to the
// recorder whose format is selected.
TEST_F(LoggerNodesTest, EachFormatsRecordingReachesOnlyItsRecorder)
{
    // Attaching the log-set node told its recorder the program's version.
    EXPECT_EQ(take(), (std::vector<SentProperty> {{kLogSet, 12, 8, "1.10.4.4"}}));

    const std::string folder = std::string("/data/Ünterwasser/");
    // The log-set writer joins the day's folder on with a "/" of its own.
    const std::string logSetFolder = folder.substr(0, folder.size() - 1);
    settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    controller->onRecord(true);
    // The ECD recorder gets the limit as a number of its own, while the log-set recorder finds it
    // in its tree. "7 0 300" is the project's version, record node 0 and the limit of 300.
    EXPECT_EQ(take(), (std::vector<SentProperty> {{kEcd, 12, 4, bytesOf<uint32_t>(300)},
                                                  {kEcd, 0, unsigned(folder.size()), folder},
                                                  {kLogSet, 0, unsigned(logSetFolder.size()), logSetFolder},
                                                  {kLogSet, 2, sizeof(boost::property_tree::ptree), "7 0 300"}}));
    // The node also keeps the configuration it sent, with the project under "project".
    EXPECT_EQ(logSet->recordConfiguration().get<unsigned>("project.max_file_size"), 300u);
    controller->onRecord(false);
    // The stop carries the node number 0 in two bytes. The ECD node is silent, since the recording
    // was not in its format.
    EXPECT_EQ(take(), (std::vector<SentProperty> {{kLogSet, 3, 2, bytesOf<uint16_t>(0)}}));

    settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::ecdFiles;
    controller->onRecord(true);
    // With the other format the first three properties are the same, and the start is now property
    // 2 of the ECD recorder, with a two-byte node number in place of a tree.
    EXPECT_EQ(take(), (std::vector<SentProperty> {{kEcd, 12, 4, bytesOf<uint32_t>(300)},
                                                  {kEcd, 0, unsigned(folder.size()), folder},
                                                  {kLogSet, 0, unsigned(logSetFolder.size()), logSetFolder},
                                                  {kEcd, 2, 2, bytesOf<uint16_t>(0)}}));
    controller->onRecord(false);
    EXPECT_EQ(take(), (std::vector<SentProperty> {{kEcd, 3, 2, bytesOf<uint16_t>(0)}}));
}

// The flag passed with the format says which of two separate values it sets, so choosing a format
// to record in does not disturb a replay.
TEST_F(LoggerNodesTest, ReplayFormatIsTrackedApartFromRecording)
{
    // Drops the version that was sent on attaching.
    take();
    // A replay of the other format stops this node's replay first.
    ecd->onSetDataLoggingFormat(app::LoggerDataSettings::ecdFiles, true);
    // Selecting the node's own format ends nothing, so nothing is sent; the change to the other
    // format below sends property 10.
    EXPECT_TRUE(take().empty());
    ecd->onSetDataLoggingFormat(app::LoggerDataSettings::logSets, true);
    EXPECT_EQ(take(), (std::vector<SentProperty> {{kEcd, 10, 1, std::string(1, '\1')}}));
    EXPECT_EQ(ecd->playbackFormat(), app::LoggerDataSettings::logSets);
    ecd->onSetDataLoggingFormat(app::LoggerDataSettings::ecdFiles, false);
    EXPECT_EQ(ecd->recordFormat(), app::LoggerDataSettings::ecdFiles);
    EXPECT_EQ(ecd->playbackFormat(), app::LoggerDataSettings::logSets);

    // Commands of the other playback format send nothing; speed and repeat always go.
    ecd->onSetFrame(3);
    ecd->onSetPlayPaused(true);
    // The log-set node has not been told a playback format in this test, and its commands go
    // through all the same.
    logSet->onSetFrame(4);
    logSet->onSetReplaySpeed(2.0);
    ecd->onSetReplayRepeat(true);
    // Frame 3 and the pause are missing because the ECD node's playback format is now that of the
    // log sets. Its repeat command is there regardless.
    EXPECT_EQ(take(), (std::vector<SentProperty> {{kLogSet, 6, 4, bytesOf<uint32_t>(4)},
                                                  {kLogSet, 8, 8, bytesOf<double>(2.0)},
                                                  {kEcd, 9, 1, std::string(1, '\1')}}));
}

// Builds a message whose fields start empty, so a test sets just those it checks. The header's
// length is the full size, the same value the tests pass to onMessage.
template <typename Message>
Message headed()
{
    Message message {};
    message.header.length = sizeof(Message);
    return message;
}

TEST_F(LoggerNodesTest, RecordStatusAndStatusTextBecomeSignals)
{
    QSignalSpy ecdStatus(ecd.get(), &LoggerNode::recordStatus);
    QSignalSpy logSetStatus(logSet.get(), &LoggerNode::recordStatus);
    QSignalSpy logSetInfo(logSet.get(), &LoggerNode::setStatusInfo);
    QSignalSpy ecdInfo(ecd.get(), &LoggerNode::setStatusInfo);

    auto ecdMessage = headed<console::EcdRecordingStatusMessage>();
    ecdMessage.fileName = "/data/Ünterwasser/0001.ecd";
    ecdMessage.framesWritten = 12;
    ecdMessage.fileSize = 1 << 20;
    // 5 GiB does not fit into 32 bits, so a narrowing on the way to the signal would show.
    ecdMessage.freeBytes = 5LL << 30;
    ecdMessage.freePercent = 33.5;
    ecdMessage.secondsLeft = 7200;
    ecd->onMessage(kEcd, console::MsgRecordingStatus, sizeof ecdMessage, reinterpret_cast<const char*>(&ecdMessage));
    ASSERT_EQ(ecdStatus.count(), 1);
    EXPECT_EQ(ecdStatus[0],
              (QList<QVariant> {QString::fromUtf8("/data/Ünterwasser/0001.ecd"), 12u, qlonglong(1 << 20),
                                qlonglong(5LL << 30), 33.5, qlonglong(7200)}));

    // A name that fills its field without a terminator ends at the field's end.
    auto logSetMessage = headed<console::LogSetStatusMessage>();
    // All 256 characters are filled and no zero follows within the field. Reading it as an
    // ordinary C string would run on into the fields behind it.
    std::memset(logSetMessage.info.fileName, 'a', sizeof logSetMessage.info.fileName);
    logSetMessage.info.reportCount = 3;
    logSetMessage.info.fileSize = 99;
    logSetMessage.info.diskAvailable = 1000;
    logSetMessage.info.diskAvailablePercent = 1.5;
    logSetMessage.info.remainingSeconds = 60;
    logSet->onMessage(kLogSet, console::MsgRecordingStatus, sizeof logSetMessage,
                      reinterpret_cast<const char*>(&logSetMessage));
    ASSERT_EQ(logSetStatus.count(), 1);
    EXPECT_EQ(logSetStatus[0], (QList<QVariant> {QString(256, 'a'), 3u, qlonglong(99), qlonglong(1000), 1.5,
                                                 qlonglong(60)}));

    auto error = headed<console::LogSetErrorMessage>();
    std::strcpy(error.text, "Cannot write the data file");
    // Both recorders' errors use one message number, but each node expects its own layout: a fixed
    // character field here, a string object for the ECD recorder.
    logSet->onMessage(kLogSet, console::MsgRecorderError, sizeof error, reinterpret_cast<const char*>(&error));
    auto ecdError = headed<console::EcdErrorMessage>();
    ecdError.text = "Disk full";
    ecd->onMessage(kEcd, console::MsgRecorderError, sizeof ecdError, reinterpret_cast<const char*>(&ecdError));
    ASSERT_EQ(logSetInfo.count(), 1);
    EXPECT_EQ(logSetInfo[0][0].toString(), "Cannot write the data file");
    ASSERT_EQ(ecdInfo.count(), 1);
    EXPECT_EQ(ecdInfo[0][0].toString(), "Disk full");
    // The writer's full disk comes as a signal of its own, not as a status text.
    QSignalSpy logSetFull(logSet.get(), &LoggerNode::recordingStoppedOnFullDisk);
    std::strcpy(error.text, "disk full at /d/data_1.dat: recording stopped after 3 records");
    // The kind decides which signal is sent, not the wording of the text.
    error.kind = VQF::ErrorDiskFull;
    logSet->onMessage(kLogSet, console::MsgRecorderError, sizeof error, reinterpret_cast<const char*>(&error));
    ASSERT_EQ(logSetFull.count(), 1);
    EXPECT_EQ(logSetFull[0][0].toString(), "disk full at /d/data_1.dat: recording stopped after 3 records");
    // Still one: the full disk line did not also go out as a status text, which would have shown
    // the user the same event twice.
    EXPECT_EQ(logSetInfo.count(), 1);

    // Wrong sizes, null messages, the other recorder's layout: dropped.
    logSet->onMessage(kLogSet, console::MsgRecordingStatus, sizeof logSetMessage - 1,
                      reinterpret_cast<const char*>(&logSetMessage));
    // The size is right here, so the null pointer has to be caught by a check of its own.
    logSet->onMessage(kLogSet, console::MsgRecordingStatus, sizeof logSetMessage, nullptr);
    ecd->onMessage(kEcd, console::MsgRecordingStatus, sizeof logSetMessage,
                   reinterpret_cast<const char*>(&logSetMessage));
    // The size fits the status message, but the number 99 is none the node knows, so size alone
    // does not decide.
    logSet->onMessage(kLogSet, 99, sizeof logSetMessage, reinterpret_cast<const char*>(&logSetMessage));
    EXPECT_EQ(ecdStatus.count(), 1);
    EXPECT_EQ(logSetStatus.count(), 1);
}

// The recorder repeats its file list with each report. The progress is passed on each time, the
// list just when it differs from the last one or a new replay has begun.
TEST_F(LoggerNodesTest, ReplayStatusReportsANewFileListOnce)
{
    QSignalSpy replayStatus(logSet.get(), &LoggerNode::replayStatus);
    QSignalSpy opened(logSet.get(), &LoggerNode::replayFilesOpened);
    auto list = headed<console::LogSetFileListMessage>();
    list.info.totalRecords = 40;
    list.info.progress = 100;
    list.info.fileCount = 2;
    std::strcpy(list.info.fileNames[0], "/r/data_0001.dat");
    std::strcpy(list.info.fileNames[1], "/r/data_0002.dat");
    // The same message twice: two status signals, but one replayFilesOpened.
    for (int i = 0; i < 2; ++i)
        logSet->onMessage(kLogSet, console::MsgReplayFileList, sizeof list, reinterpret_cast<const char*>(&list));
    EXPECT_EQ(replayStatus.count(), 2);
    EXPECT_EQ(replayStatus[0], (QList<QVariant> {40u, 100u, 2u}));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].value<std::vector<std::string>>(),
              (std::vector<std::string> {"/r/data_0001.dat", "/r/data_0002.dat"}));

    // A count beyond the message's fields is held to them.
    list.info.fileCount = 1000;
    logSet->onMessage(kLogSet, console::MsgReplayFileList, sizeof list, reinterpret_cast<const char*>(&list));
    // The count of 1000 becomes 10, the number of name fields in the message. Using it as sent
    // would read far past the end of the array.
    EXPECT_EQ(replayStatus.last(), (QList<QVariant> {40u, 100u, 10u}));
    // The list now has 10 entries, of which the last eight are empty, so it differs from the
    // earlier two and is reported again.
    EXPECT_EQ(opened.last()[0].value<std::vector<std::string>>().size(), 10u);

    // A new replay reports its list even when it is the same.
    logSet->onSetPlayStart({"/r/data_0001.dat"});
    // Starting a replay makes the node forget the list it reported, so the comparison is with the
    // count before and not with a fixed number.
    const int before = opened.count();
    logSet->onMessage(kLogSet, console::MsgReplayFileList, sizeof list, reinterpret_cast<const char*>(&list));
    EXPECT_EQ(opened.count(), before + 1);
}

// A replayed camera frame moves the replay bar as a sonar frame does, so a
// log set of cameras alone replays with a moving bar.
TEST_F(LoggerNodesTest, AReplayedCameraFrameMovesTheReplayBar)
{
    // One spy sits on the node and two on the controller, so the test covers the whole way from
    // the recorder's message to the replay bar.
    QSignalSpy video(logSet.get(), &LoggerNode::replayVideoFrame);
    QSignalSpy current(controller.get(), &LoggerController::replayCurrentFrameIndex);
    QSignalSpy times(controller.get(), &LoggerController::replayDateTime);
    console::ReplayedVideoFrameMessage frame;
    // The time is in seconds since 1970 in UTC, so 3.0 becomes 00:00:03 on the first of January.
    frame.header.time = 3.0;
    frame.deviceId = 1;
    frame.image = cv::Mat(4, 6, CV_8UC3, cv::Scalar(1, 2, 3));
    frame.recordIndex = 7;
    logSet->onMessage(kLogSet, console::MsgVideoFrame, sizeof frame, reinterpret_cast<const char*>(&frame));
    EXPECT_EQ(video.count(), 1);
    ASSERT_EQ(current.count(), 1);
    // The bar's position is the record's index within the replay, not the device number.
    EXPECT_EQ(current[0][0].toInt(), 7);
    ASSERT_EQ(times.count(), 1);
    EXPECT_EQ(times[0][0].toDateTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0, 3), Qt::UTC));

    // A message of another size is no frame.
    logSet->onMessage(kLogSet, console::MsgVideoFrame, sizeof frame - 1, reinterpret_cast<const char*>(&frame));
    // The size is one byte short, so the frame is dropped before it can move the bar.
    EXPECT_EQ(current.count(), 1);
}

// The list of a finished set leaves the node as a signal, which the control needs in order to
// archive the set.
TEST_F(LoggerNodesTest, FilesRecordedReachTheControl)
{
    QSignalSpy recorded(logSet.get(), &HalvornLoggerNode::filesRecorded);
    auto finished = headed<console::FilesFinishedMessage>();
    finished.descriptionPath = "/r/0001.cfg";
    finished.paths = {"/r/data_0001.dat", "/r/0001.cfg"};
    logSet->onMessage(kLogSet, console::MsgFilesFinished, sizeof finished, reinterpret_cast<const char*>(&finished));
    ASSERT_EQ(recorded.count(), 1);
    // The paths come out complete and in the order sent, with the description among them.
    EXPECT_EQ(recorded[0][0].value<std::vector<std::string>>(), finished.paths);
}

} // namespace
