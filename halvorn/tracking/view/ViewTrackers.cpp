#include "tracking/view/ViewTrackers.h"

#include "tracking/model/ModelExtractor.h"
#include "tracking/trackers/AutoTargetTracking.h"
#include "tracking/trackers/TrainedModelTracking.h"
#include "tracking/view/ViewTrackingSettings.h"

#include <QObject>
#include <QStandardPaths>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <opencv2/core.hpp>

namespace tracking {

namespace {

// The view's picture, top row first as the tracker reads it (the view keeps
// OpenGL's order, bottom row first); a deep copy for the worker.
TargetTracking::ViewImageFrame toViewImage(const TrackingFrame& frame)
{
    TargetTracking::ViewImageFrame out;
    const QImage grey = frame.grey.format() == QImage::Format_Grayscale8
        ? frame.grey
        : frame.grey.convertToFormat(QImage::Format_Grayscale8);
    if (!grey.isNull()) {
        const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                           static_cast<std::size_t>(grey.bytesPerLine()));
        cv::flip(view, out.image, 0);
    }
    out.originColumn = frame.xOffset;
    out.originRow = frame.yOffset;
    out.time = frame.time;
    out.pixelsPerMetre = frame.scale;
    return out;
}

TrackedTarget toViewTarget(const TargetTracking::Target& t)
{
    TrackedTarget out;
    out.x = t.position.x;
    out.y = t.position.y;
    out.width = t.width;
    out.height = t.height;
    out.tracked = t.tracked || t.confirmed;
    out.emphasised = t.confirmed;
    out.label = QString::fromStdString(t.label);
    return out;
}

// On a tracker's worker.
TargetTrackingStatus toViewStatus(const TargetTracking::TargetTrackingStatus& s)
{
    TargetTrackingStatus out;
    out.targets.reserve(s.targets.size());
    for (const auto& t : s.targets)
        out.targets.push_back(toViewTarget(t));
    for (const auto& m : s.messages)
        out.messages.push_back(QString::fromStdString(m));
    return out;
}

class AutoViewTracker : public TargetTracker {
public:
    explicit AutoViewTracker(StatusSink sink)
        : m_sink(std::move(sink)),
          m_engine([this](const TargetTracking::TargetTrackingStatus& s) { forward(s); }, false)
    {
    }
    ~AutoViewTracker() override { m_engine.stopProcessing(); }

    bool isSynchronous() const override { return false; }
    void processMat(const TrackingFrame& frame) override { post(frame); }
    bool post(TrackingFrame frame) override { return m_engine.post(toViewImage(frame)); }

    void setParameters(const QVariantMap& map) override
    {
        AutoTargetTracking::Parameters p;
        auto real = [&map](const char* key, double fallback) { return map.value(QLatin1String(key), fallback).toDouble(); };
        p.sensitivity = std::min(map.value(QLatin1String(viewkeys::kSensitivity), p.sensitivity).toUInt(), 100u);
        p.minLength = real(viewkeys::kMinLength, p.minLength);
        p.minHeight = real(viewkeys::kMinHeight, p.minHeight);
        p.maxLength = real(viewkeys::kMaxLength, p.maxLength);
        p.maxHeight = real(viewkeys::kMaxHeight, p.maxHeight);
        p.templateFile = map.value(QLatin1String(viewkeys::kTemplateFile), defaultAutoTrackingTemplateFile())
                             .toString()
                             .toStdString();
        // Handed to the worker: the window never waits for the frame in
        // progress, which holds the engine's lock, nor reads the template.
        m_engine.queueParameters(std::make_unique<AutoTargetTracking::Parameters>(p));
    }
    void setShowDetectedTargets(bool show) override
    {
        AutoTargetTracking* engine = &m_engine;
        m_engine.queueCall([engine, show] { engine->setShowDetectedTargets(show); });
    }
    // The automatic tracker stores nothing and names no software.
    void setDatabaseOutput(bool, const QVariantMap&) override {}
    void setSoftwareIdentification(const QString&) override {}

private:
    // On the engine's worker.
    void forward(const TargetTracking::TargetTrackingStatus& s)
    {
        if (m_sink)
            m_sink(toViewStatus(s));
    }

    StatusSink m_sink;
    AutoTargetTracking m_engine;
};

// The trained-model engine opens its model archives with the installation's
// password. Given none, the tracker asks the secret store for it and makes
// the engine from the answer; until then frames are not tracked, and the
// choices made meanwhile are kept and handed to the engine once it is made.
class TrainedViewTracker : public TargetTracker {
public:
    TrainedViewTracker(StatusSink sink, DetectorFactory detectors, const std::string& password)
        : m_sink(std::move(sink)), m_detectors(std::move(detectors))
    {
        start(password);
    }
    TrainedViewTracker(StatusSink sink, DetectorFactory detectors)
        : m_sink(std::move(sink)), m_detectors(std::move(detectors))
    {
        readModelArchivePasswordLater(&m_answers, [this](const std::string& password) { start(password); });
    }
    ~TrainedViewTracker() override
    {
        if (m_engine)
            m_engine->stopProcessing();
    }

    bool isSynchronous() const override { return false; }
    void processMat(const TrackingFrame& frame) override { post(frame); }
    bool post(TrackingFrame frame) override { return m_engine && m_engine->post(toViewImage(frame)); }

    void setParameters(const QVariantMap& map) override
    {
        using namespace viewkeys;
        TrainedModelTracking::Parameters p;
        auto string = [&map](const char* key, const std::string& fallback) {
            return map.value(QLatin1String(key), QString::fromStdString(fallback)).toString().toStdString();
        };
        p.modelFileName = string(kModelFile, p.modelFileName);
        p.createTrainingImages = map.value(QLatin1String(kCreateTrainingImages), p.createTrainingImages).toBool();
        p.trainingImagesFolder = string(kTrainingImagesFolder, p.trainingImagesFolder);
        p.confidenceThreshold = map.value(QLatin1String(kConfidenceThreshold), p.confidenceThreshold).toDouble();
        p.numFrames = map.value(QLatin1String(kNumFrames), p.numFrames).toInt();
        p.minDistance = map.value(QLatin1String(kMinDistance), p.minDistance).toDouble();
        p.generateVideo = map.value(QLatin1String(kGenerateVideo), p.generateVideo).toBool();
        p.videoFileName = string(kVideoFile, p.videoFileName);
        // Handed to the worker: the window never waits for the frame in progress, which holds the engine's lock.
        if (m_engine)
            m_engine->queueParameters(std::make_unique<TrainedModelTracking::Parameters>(p));
        else
            m_pendingParameters = p;
    }
    // Every box the detector gives is shown, confirmed or not.
    void setShowDetectedTargets(bool) override {}
    void setDatabaseOutput(bool write, const QVariantMap& map) override
    {
        using namespace viewkeys;
        odbc::OdbcSettings s;
        auto string = [&map](const char* key, const std::string& fallback) {
            return map.value(QLatin1String(key), QString::fromStdString(fallback)).toString().toStdString();
        };
        s.dsnName = string(kDsnName, s.dsnName);
        s.databaseName = string(kDatabaseName, s.databaseName);
        s.userName = string(kUserName, s.userName);
        s.version = string(kVersion, s.version);
        s.password = string(kPassword, s.password);
        const std::uint64_t request = ++m_databaseRequests;
        // The connection is made once the secret store has given the
        // password (the project's reference, else the user's setting); of
        // two choices made meanwhile the later one holds.
        auto connect = [this, write, s, request](const QString& password) mutable {
            if (request != m_databaseRequests)
                return;
            s.password = password.toStdString();
            setDatabase(write, s);
        };
        if (odbc::holdsPasswordReference(s)) {
            odbc::clearPasswordLater(s, &m_answers,
                                     [connect](const std::string& password) mutable {
                                         connect(QString::fromStdString(password));
                                     });
            return;
        }
        if (map.contains(QLatin1String(kPassword))) {
            setDatabase(write, s);
            return;
        }
        readDatabasePasswordSettingLater(&m_answers, std::move(connect));
    }
    void setSoftwareIdentification(const QString& text) override
    {
        if (!m_engine) {
            m_pendingIdentification = text.toStdString();
            return;
        }
        // Set on the worker, for the same reason as the parameters.
        TrainedModelTracking* engine = m_engine.get();
        m_engine->queueCall([engine, version = text.toStdString()] {
            std::lock_guard<std::recursive_mutex> lock(engine->processorLock());
            engine->applicationVersion = version;
        });
    }

private:
    void start(const std::string& password)
    {
        m_engine = std::make_unique<TrainedModelTracking>(
            [this](const TargetTracking::TargetTrackingStatus& s) { forward(s); }, password, std::move(m_detectors));
        if (m_pendingIdentification)
            setSoftwareIdentification(QString::fromStdString(*m_pendingIdentification));
        if (m_pendingParameters)
            m_engine->queueParameters(std::make_unique<TrainedModelTracking::Parameters>(*m_pendingParameters));
        if (m_pendingDatabase)
            m_engine->setDatabase(m_pendingDatabase->first, m_pendingDatabase->second);
        m_pendingIdentification.reset();
        m_pendingParameters.reset();
        m_pendingDatabase.reset();
    }
    void setDatabase(bool write, const odbc::OdbcSettings& s)
    {
        if (m_engine)
            m_engine->setDatabase(write, s);
        else
            m_pendingDatabase.emplace(write, s);
    }
    void forward(const TargetTracking::TargetTrackingStatus& s)
    {
        if (m_sink)
            m_sink(toViewStatus(s));
    }

    StatusSink m_sink;
    DetectorFactory m_detectors;   // handed to the engine when it is made
    std::unique_ptr<TrainedModelTracking> m_engine;
    std::optional<std::string> m_pendingIdentification;
    std::optional<TrainedModelTracking::Parameters> m_pendingParameters;
    std::optional<std::pair<bool, odbc::OdbcSettings>> m_pendingDatabase;
    // The secret store's answers come back only while the tracker is there.
    QObject m_answers;
    std::uint64_t m_databaseRequests = 0;
};

} // namespace

std::unique_ptr<TargetTracker> makeTrainedModelViewTracker(TargetTracker::StatusSink sink, DetectorFactory detectors,
                                                           const std::string& archivePassword)
{
    return std::make_unique<TrainedViewTracker>(std::move(sink), std::move(detectors), archivePassword);
}

QString defaultAutoTrackingTemplateFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/tracking/auto_tracking_template.png");
}

std::unique_ptr<TargetTracker> makeViewTracker(int type, TargetTracker::StatusSink sink)
{
    if (type == eAutomaticTracking)
        return std::make_unique<AutoViewTracker>(std::move(sink));
    if (type == eTrainedModelTracking)
        return std::make_unique<TrainedViewTracker>(std::move(sink), libraryDetectorFactory());
    return nullptr;
}

} // namespace tracking
