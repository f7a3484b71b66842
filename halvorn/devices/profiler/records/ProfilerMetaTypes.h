#pragma once
// The profiler's own records as Qt queued-signal arguments; the records it
// shares with the scanning sonar are registered with that family's.

#include "devices/profiler/records/ProfilerReplies.h"
#include "devices/profiler/records/ProfilerUserBlock.h"

#include "devices/mechanical/records/MechanicalMetaTypes.h"

#include <QMetaType>

namespace sbp {

// Registers the profiler's and the shared head records for queued connections (once).
void registerProfilerMetaTypes();

} // namespace sbp

Q_DECLARE_METATYPE(sbp::SonarDataReplyMsg)
Q_DECLARE_METATYPE(sbp::DigSonPsbpUserCfg)
Q_DECLARE_METATYPE(sbp::DigSonarPsbpBBUserMsg)
