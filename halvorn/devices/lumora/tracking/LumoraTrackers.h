#pragma once
// The trackers the imaging-sonar model runs: click-and-track, pipe-lay
// and Korrant, each on its own worker thread, behind the model's tracker
// interface. The program installs makeLumoraTracker as the default
// factory; a model given no factory of its own uses it. Every call of the
// window's thread is queued for the worker: a window never waits on a frame.

#include "devices/lumora/tracking/TargetTracking.h"

#include "tracking/trackers/BasicTargetTracking.h"

namespace gui::lumora {

// The tracker of a tracking application (0-3); empty for any other.
std::unique_ptr<TargetTracking> makeLumoraTracker(int type, TargetTracking::StatusSink sink);
// The same, its followed objects run by the OpenCV trackers the maker makes.
std::unique_ptr<TargetTracking> makeLumoraTrackerWith(int type, TargetTracking::StatusSink sink,
                                                  tracking::BasicTargetTracking::TrackerMaker maker);

void setDefaultTargetTrackingFactory(TargetTrackingFactory factory);
TargetTrackingFactory defaultTargetTrackingFactory();

} // namespace gui::lumora
