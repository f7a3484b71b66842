#pragma once
// What the fan view's overlays ask of their imaging sonar model about the
// view: whether the device only replays or mirrors (passive), and where a
// view point lies in the sonar plane.

#include <QVector3D>

namespace gui {

class LumoraViewPlane {
public:
    virtual ~LumoraViewPlane() = default;
    // Replay or remote slave: overlays take no input.
    virtual bool isPassive() const = 0;
    // A view point in the sonar plane: rotated by the mounting about the
    // origin, mirrored in x when the image is flipped.
    virtual QVector3D viewToSonarPoint(QVector3D point, QVector3D cameraPos) const = 0;
};

} // namespace gui
