/*
 * Carries recording and replay traffic between the log-set recorder's binary messages and Qt
 * signals. attach() connects the node and sends the recorder a version string. A record start
 * fills the project subtree of the stored configuration from the controller's snapshots and sends
 * it off. Incoming messages are picked by type, checked against their expected layout and
 * re-emitted with fixed text fields turned into strings; types the switch does not list go to the
 * replay decoder.
 */
#include "logger/HalvornLoggerNode.h"

#include "console/ConsoleMessages.h"
#include "console/recorders/RecorderMessages.h"
#include "logger/LoggerController.h"
#include "logger/RecordConfiguration.h"

#include <QString>

#include <cstring>

#ifndef HALVORN_VERSION
#define HALVORN_VERSION "0"
#endif

namespace gui {

using namespace console::recorder;

namespace {

// A name in a fixed field ends at its first NUL or at the field's end.
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace

HalvornLoggerNode::HalvornLoggerNode(std::shared_ptr<LoggerController> controller)
    : LoggerNode(console::kLogSetRecorderNode, app::LoggerDataSettings::logSets, std::move(controller))
{
    // The record start fetches this child with get_child, which throws for a missing path, so the
    // child has to exist from construction on.
    m_recordConfiguration.put_child("project", boost::property_tree::ptree());
}

void HalvornLoggerNode::attach()
{
    connectCommon();
    if (LoggerController* controller = m_loggerControllerPtr.get())
        connect(this, &HalvornLoggerNode::filesRecorded, controller, &LoggerController::onFilesRecorded);
    connectReplay();
    // The recorder keeps the version for the descriptions of its recordings.
    char version[] = HALVORN_VERSION;
    // The length leaves out the terminating NUL: the default version "0" is sent with length 1.
    sendOwnProperty(MaxFileSizeOrApplication, static_cast<rdx::UInt32>(std::strlen(version)), version);
}

void HalvornLoggerNode::onSetRecordStart(ushort nodeID, uint maxFileSize)
{
    if (!ownRecordFormat())
        return;
    // A reference into the stored configuration, so the changes below are what
    // recordConfiguration() shows afterwards. The snapshot replaces the whole subtree, dropping
    // the previous recording's keys, and therefore has to be assigned before the node and size
    // limit are put in.
    boost::property_tree::ptree& project = m_recordConfiguration.get_child("project");
    project = m_loggerControllerPtr ? m_loggerControllerPtr->recordProjectSnapshot() : boost::property_tree::ptree();
    project.put("record_node", nodeID);
    project.put("max_file_size", maxFileSize);
    recordconfig::putAuxFiles(project, m_loggerControllerPtr ? m_loggerControllerPtr->recordAuxFilesSnapshot()
                                                             : recordconfig::AuxFileMap());
    sendOwnProperty(StartRecording, sizeof project, &project);
}

// The log-set limit travels inside the record configuration.
void HalvornLoggerNode::onSetDataLoggingMaxFileSize(uint) {}

void HalvornLoggerNode::onMessage(rdx::UInt32, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    switch (msgType) {
    case console::MsgRecordingStatus:
        // Here and in the cases below, a message for which messageAs gives null is dropped without
        // a signal.
        if (auto* status = messageAs<console::LogSetStatusMessage>(size, value)) {
            const VQF::SOutputFileInfo& info = status->info;
            emit recordStatus(QString::fromStdString(fieldText(info.fileName)), info.reportCount,
                              static_cast<qlonglong>(info.fileSize), static_cast<qlonglong>(info.diskAvailable),
                              info.diskAvailablePercent, static_cast<qlonglong>(info.remainingSeconds));
        }
        break;
    case console::MsgReplayFileList:
        if (auto* list = messageAs<console::LogSetFileListMessage>(size, value)) {
            const VQF::SInputFileListInfo& info = list->info;
            // The reported count is held to the length of the name array, so the loop stays inside
            // it whatever the message says. The clamped count is also the one emitted.
            const uint32_t count = std::min<uint32_t>(info.fileCount, std::size(info.fileNames));
            std::vector<std::string> files;
            for (uint32_t i = 0; i < count; ++i)
                files.push_back(fieldText(info.fileNames[i]));
            emit replayStatus(info.totalRecords, info.progress, count);
            reportOpenedFiles(std::move(files));
        }
        break;
    case console::MsgReplayFileIndex:
        if (auto* index = messageAs<console::ReplayFileIndexMessage>(size, value))
            emit replayFileIndex(index->fileIndex);
        break;
    case console::MsgRecorderError:
        if (auto* error = messageAs<console::LogSetErrorMessage>(size, value)) {
            const QString text = QString::fromStdString(fieldText(error->text));
            // A full disk has a signal of its own, apart from the status text used for other
            // errors.
            if (error->kind == VQF::ErrorDiskFull)
                emit recordingStoppedOnFullDisk(text);
            else
                emit setStatusInfo(text);
        }
        break;
    case console::MsgFilesFinished:
        if (auto* finished = messageAs<console::FilesFinishedMessage>(size, value)) {
            // filesRecorded leads the controller to archive the set or put it in line, so the
            // auxiliary files are dealt with before it is emitted.
            std::vector<std::string> files = finished->paths;
            recordconfig::copyAuxFiles(finished->descriptionPath, files);
            emit filesRecorded(std::move(files));
        }
        break;
    default:
        decodeReplayMessage(msgType, size, value);
        break;
    }
}

} // namespace gui
