#pragma once
// What a frame tells about the sonar's geometry: the aperture, the range, the
// speed of sound and the zoom window. Without a bearing table the aperture is
// the model's full field of view and the range and zoom values are 0.

class CTgtImg;

namespace lumora {

struct FrameGeometry {
    bool hasBearingTable = false;
    double apertureStart = 0.0;   // degrees, first beam
    double apertureEnd = 0.0;     // degrees, last beam
    double range = 0.0;           // metres
    float speedOfSound = 0.0f;
    bool zoom = false;
    double zoomStartBearing = 0.0;
    double zoomEndBearing = 0.0;
    double zoomStartRange = 0.0;
    double zoomEndRange = 0.0;
};

// The frame must have passed validateFrame.
FrameGeometry frameGeometry(const CTgtImg& frame, double fullViewStart, double fullViewEnd);

} // namespace lumora
