#pragma once
// The tracker the sonar view runs on its rendered picture: the automatic
// tracker behind the view's tracker interface, on a worker of its own (its
// 36 template matches take far longer than a frame period, so never on the
// GUI thread). The program installs makeViewTracker as the views' default
// factory.

#include "opengl/sonar/TargetTracking.h"

namespace tracking {

// The keys of the view's automatic-tracking parameters: the stored names of
// the tracker's fields, and the template picture's file.
namespace viewkeys {
inline constexpr const char* kSensitivity = "basic_target_tracking_sensitivity";
inline constexpr const char* kMinLength = "auto_target_tracking_min_length";
inline constexpr const char* kMinHeight = "auto_target_tracking_min_height";
inline constexpr const char* kMaxLength = "auto_target_tracking_max_length";
inline constexpr const char* kMaxHeight = "auto_target_tracking_max_height";
inline constexpr const char* kTemplateFile = "auto_target_tracking_template_file";
} // namespace viewkeys

// The template picture read when the parameters name none: one fixed file in the data folder.
QString defaultAutoTrackingTemplateFile();

// The tracker of the automatic tracking type; empty for any other.
std::unique_ptr<TargetTracker> makeViewTracker(int type, TargetTracker::StatusSink sink);

} // namespace tracking
