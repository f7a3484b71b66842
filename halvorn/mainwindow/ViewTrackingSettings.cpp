/*
 * Copies the project's target-tracking record into the form the sonar views use. The automatic
 * tracker's parameters go into a map under string keys, while the trained model's values go into
 * fields of their own. The result is a snapshot: a later change to the record needs another call.
 */
#include "mainwindow/ViewTrackingSettings.h"

#include "tracking/settings/TargetTrackingSettings.h"
#include "tracking/view/ViewTrackers.h"

namespace mainwindow {

tracking::TargetTrackingSettings viewTrackingSettings(const tracking::settings::TargetTrackingSettings& project)
{
    namespace keys = tracking::viewkeys;
    tracking::TargetTrackingSettings view;
    // The choice travels as its plain number, so the reader must use the same numbering as the
    // record's enum.
    view.trackingType = static_cast<int>(project.target_tracking_type);
    view.showDetectedTargets = project.show_detected_targets;

    const auto& automatic = project.auto_tracking_settings;
    const auto& parameters = automatic.parameters;
    // The shared key constants keep the writer and the readers of this map on the same spelling.
    view.automaticParameters.insert(QLatin1String(keys::kSensitivity), parameters.sensitivity);
    view.automaticParameters.insert(QLatin1String(keys::kMinLength), parameters.minLength);
    view.automaticParameters.insert(QLatin1String(keys::kMinHeight), parameters.minHeight);
    view.automaticParameters.insert(QLatin1String(keys::kMaxLength), parameters.maxLength);
    view.automaticParameters.insert(QLatin1String(keys::kMaxHeight), parameters.maxHeight);
    // Without a file of its own the tracker reads its default template.
    if (!parameters.templateFile.empty())
        view.automaticParameters.insert(QLatin1String(keys::kTemplateFile),
                                        QString::fromStdString(parameters.templateFile));
    view.automaticColour = automatic.colour;
    view.automaticFrameSize = automatic.auto_tracking_frame_size;

    const auto& trained = project.trained_model_tracking_settings;
    view.trainedColour = trained.colour;
    view.trainedFrameSize = trained.frameSize;
    view.writeToDatabase = trained.writeToDatabase;
    // projectTrainingCollection copies this flag, the folder and the frame size as well, so a
    // change to these fields concerns both.
    view.collectTrainingImages = trained.parameters.createTrainingImages;
    view.trainingImagesFolder = QString::fromStdString(trained.parameters.trainingImagesFolder);
    return view;
}

} // namespace mainwindow
