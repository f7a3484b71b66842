#pragma once
// Where the camera's compass overlay puts its tape, ticks, labels and the
// target bearing mark, in frame pixels, and the bearing from the own position
// to a target. Heading and bearing carry validity flags of their own: a
// heading or a bearing of exactly 0 (due north) is drawn like any other.

#include <vector>

class CLatLong;

namespace gui {
namespace overlay {

struct OverlaySize {
    int height = 70;
    int baseY = 26;
    int major = 22;
    int readoutPixels = 18;
    int labelPixels = 14;
    int lift = 14;
};
// Small, large, or large on a frame more than 1.2 times 480 rows high (HD).
OverlaySize overlaySize(bool large, double scaleY);
// How far the tape's baseline reaches past its right end.
int baselineExtension(double scaleY);

struct Tape {
    int s = 6;         // pixels a degree
    int half = 300;    // fifty degrees
    int p10 = 60;      // pixels ten degrees
    int left = 20;
    int right = 620;
};
// The tape across a frame of `width` pixels, scaled by width / 640.
Tape tape(double scaleX, double width);

struct Tick {
    int x = 0;
    int length = 0;
};
// One tick a degree within the tape: full at each ten, two thirds at each five.
std::vector<Tick> ticks(const Tape& tape, double heading, int major);

struct Label {
    int value = 0;     // degrees, 0-359
    int centreX = 0;   // where the label's middle goes
};
// The ten-degree marks within the tape, each with its value.
std::vector<Label> labels(const Tape& tape, double heading);

struct BearingMark {
    double relative = 0.0;   // target bearing minus heading, -180..180
    bool onTape = false;     // the mark lies within the tape
    int x = 0;               // the mark's position when on the tape
    double barOffset = 0.0;  // the bar from the centre: negative to port
    bool port = false;       // red bar when true, green otherwise
};
// The mark and the bar for a target bearing, both degrees from north.
BearingMark bearingMark(const Tape& tape, double width, double heading, double bearing);

struct Bearing {
    bool valid = false;
    double degrees = 0.0;    // 0..360 from grid north
    double distance = 0.0;   // metres
};
// The bearing and distance from own to target, both taken into the own
// position's UTM zone: a target across a zone boundary bears correctly.
Bearing bearingTo(const CLatLong& own, const CLatLong& target, int ellipsoidIndex);

} // namespace overlay
} // namespace gui
