/*
 * Generates the cube by turning one base face onto the six sides, so that positions and normals
 * come from the same rotation.
 */
#include "devices/sonar3d/render/CubeMesh.h"

#include <QMatrix4x4>
#include <QVector3D>

namespace sonar3d {

std::vector<float> cubeVertices()
{
    // The base face at z = -0.5, facing -z; the others are it turned.
    const QVector3D base[6] = {{-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                               {0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}};
    const QVector3D normal(0.0f, 0.0f, -1.0f);
    struct Face {
        float angle;
        QVector3D axis;
        float grey;
    };
    // Turned about y, the -z face lands on -x (90) and +x (270); about x it gives -z (0), +y (90),
    // +z (180) and -y (270), so no side is made twice.
    const Face faces[6] = {{90.0f, {0, 1, 0}, 0.85f},  {270.0f, {0, 1, 0}, 0.95f}, {0.0f, {1, 0, 0}, 0.975f},
                           {90.0f, {1, 0, 0}, 0.975f}, {180.0f, {1, 0, 0}, 0.925f}, {270.0f, {1, 0, 0}, 0.925f}};
    std::vector<float> out;
    out.reserve(kCubeVertexCount * kCubeFloatsPerVertex);
    for (const Face& face : faces) {
        QMatrix4x4 turn;
        turn.rotate(face.angle, face.axis);
        const QVector3D n = turn.mapVector(normal);
        for (const QVector3D& corner : base) {
            const QVector3D p = turn.map(corner);
            out.insert(out.end(), {p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), face.grey, face.grey, face.grey});
        }
    }
    return out;
}

} // namespace sonar3d
