#pragma once
// The program's recording control as every imaging sonar's diver menu uses it
// (RECORD, and the shutdown that stops a recording first); without one the
// menu records nothing. GUI thread.

#include <functional>

namespace gui {

struct LumoraDiverRecorder {
    std::function<bool()> recordingInProgress;
    std::function<void(bool)> record;
};

} // namespace gui
