#pragma once
// Where the imaging sonar's fan lies in the 3-D scene: on the vehicle that
// carries it when the scene holds one, else at the sonar's own position and
// heading, turned into the horizontal plane. Scene coordinates are
// earth-centred metres minus the scene's origin.

#include "application/geodesy/ChartTypes.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <optional>

namespace opengl {

// A vehicle's pose as the scene knows it: earth-centred position and attitude
// angles in degrees.
struct CarrierPose {
    app::Vec3 scenePosition;
    double heading = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
};

// The model matrix M of the fan: translate(scene point) x R x rotate(90 about x),
// where R takes the pose's attitude into the local frame at the pose position
// and the scene point is the pose position plus the turned GPS antenna offset,
// minus the origin.
QMatrix4x4 sonarSceneMatrix(const std::optional<CarrierPose>& carrier, const app::CLatLong& position,
                            double heading, const QVector3D& gpsOffset, const app::Vec3& origin);

} // namespace opengl
