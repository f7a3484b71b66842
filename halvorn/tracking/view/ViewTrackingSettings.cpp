/*
 * Turns the stored tracking record into the plain fields and key/value maps the sonar views take,
 * and fetches the database password through the user's secret setting. The map keys are the
 * viewkeys constants that the trackers' setParameters and setDatabaseOutput look up, so both sides
 * must use the same ones. A key left out has a meaning there: the tracker then applies its own
 * fallback.
 */
#include "tracking/view/ViewTrackingSettings.h"

#include "tracking/view/ViewTrackers.h"

#include "application/secrets/SecretSettings.h"

namespace tracking {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// TrainedViewTracker passes a QObject member of its own as receiver, because its answer captures
// the tracker and must not run once that is gone.
void readDatabasePasswordSettingLater(const QObject* receiver, std::function<void(const QString&)> answer)
{
    appsecrets::readSecretSettingLater(QStringLiteral("tracking/databasePassword"),
                                       QStringLiteral("Password of the target database"), receiver, std::move(answer));
}

TargetTrackingSettings toViewTrackingSettings(const settings::TargetTrackingSettings& record)
{
    using namespace viewkeys;
    TargetTrackingSettings out;
    out.trackingType = record.target_tracking_type;
    out.showDetectedTargets = record.show_detected_targets;

    const auto& automatic = record.auto_tracking_settings;
    out.automaticColour = automatic.colour;
    out.automaticFrameSize = automatic.auto_tracking_frame_size;
    // Values are copied without limits; the reader applies them. A stored sensitivity of 150
    // passes through here and becomes 100 in AutoViewTracker::setParameters.
    out.automaticParameters.insert(QLatin1String(kSensitivity), automatic.parameters.sensitivity);
    out.automaticParameters.insert(QLatin1String(kMinLength), automatic.parameters.minLength);
    out.automaticParameters.insert(QLatin1String(kMinHeight), automatic.parameters.minHeight);
    out.automaticParameters.insert(QLatin1String(kMaxLength), automatic.parameters.maxLength);
    out.automaticParameters.insert(QLatin1String(kMaxHeight), automatic.parameters.maxHeight);
    // QVariantMap::value gives its fallback only for an absent key, so an empty name inserted here
    // would displace defaultAutoTrackingTemplateFile().
    if (!automatic.parameters.templateFile.empty())
        out.automaticParameters.insert(QLatin1String(kTemplateFile), text(automatic.parameters.templateFile));

    const auto& trained = record.trained_model_tracking_settings;
    const auto& p = trained.parameters;
    out.trainedColour = trained.colour;
    out.trainedFrameSize = trained.frameSize;
    out.trainedParameters.insert(QLatin1String(kModelFile), text(p.modelFileName));
    out.trainedParameters.insert(QLatin1String(kCreateTrainingImages), p.createTrainingImages);
    out.trainedParameters.insert(QLatin1String(kTrainingImagesFolder), text(p.trainingImagesFolder));
    out.trainedParameters.insert(QLatin1String(kConfidenceThreshold), p.confidenceThreshold);
    out.trainedParameters.insert(QLatin1String(kNumFrames), p.numFrames);
    out.trainedParameters.insert(QLatin1String(kMinDistance), p.minDistance);
    out.trainedParameters.insert(QLatin1String(kGenerateVideo), p.generateVideo);
    out.trainedParameters.insert(QLatin1String(kVideoFile), text(p.videoFileName));

    out.writeToDatabase = trained.writeToDatabase;
    const auto& db = trained.database;
    out.databaseSettings.insert(QLatin1String(kDsnName), text(db.dsnName));
    out.databaseSettings.insert(QLatin1String(kDatabaseName), text(db.databaseName));
    out.databaseSettings.insert(QLatin1String(kUserName), text(db.userName));
    // Left out when empty, because setDatabaseOutput tests for the key's presence: an empty entry
    // would keep it from asking for the user's password setting.
    if (!db.password.empty())
        out.databaseSettings.insert(QLatin1String(kPassword), text(db.password));
    out.databaseSettings.insert(QLatin1String(kVersion), text(db.version));
    return out;
}

} // namespace tracking
