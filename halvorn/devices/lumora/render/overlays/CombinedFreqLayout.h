#pragma once
// Placement rules of the combined-frequency display: where the second fan of
// a dual display goes, the matrices its fans and the zoom outline are drawn
// with, and the blend band of the blended fan. Plain values in and out, so
// the combined renderer and the fan view share one set of rules.

#include <QMatrix4x4>
#include <QVector3D>

namespace gui {

// The second fan goes above the first when the view is at least 3/4 as high
// as it is wide (integer arithmetic), else beside it.
bool combinedStacked(int width, int height);

// (0, 0, 0) unless the dual display is on and the renderer is alone in its
// view. Stacked: one range and an eighth up. Beside: left by the fan's width
// at the widest field of view (bearing limits in degrees) and a sixth more.
QVector3D secondFanOffset(bool dualAlone, bool stacked, double range, double fovLow, double fovHigh);

// The range the fans of a dual display are drawn at: the frame's range when it
// has a bearing table, else the configured range.
double dualDisplayRange(bool hasBearingTable, double frameRange, double configuredRange);

// A state's fan in the dual display, scaled so that its own range interval
// shows at `range`.
QMatrix4x4 dualFanMatrix(const QMatrix4x4& camera, QVector3D origin, double mountingRotation, double range,
                         double minRange, double maxRange, bool invertX);

// The acoustic zoom outline's matrix; offset is added when it applies.
QMatrix4x4 combinedOutlineMatrix(const QMatrix4x4& camera, QVector3D origin, QVector3D offset, bool offsetApplies,
                                 double mountingRotation, bool invertX);

// The width of the band over which the near (high frequency) image fades into
// the far (low frequency) one.
double blendRegionSize(double minRange, double maxRange);

// Which image a fragment at distance d shows: 0 all high frequency, 1 all
// low frequency, linear between.
double lowFrequencyWeight(double distance, double blendDistance, double regionSize);

// A point in one fan of a dual display: its bearing (degrees) within the
// state's bearings, mirrored with invertX, and its range, scaled back to the
// state's own interval, within it.
bool insideDualFan(double bearing, double scaledRange, double firstBearing, double lastBearing, double minRange,
                   double maxRange, bool invertX);

} // namespace gui
