#pragma once
// What the sonar view uses of the automatic target trackers: their
// configuration, the status they report, and the tracker itself. The
// trackers are built elsewhere and reach the view through a factory.

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace tracking {

enum TrackingType : int { eAutomaticTracking = 4, eTrainedModelTracking = 5 };

struct TrackedTarget {
    double height = 0.0;   // world units
    double width = 0.0;
    double x = 0.0;        // centre
    double y = 0.0;
    bool emphasised = false;   // drawn thick
    bool tracked = false;      // drawn in the tracker's colour with its label; counts as "in view"
    bool highlighted = false;  // drawn white
    QString label;
};

struct TargetTrackingStatus {
    int first = 0;
    std::vector<TrackedTarget> targets;
    QStringList messages;
    int last = 0;
};

struct TargetTrackingSettings {
    int trackingType = 0;
    QVariantMap automaticParameters;
    QColor automaticColour{255, 0, 0};
    double automaticFrameSize = 1000.0;   // pixels
    bool showDetectedTargets = false;
    QVariantMap trainedParameters;
    QColor trainedColour{255, 255, 0};
    double trainedFrameSize = 1000.0;
    bool writeToDatabase = false;
    QVariantMap databaseSettings;
    // Read from the application's copy only.
    bool collectTrainingImages = false;
    QString trainingImagesFolder;
};

// One captured picture and where it lies: pixel (col, row) shows the world
// point ((col - xOffset) / scale, (row - yOffset) / scale); row 0 is the
// bottom of the picture.
struct TrackingFrame {
    QImage grey;   // Format_Grayscale8
    int xOffset = 0;
    int yOffset = 0;
    double time = 0.0;    // seconds since 1970
    double scale = 1.0;   // pixels per world unit
};

class TargetTracker {
public:
    // Called by the tracker with each status, from its own worker thread.
    using StatusSink = std::function<void(const TargetTrackingStatus&)>;

    virtual ~TargetTracker() = default;   // stops and joins the worker

    // A synchronous tracker is handed each frame in the caller's thread.
    virtual bool isSynchronous() const = 0;
    virtual void processMat(const TrackingFrame& frame) = 0;
    // Queues a copy for the worker; false when the worker has been shut down.
    virtual bool post(TrackingFrame frame) = 0;

    virtual void setParameters(const QVariantMap& parameters) = 0;
    virtual void setShowDetectedTargets(bool show) = 0;
    virtual void setDatabaseOutput(bool write, const QVariantMap& settings) = 0;
    virtual void setSoftwareIdentification(const QString& text) = 0;
};

// Makes the tracker of a tracking type; empty for a type it does not know.
using TrackerFactory = std::function<std::unique_ptr<TargetTracker>(int type, TargetTracker::StatusSink sink)>;
// The application's tracking settings (training-image collection).
using ApplicationTrackingSource = std::function<TargetTrackingSettings()>;

// What the program installs once at start; views take the factory when
// created and ask the application's settings at every new image.
void setDefaultTrackerFactory(TrackerFactory factory);
TrackerFactory defaultTrackerFactory();
void setDefaultApplicationTrackingSource(ApplicationTrackingSource source);
ApplicationTrackingSource defaultApplicationTrackingSource();

} // namespace tracking

Q_DECLARE_METATYPE(tracking::TargetTrackingStatus)
Q_DECLARE_METATYPE(tracking::TargetTrackingSettings)
