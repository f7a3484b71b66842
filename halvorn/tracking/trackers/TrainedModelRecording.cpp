// The trained-model tracker's target recording: the tracking parameters in
// force, every confirmed target with running averages of its size and
// detection probability, and every sighting of it. A write that fails
// closes the database and connects it again, but no more often than the
// reconnection interval, so that a database outage never holds up tracking
// frame after frame.

#include "tracking/trackers/TrainedModelTracking.h"

#include "logger/Log.h"

#include <cmath>

namespace tracking {

namespace {

std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TargetSummary targetRow(const TrainedModelTracking::Target& target)
{
    const auto& info = *target.databaseInfo;
    TargetSummary row;
    row.targetId = info.targetId;
    row.endTime = target.lastSeen;
    row.numFrames = static_cast<int>(info.probabilityCount);
    row.endX = target.position.x;
    row.endY = target.position.y;
    row.avgWidth = info.averageWidth();
    row.avgHeight = info.averageHeight();
    row.avgProbability = info.averageProbability();
    row.typeId = target.classId;
    row.startTime = target.lastSeen;
    row.startX = target.position.x;
    row.startY = target.position.y;
    return row;
}

} // namespace

void TrainedModelTracking::setDatabase(bool enable, const odbc::OdbcSettings& settings)
{
    TargetTrackingStatus status;
    {
        Lock lock(processorLock());
        if (!enable) {
            m_databaseEnabled = false;
            m_reconnectPending = false;
            database.disconnect();
            return;
        }
        if (database.isConnected() && settings == databaseSettings)
            return;
        m_databaseEnabled = true;
        m_reconnectPending = false;
        m_reconnectReported = false;
        std::string error;
        if (database.open(settings, false, error))
            m_parametersRecorded = false;
        else
            status.messages.push_back("Failed to connect to data source  " + settings.databaseName + ": " + error);
        if (database.isConnected() && !database.syncTargetTypes(modelTypes(), error)) {
            database.disconnect();
            status.messages.push_back("Failed to connect to data source  " + settings.databaseName + ": " + error);
        }
        dropDatabaseInfo();
        databaseSettings = settings;
        m_lastReconnect = now();
    }
    deliverStatusNow(status);
}

void TrainedModelTracking::dropDatabaseInfo()
{
    for (Target& t : m_known)
        t.databaseInfo.reset();
    for (Target& t : m_lost)
        t.databaseInfo.reset();
}

void TrainedModelTracking::recordParameters(double time)
{
    TrackingParameterSet set;
    set.application = applicationVersion;
    set.model = fileNameOf(m_parameters.modelFileName);
    set.sensitivity = 100 - static_cast<int>(std::trunc(m_parameters.confidenceThreshold * 100.0));
    set.minFrames = m_parameters.numFrames;
    set.minDistance = m_parameters.minDistance;
    set.changeTime = std::floor(time);
    TrackingParameterSet stored;
    const bool read = database.readTrackingParameters(stored);
    if ((!read || stored != set) && !database.insertTrackingParameters(set)) {
        SYS_LOG(warning) << "The tracking parameters were not recorded in the target database";
    }
}

void TrainedModelTracking::recordSighting(Target& target, const TargetTracking::Target& seen, const DetectionBox& box,
                                          double time, TargetTrackingStatus& status)
{
    const double probability = std::floor(double(box.prob) * 100.0);
    if (!target.databaseInfo) {
        target.databaseInfo = std::make_shared<TargetDatabaseInfo>();
        target.databaseInfo->targetId = database.makeUniqueTargetId(target.name);
        target.databaseInfo->addSighting(seen.width, seen.height, probability);
        if (!database.insertTarget(targetRow(target))) {
            target.databaseInfo.reset();   // the next sighting tries anew
            writeFailed("Unable to write target to database ", "Unable to reopen database after write error ", status);
            return;
        }
    } else {
        target.databaseInfo->addSighting(seen.width, seen.height, probability);
        if (!database.updateTargetSummary(targetRow(target))) {
            writeFailed(nullptr, "Unable to reopen target database after write error ", status);
            if (!database.isConnected())
                return;
        }
    }
    TargetDetail detail;
    detail.targetId = target.databaseInfo->targetId;
    detail.x = seen.position.x;
    detail.y = seen.position.y;
    detail.width = seen.width;
    detail.height = seen.height;
    detail.detectTime = time;
    detail.probability = static_cast<int>(probability);
    if (!database.insertTargetDetail(detail))
        writeFailed(nullptr, "Unable to reopen target database after write error ", status);
}

void TrainedModelTracking::writeFailed(const char* writeMessage, const char* reconnectMessage,
                                       TargetTrackingStatus& status)
{
    if (writeMessage)
        status.messages.push_back(writeMessage);
    // Closed and reopened at once; only a reopening that fails waits for
    // the interval before the next attempt.
    database.disconnect();
    m_lastReconnect = now();
    std::string error;
    if (!database.open(databaseSettings, false, error)) {
        status.messages.push_back(reconnectMessage + error);
        m_reconnectPending = true;
        m_reconnectReported = true;
    }
}

void TrainedModelTracking::reconnectWhenDue(TargetTrackingStatus& status)
{
    if (!m_reconnectPending || !m_databaseEnabled || database.isConnected() || now() - m_lastReconnect < kReconnectInterval)
        return;
    m_lastReconnect = now();
    std::string error;
    if (database.open(databaseSettings, false, error)) {
        m_reconnectPending = false;
        m_reconnectReported = false;
        m_parametersRecorded = false;
        return;
    }
    // One message per outage, not one per attempt.
    if (!m_reconnectReported)
        status.messages.push_back("Unable to reopen target database after write error " + error);
    m_reconnectReported = true;
}

} // namespace tracking
