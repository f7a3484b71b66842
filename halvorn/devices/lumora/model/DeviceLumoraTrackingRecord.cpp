// The sonar's own tracking settings in its node of the project: the switch,
// the application, the database display, and the colours, gates and
// parameter blocks of click and track, pipe detection and Korrant tracking,
// kept in the tracking record's layout; the rest of the node is written
// back as the project held it.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"

#include "tracking/settings/TargetTrackingSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <memory>

namespace gui {

namespace {

namespace ts = tracking::settings;

const QString kApplyGate = QStringLiteral("applyGate");
const QString kDisplayGate = QStringLiteral("displayGate");

template <typename Point>
std::vector<Point> pointsOf(const std::vector<app::Vec3>& in)
{
    std::vector<Point> out;
    out.reserve(in.size());
    for (const app::Vec3& p : in)
        out.push_back(Point {p.x, p.y, p.z});
    return out;
}

template <typename Point>
std::vector<app::Vec3> modelPoints(const std::vector<Point>& in)
{
    std::vector<app::Vec3> out;
    out.reserve(in.size());
    for (const Point& p : in)
        out.push_back(app::Vec3 {p.x, p.y, p.z});
    return out;
}

void toStored(const lumora::TrackerParameters& in, tracking::BasicTargetTracking::Parameters& out)
{
    out.sensitivity = in.sensitivity;
    out.detectionMethod = in.detectionMethod;
    out.region = pointsOf<tracking::CV3>(in.region);
    out.applyGate = in.further.value(kApplyGate, out.applyGate).toBool();
    out.displayGate = in.further.value(kDisplayGate, out.displayGate).toBool();
}

lumora::TrackerParameters fromStored(const tracking::BasicTargetTracking::Parameters& in, lumora::TrackerParameters out)
{
    out.sensitivity = std::min(in.sensitivity, 100u);
    out.detectionMethod = in.detectionMethod;
    out.region = modelPoints(in.region);
    out.further.insert(kApplyGate, in.applyGate);
    out.further.insert(kDisplayGate, in.displayGate);
    return out;
}

} // namespace

void DeviceLumora::saveTrackingSettingsRecord(boost::property_tree::ptree& node) const
{
    lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    ts::TargetTrackingSettings r = m_loadedTrackingRecord ? *m_loadedTrackingRecord : ts::TargetTrackingSettings();
    r.target_tracking_enabled = m_trackingAskedFor;
    r.target_tracking_viewDB = m_dataBaseDisplay;
    r.target_tracking_type = static_cast<ts::TargetTrackingSettings::ETargetTrackingType>(tracking.trackingType());

    r.click_and_track_settings.colour = tracking.clickAndTrackColour();
    toStored(tracking.clickAndTrackParameters(), r.click_and_track_settings.parameters);

    ts::PipeDetectionSettings& pipe = r.pipe_detection_settings;
    pipe.colour = tracking.pipeDetectionColour();
    const lumora::TrackerParameters& pipeParameters = tracking.pipeDetectionParameters();
    toStored(pipeParameters, pipe.parameters);
    pipe.parameters.guideSize = tracking::CV3 {pipeParameters.guideWidth, pipeParameters.guideHeight, 0.0};
    const lumora::AreaDefinition& gate = tracking.pipeDetectionGate();
    pipe.region.points = pointsOf<devset::CV3>(gate.points);
    pipe.region.displayed = gate.enabled;
    pipe.region.colour = gate.colour;
    pipe.pipe_detection_display = tracking.pipeGraphic();
    pipe.display_Time_UTC = m_pipeDisplayUTC;
    pipe.histogram_size = m_pipeHistoryLength;

    ts::KorrantSettings& korrant = r.korrant_tracking_settings;
    const auto& colours = m_korrantSettings.colours;
    korrant.probableColour = colours[lumora::Probable];
    korrant.potentialColour = colours[lumora::Potential];
    korrant.possibleColour = colours[lumora::Possible];
    korrant.smallColour = colours[lumora::Small];
    korrant.largeColour = colours[lumora::Large];
    korrant.tidalColour = colours[lumora::Tidal];
    korrant.targetDisplay = m_korrantSettings.displayMode;
    korrant.gate.points = pointsOf<devset::CV3>(m_korrantSettings.gate);
    korrant.gate.colour = m_korrantSettings.colour;
    toStored(tracking.korrantParameters(), korrant.parameters);
    korrant.useGate = korrant.parameters.applyGate;
    const lumora::KorrantParameters& limits = m_korrantSettings.parameters;
    korrant.parameters.minTargetWidth = limits.minTargetWidth;
    korrant.parameters.maxTargetWidth = limits.maxTargetWidth;
    korrant.parameters.minTargetHeight = limits.minTargetHeight;
    korrant.parameters.maxTargetHeight = limits.maxTargetHeight;
    korrant.parameters.minRange = limits.minRange;
    korrant.parameters.maxRange = limits.maxRange;
    korrant.parameters.alertDistance = limits.alertDistance;
    korrant.parameters.minFramesForValidTarget = limits.minFramesForValidTarget;
    korrant.parameters.tidalFlowX = limits.tidalFlowX;
    korrant.parameters.tidalFlowY = limits.tidalFlowY;
    korrant.parameters.writeToCsv = limits.writeToCsv;
    korrant.parameters.csvFolder = limits.csvFolder;
    r.save(node);
}

void DeviceLumora::loadTrackingSettingsRecord(const boost::property_tree::ptree& node)
{
    if (!node.get_child_optional("target_tracking_settings"))
        return;
    // What the model holds now is what a key the file lacks keeps.
    ts::TargetTrackingSettings current;
    {
        boost::property_tree::ptree held;
        saveTrackingSettingsRecord(held);
        current.load(held);
    }
    ts::TargetTrackingSettings r = current;
    r.load(node);
    m_loadedTrackingRecord = std::make_shared<const ts::TargetTrackingSettings>(r);
    applyTrackingSettingsRecord(r);
}

void DeviceLumora::applyDefaultTrackingSettings()
{
    // A new sonar starts from the tracking record's defaults, so that what it
    // saves, and what the panel shows, is that record until the user changes it.
    const ts::TargetTrackingSettings defaults;
    applyTrackingSettingsRecord(defaults);
    lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    tracking.onSetTargetTrackingMode(static_cast<unsigned>(defaults.tracking_mode));
    tracking.onSetShowDetectedTargets(defaults.show_detected_targets);
    tracking.onSetMatchTemplateMethod(static_cast<unsigned>(defaults.match_template_method));
}

void DeviceLumora::applyTrackingSettingsRecord(const ts::TargetTrackingSettings& r)
{
    lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    m_trackingAskedFor = r.target_tracking_enabled;
    m_dataBaseDisplay = r.target_tracking_viewDB;
    tracking.onSetTargetTrackingType(static_cast<int>(r.target_tracking_type));

    tracking.onSetTargetsColour(r.click_and_track_settings.colour);
    tracking.onSetClickAndTrackParameters(
        fromStored(r.click_and_track_settings.parameters, tracking.clickAndTrackParameters()));

    const ts::PipeDetectionSettings& pipe = r.pipe_detection_settings;
    tracking.setPipeDetectionColour(pipe.colour);
    lumora::TrackerParameters pipeParameters = fromStored(pipe.parameters, tracking.pipeDetectionParameters());
    pipeParameters.guideWidth = pipe.parameters.guideSize.x;
    pipeParameters.guideHeight = pipe.parameters.guideSize.y;
    tracking.onSetPipeDetectionParameters(pipeParameters);
    if (!tracking.selectingTemplate()) {
        lumora::AreaDefinition& gate = tracking.editedArea();
        gate.enabled = pipe.region.displayed;
        gate.colour = pipe.region.colour;
        tracking.onSetAreaDefinitionPoints(modelPoints(pipe.region.points));
    }
    tracking.setPipeGraphic(pipe.pipe_detection_display);
    m_pipeDisplayUTC = pipe.display_Time_UTC;
    m_pipeHistoryLength = pipe.histogram_size;

    const ts::KorrantSettings& korrant = r.korrant_tracking_settings;
    lumora::KorrantSettings settings = m_korrantSettings;
    settings.colours = {korrant.probableColour, korrant.potentialColour, korrant.possibleColour,
                        korrant.smallColour,    korrant.largeColour,     korrant.tidalColour};
    settings.displayMode = korrant.targetDisplay;
    settings.gate = modelPoints(korrant.gate.points);
    settings.colour = korrant.gate.colour;
    lumora::KorrantParameters& limits = settings.parameters;
    limits.minTargetWidth = korrant.parameters.minTargetWidth;
    limits.maxTargetWidth = korrant.parameters.maxTargetWidth;
    limits.minTargetHeight = korrant.parameters.minTargetHeight;
    limits.maxTargetHeight = korrant.parameters.maxTargetHeight;
    limits.minRange = korrant.parameters.minRange;
    limits.maxRange = korrant.parameters.maxRange;
    limits.alertDistance = korrant.parameters.alertDistance;
    limits.minFramesForValidTarget = korrant.parameters.minFramesForValidTarget;
    limits.tidalFlowX = korrant.parameters.tidalFlowX;
    limits.tidalFlowY = korrant.parameters.tidalFlowY;
    limits.writeToCsv = korrant.parameters.writeToCsv;
    limits.csvFolder = korrant.parameters.csvFolder;
    tracking.onSetKorrantParameters(fromStored(korrant.parameters, tracking.korrantParameters()));
    onSetTargetTrackingKorrantSettings(settings);
    emit setPipeDetectionSettings(pipeDetectionSettings());
}

} // namespace gui
