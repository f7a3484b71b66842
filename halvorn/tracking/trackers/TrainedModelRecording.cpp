// The trained-model tracker's target recording: the tracking parameters in
// force, every confirmed target with running averages of its size and
// detection probability, and every sighting of it. A write that fails
// closes the database and connects it again, but no more often than the
// reconnection interval, so that a database outage never holds up tracking
// frame after frame. The database chosen is connected on the tracker's
// connector, never on the chooser's thread nor the frames'.

#include "tracking/trackers/TrainedModelTracking.h"

#include "logger/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

bool sameTypes(const std::vector<TargetType>& a, const std::vector<TargetType>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TargetType& x, const TargetType& y) { return x.id == y.id && x.name == y.name; });
}

} // namespace

void TrainedModelTracking::setDatabase(bool enable, const odbc::OdbcSettings& settings)
{
    {
        std::lock_guard<std::mutex> guard(m_choiceMutex);
        if (m_connectorStopping)
            return;
        m_choice = DatabaseChoice {enable, settings};
        ++m_choicesGiven;
    }
    m_choiceChanged.notify_all();
}

void TrainedModelTracking::waitForDatabase()
{
    std::unique_lock<std::mutex> guard(m_choiceMutex);
    const std::uint64_t given = m_choicesGiven;
    m_choiceChanged.wait(guard, [&] { return m_connectorStopping || m_choicesMade >= given; });
}

void TrainedModelTracking::connectChoices()
{
    for (;;) {
        DatabaseChoice choice;
        std::uint64_t serial = 0;
        {
            std::unique_lock<std::mutex> guard(m_choiceMutex);
            m_choiceChanged.wait(guard, [this] { return m_connectorStopping || m_choice.has_value(); });
            if (m_connectorStopping)
                return;
            choice = std::move(*m_choice);
            m_choice.reset();
            serial = m_choicesGiven;   // the earlier ones it replaced are done with it
        }
        makeChoice(choice);
        {
            std::lock_guard<std::mutex> guard(m_choiceMutex);
            m_choicesMade = serial;
        }
        m_choiceChanged.notify_all();
    }
}

bool TrainedModelTracking::choiceOverridden()
{
    std::lock_guard<std::mutex> guard(m_choiceMutex);
    return m_connectorStopping || m_choice.has_value();
}

// On the connector. The database in use is swapped out under the lock and
// closed, and the new one connected, with no lock held: frames go on
// meanwhile, recording nothing.
void TrainedModelTracking::makeChoice(const DatabaseChoice& choice)
{
    Lock lock(processorLock());
    if (choice.enable && m_database->isConnected() && choice.settings == m_databaseSettings)
        return;
    std::unique_ptr<TargetTrackingDatabase> closing = std::exchange(m_database, newDatabase());
    m_databaseEnabled = choice.enable;
    m_reconnectPending = false;
    m_reconnectReported = false;
    dropDatabaseInfo();
    if (choice.enable)
        m_databaseSettings = choice.settings;
    const std::vector<TargetType> types = modelTypes();
    lock.unlock();
    closing.reset();
    if (!choice.enable)
        return;

    const std::string failed = "Failed to connect to data source  " + choice.settings.databaseName + ": ";
    TargetTrackingStatus status;
    auto fresh = newDatabase();
    std::string error;
    const bool opened = fresh->open(choice.settings, false, error);
    if (!opened)
        status.messages.push_back(failed + error);
    if (fresh->isConnected() && !fresh->syncTargetTypes(types, error)) {
        fresh->disconnect();
        status.messages.push_back(failed + error);
    }
    if (choiceOverridden())
        return;   // a later choice holds: this connection closes unused, unreported

    lock.lock();
    // A model loaded meanwhile found no database to give its classes to.
    if (fresh->isConnected() && !sameTypes(modelTypes(), types) && !fresh->syncTargetTypes(modelTypes(), error)) {
        fresh->disconnect();
        status.messages.push_back(failed + error);
    }
    std::swap(m_database, fresh);   // `fresh` now holds the unconnected stand-in
    if (opened)
        m_parametersRecorded = false;
    m_lastReconnect = now();
    lock.unlock();
    deliverStatusNow(status);
}

std::unique_ptr<TargetTrackingDatabase> TrainedModelTracking::newDatabase() const
{
    auto database = std::make_unique<TargetTrackingDatabase>();
    database->setLoginTimeout(m_loginTimeout);
    return database;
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
    const bool read = m_database->readTrackingParameters(stored);
    if ((!read || stored != set) && !m_database->insertTrackingParameters(set)) {
        SYS_LOG(warning) << "The tracking parameters were not recorded in the target database";
    }
}

void TrainedModelTracking::recordSighting(Target& target, const TargetTracking::Target& seen, const DetectionBox& box,
                                          double time, TargetTrackingStatus& status)
{
    const double probability = std::floor(double(box.prob) * 100.0);
    if (!target.databaseInfo) {
        target.databaseInfo = std::make_shared<TargetDatabaseInfo>();
        target.databaseInfo->targetId = m_database->makeUniqueTargetId(target.name);
        target.databaseInfo->addSighting(seen.width, seen.height, probability);
        if (!m_database->insertTarget(targetRow(target))) {
            target.databaseInfo.reset();   // the next sighting tries anew
            writeFailed("Unable to write target to database ", "Unable to reopen database after write error ", status);
            return;
        }
    } else {
        target.databaseInfo->addSighting(seen.width, seen.height, probability);
        if (!m_database->updateTargetSummary(targetRow(target))) {
            writeFailed(nullptr, "Unable to reopen target database after write error ", status);
            if (!m_database->isConnected())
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
    if (!m_database->insertTargetDetail(detail))
        writeFailed(nullptr, "Unable to reopen target database after write error ", status);
}

void TrainedModelTracking::writeFailed(const char* writeMessage, const char* reconnectMessage,
                                       TargetTrackingStatus& status)
{
    if (writeMessage)
        status.messages.push_back(writeMessage);
    // Closed and reopened at once; only a reopening that fails waits for
    // the interval before the next attempt.
    m_database->disconnect();
    m_lastReconnect = now();
    std::string error;
    if (!m_database->open(m_databaseSettings, false, error)) {
        status.messages.push_back(reconnectMessage + error);
        m_reconnectPending = true;
        m_reconnectReported = true;
    }
}

void TrainedModelTracking::reconnectWhenDue(TargetTrackingStatus& status)
{
    if (!m_reconnectPending || !m_databaseEnabled || m_database->isConnected() || now() - m_lastReconnect < kReconnectInterval)
        return;
    m_lastReconnect = now();
    std::string error;
    if (m_database->open(m_databaseSettings, false, error)) {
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
