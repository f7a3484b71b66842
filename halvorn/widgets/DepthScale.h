#pragma once
// The sliding depth scale of the depth gauge: s pixels per 5 m, shifted so
// that the current depth lies under the marker. Pure geometry, so the drawing
// can be checked without a scene.

#include <QString>

#include <vector>

namespace widgets {

struct DepthTick {
    int y = 0;
    int x0 = 0;   // the outer end, at the bar's width
    int x1 = 0;   // the inner end
};

struct DepthLabel {
    double metres = 0;
    QString text;    // in the display unit system; the 0 label has no unit
    bool zero = false;
    int y = 0;       // y of its 10 m tick; the text stands just above it
};

struct DepthScaleLayout {
    double base = 0;      // the 10 m mark at or above the depth, toward zero
    double offset = 0;    // pixels from that mark down to the depth
    double start = 0;     // y of the base - 40 m mark relative to the scale origin
    std::vector<DepthTick> ticks;      // the axis is not among them
    std::vector<DepthLabel> labels;    // all nine; the gauge draws those inside the bar
};

// stepPixels: pixels per 5 m (only its whole part counts); width, height: the
// bar's size; unitSystem: units::UnitSystem.
DepthScaleLayout layoutDepthScale(double depth, float stepPixels, double width, double height, int unitSystem);

// A sixteenth of the bar's height, kept with its fraction, and the marker near the middle.
float depthStepPixels(double barHeight);
float depthMarkerY(float stepPixels);

} // namespace widgets
