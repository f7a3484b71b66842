#pragma once
// Hands the positioning system's headings that a replay brings back to the
// GPS receivers on the chart, which turn their vessel outlines with them.

class LoggerController;

namespace gui {

void connectReplayedHeadings(LoggerController& recorder);

} // namespace gui
