#pragma once
// The imaging-sonar model as the fan view's overlays see it (the tracker's
// marks, the pipe-lay display, the diver target, the minified modes' status
// overlays), the model's tracking records in the forms those overlays take,
// and the connections that keep a fan view renderer following its model.
// GUI thread.

#include "devices/lumora/model/LumoraTrackingSettings.h"

#include "devices/lumora/render/overlays/TrackingMarks.h"
#include "devices/lumora/render/pipe/PipeDetectionTypes.h"

#include <QMatrix4x4>

#include <memory>

namespace opengl {
class DeviceLumoraRenderer;
}

namespace gui {

class DeviceLumora;
class DiverTargetModel;
class LumoraStatusOverlayModel;
class TrackingOverlayModel;

// The tracker's targets in view coordinates: tracker positions through the
// 2-D part of the sonar's mounting transform.
TrackedTargetsStatus toTrackedTargets(const lumora::TargetTracking::TargetTrackingStatus& status,
                                      const QMatrix4x4& mounting);
opengl::PipeTrackingStatus toPipeTrackingStatus(const lumora::TargetTracking::TargetTrackingStatus& status);
opengl::PipeDisplaySettings toPipeDisplaySettings(const lumora::PipeDetectionSettings& settings);
// The model's six Korrant colours by the flag of their class.
KorrantColours korrantColoursOf(const lumora::KorrantSettings& settings);

std::shared_ptr<TrackingOverlayModel> makeTrackingOverlaySource(const std::shared_ptr<DeviceLumora>& model);
std::shared_ptr<opengl::PipeDetectionSource> makePipeDisplaySource(const std::shared_ptr<DeviceLumora>& model);
std::shared_ptr<DiverTargetModel> makeDiverTargetSource(const std::shared_ptr<DeviceLumora>& model);
std::shared_ptr<LumoraStatusOverlayModel> makeStatusOverlaySource(const std::shared_ptr<DeviceLumora>& model);

// The model's signals to the renderer and its overlays, and the overlays'
// requests back to the model; the renderer is the context of every connection.
void connectFanRenderer(const std::shared_ptr<DeviceLumora>& model, opengl::DeviceLumoraRenderer& renderer);

} // namespace gui
