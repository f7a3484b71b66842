/*
 * Supplies the sonar views with two settings sources, one for extracting images and one for
 * collecting training pictures. Each is a plain function that reads the project settings anew when
 * called, so a changed value is seen at the next call. Installing registers both, and removing
 * puts empty sources in their place.
 */
#include "mainwindow/SonarViewSources.h"

#include "application/project/ProjectSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "opengl/sonar/ImageExtraction.h"
#include "opengl/sonar/TargetTracking.h"

namespace mainwindow {

namespace {

// Without a project the settings go back as constructed, with nothing filled in.
opengl::ImageExtractionSettings projectImageExtraction()
{
    opengl::ImageExtractionSettings extraction;
    const auto project = app::getProjectSettings();
    if (!project)
        return extraction;
    const app::AppDisplaySettings& display = project->display;
    extraction.on = display.extractImagesFromLog;
    extraction.folder = QString::fromStdString(display.extractImagesFolder);
    extraction.frameSize = static_cast<int>(display.extractImagesFrameSize);
    return extraction;
}

// Fills just the three fields about training pictures; the others keep their defaults, so this
// does not replace the full conversion of the record.
tracking::TargetTrackingSettings projectTrainingCollection()
{
    tracking::TargetTrackingSettings app;
    const auto project = app::getProjectSettings();
    if (!project)
        return app;
    const auto& trained = project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings;
    app.collectTrainingImages = trained.parameters.createTrainingImages;
    app.trainingImagesFolder = QString::fromStdString(trained.parameters.trainingImagesFolder);
    app.trainedFrameSize = trained.frameSize;
    return app;
}

} // namespace

void installSonarViewSources()
{
    opengl::setDefaultImageExtractionSource(&projectImageExtraction);
    tracking::setDefaultApplicationTrackingSource(&projectTrainingCollection);
}

void removeSonarViewSources()
{
    opengl::setDefaultImageExtractionSource({});
    tracking::setDefaultApplicationTrackingSource({});
}

} // namespace mainwindow
