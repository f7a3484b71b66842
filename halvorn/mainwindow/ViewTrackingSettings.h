#pragma once
// The views' share of the project's target-tracking record: which tracker the
// sonar views run, its parameters under the keys the view trackers read, and
// how targets are drawn.

#include "opengl/sonar/TargetTracking.h"

namespace tracking::settings {
struct TargetTrackingSettings;
}

namespace mainwindow {

tracking::TargetTrackingSettings viewTrackingSettings(const tracking::settings::TargetTrackingSettings& project);

} // namespace mainwindow
