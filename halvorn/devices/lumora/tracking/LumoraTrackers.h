#pragma once
// The trackers the imaging-sonar model runs: click-and-track, pipe-lay,
// Korrant and the automatic tracker, each on its own worker thread, behind
// the model's tracker interface. The program installs makeLumoraTracker as the default
// factory; a model given no factory of its own uses it.

#include "devices/lumora/tracking/TargetTracking.h"

namespace gui::lumora {

// The automatic tracker's template picture, read at every parameter change,
// unless the parameters name another file under this key.
QString autoTrackingTemplateFile();
inline constexpr const char* kAutoTemplateFileKey = "auto_target_tracking_template_file";

// The tracker of a tracking application (0-4); empty for any other.
std::unique_ptr<TargetTracking> makeLumoraTracker(int type, TargetTracking::StatusSink sink);

void setDefaultTargetTrackingFactory(TargetTrackingFactory factory);
TargetTrackingFactory defaultTargetTrackingFactory();

} // namespace gui::lumora
