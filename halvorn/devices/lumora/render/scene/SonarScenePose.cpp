/*
 * Builds the matrix that places the sonar's flat fan in the scene, from a carrier's pose or from
 * the sonar's own position and heading, relative to a given origin.
 */
#include "devices/lumora/render/scene/SonarScenePose.h"

#include "application/geodesy/Geodesy.h"

namespace opengl {

QMatrix4x4 sonarSceneMatrix(const std::optional<CarrierPose>& carrier, const app::CLatLong& position,
                            double heading, const QVector3D& gpsOffset, const app::Vec3& origin)
{
    app::Vec3 posePosition;
    QMatrix4x4 attitude;
    if (carrier) {
        posePosition = carrier->scenePosition;
        // Each rotation multiplies from the right, so a point is rolled first, then pitched, then
        // turned to the heading.
        attitude.rotate(float(carrier->heading), 0.0f, 1.0f, 0.0f);
        attitude.rotate(float(-carrier->pitch), 1.0f, 0.0f, 0.0f);
        attitude.rotate(float(-carrier->roll), 0.0f, 0.0f, 1.0f);
    } else {
        posePosition = app::latLongToXYZ(position);
        attitude.rotate(float(heading), 0.0f, 1.0f, 0.0f);
    }
    QMatrix4x4 frame;
    app::latLongFrameMatrix(app::xyzToLatLong(posePosition), 0.0, frame);
    // For a pure rotation the transpose is the inverse, here leading from the local frame back to
    // Earth-centred axes.
    const QMatrix4x4 rotation = frame.transposed() * attitude;
    // The offset turns with the sonar before it is added to the position.
    const QVector3D offset = rotation.mapVector(gpsOffset);
    // Earth-centred coordinates are large: the difference is taken in double.
    const QVector3D point(float(posePosition.x - origin.x + offset.x()), float(posePosition.y - origin.y + offset.y()),
                          float(posePosition.z - origin.z + offset.z()));
    QMatrix4x4 m;
    m.translate(point);
    m *= rotation;
    // Applied to points first: the fan's y axis becomes z, which lays it flat.
    m.rotate(90.0f, 1.0f, 0.0f, 0.0f);
    return m;
}

} // namespace opengl
