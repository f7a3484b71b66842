#pragma once
// The project's tracking record as the sonar views take it: the selected
// application, the automatic and trained-model trackers' parameters under
// their stored names, their colours and frame sizes, and the target
// database the trained model records into.

#include "opengl/sonar/TargetTracking.h"
#include "tracking/settings/TargetTrackingSettings.h"

#include <functional>

class QObject;

namespace tracking {

TargetTrackingSettings toViewTrackingSettings(const settings::TargetTrackingSettings& record);

// The target database's password when the project holds none (it never
// stores one): the one the user's setting "tracking/databasePassword" refers
// to in the desktop's secret store, handed to `answer` once the store has
// given it (unless `receiver` has gone).
void readDatabasePasswordSettingLater(const QObject* receiver, std::function<void(const QString&)> answer);

} // namespace tracking
