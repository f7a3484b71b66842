#pragma once
// The project's tracking record as the sonar views take it: the selected
// application, the automatic and trained-model trackers' parameters under
// their stored names, their colours and frame sizes, and the target
// database the trained model records into.

#include "opengl/sonar/TargetTracking.h"
#include "tracking/settings/TargetTrackingSettings.h"

namespace tracking {

TargetTrackingSettings toViewTrackingSettings(const settings::TargetTrackingSettings& record);

// The target database's password when the project holds none (it never
// stores one): the user's own setting "tracking/databasePassword".
QString databasePasswordSetting();

} // namespace tracking
