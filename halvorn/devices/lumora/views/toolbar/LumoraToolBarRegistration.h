#pragma once
// Makes the view factory build the imaging sonar toolbar for its layout name
// "lumora_toolbar", and tells the toolbars where the program's recording
// control is (its slot onRecord(bool) and, where it has them, its signals
// recordLogStart(uint,uint), recordLogStop(uint) and replayMode(bool)).

#include <functional>

class QObject;

namespace gui {

void registerLumoraToolBar();

// The recording control the toolbars use, asked each time it is needed; none
// while the function is empty or answers null.
void setLumoraRecorderSource(std::function<QObject*()> source);
QObject* lumoraRecorder();

} // namespace gui
