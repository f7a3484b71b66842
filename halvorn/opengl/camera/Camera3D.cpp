/*
 * Keeps a camera's position and rotation and derives its matrices and fitting distance from them.
 * The moving methods only store values and mark the world matrix stale; toMatrix rebuilds it at
 * the next request. showAll places the camera over a rectangle at the distance getShowAllZ works
 * out, which depends on the mounting and on the display mode of the running application.
 */
#include "opengl/camera/Camera3D.h"

#include "application/cmdline/RunModes.h"

#include <cmath>

namespace opengl {

const QVector3D Camera3D::LocalForward(0.0f, 0.0f, -1.0f);
const QVector3D Camera3D::LocalUp(0.0f, 1.0f, 0.0f);
const QVector3D Camera3D::LocalRight(1.0f, 0.0f, 0.0f);

namespace {

// The diver and untethered displays show the image closer and lower.
bool compactDisplay() { return app::getUntetheredMode() || app::getDiverMode(); }

} // namespace

void Camera3D::translate(const QVector3D& dt)
{
    m_dirty = true;
    m_translation += dt;
}

void Camera3D::setTranslation(const QVector3D& t)
{
    m_dirty = true;
    m_translation = t;
}

void Camera3D::reset()
{
    m_dirty = true;
    m_rotation = QQuaternion();
    m_translation = QVector3D();
}

const QMatrix4x4& Camera3D::toMatrix()
{
    if (m_dirty) {
        m_dirty = false;
        m_world.setToIdentity();
        // The matrix takes world points into the camera's frame, so it undoes the camera's
        // placement: a point is first moved by the negative translation, then turned by the
        // conjugate, which is the inverse of a unit quaternion.
        m_world.rotate(m_rotation.conjugated());
        m_world.translate(-m_translation);
    }
    return m_world;
}

QMatrix4x4 Camera3D::getViewMatrix(const QVector3D& target)
{
    const QVector3D forward = target - m_translation;
    // Two cross products give an up vector at right angles to the line of sight. From (2, 0, 10)
    // to (2, 0, 0), forward is (0, 0, -10), right (10, 0, 0) and up (0, 100, 0).
    const QVector3D right = QVector3D::crossProduct(forward, LocalUp);
    m_viewMatrix.setToIdentity();
    m_viewMatrix.lookAt(m_translation, target, QVector3D::crossProduct(right, forward));
    return m_viewMatrix;
}

float Camera3D::getShowAllZ(const QRectF& box, float perspectiveAngleDeg, int width, int height) const
{
    if (!box.isValid() || width == 0 || height == 0)
        return 0.0f;
    double aspect = static_cast<double>(width) / height;
    if (aspect == 0.0)
        aspect = 0.0001;
    double halfY = box.height() / 2.0;
    if (halfY == 0.0)
        halfY = 0.0001;
    const double halfX = box.width() / 2.0;
    const bool vertical = m_mountingMode == eMountVertical;
    const double ratio = vertical ? halfY / halfX : halfX / halfY;

    // A divisor of 2 gives the usual half angle. A smaller one widens the angle under the tangent
    // and so brings the camera closer.
    double divisor = 2.0;
    if (compactDisplay() && ratio > 1.0746) {
        if (vertical)
            divisor = m_isZephalLumora ? 1.6 : 1.25;
        else
            divisor = m_isZephalLumora ? 1.9 : 1.6;
    }
    const double fovy = perspectiveAngleDeg * M_PI / 180.0;
    double distance = halfY / std::tan(fovy / divisor);
    // The box is relatively longer than the view, so the other axis decides: 100 x 50 in a 200 x
    // 200 view has ratio 2 against aspect 1, and the distance doubles.
    if (ratio > aspect)
        distance = distance * ratio / aspect;
    return static_cast<float>(distance);
}

void Camera3D::showAll(const QRectF& box, float perspectiveAngleDeg, int width, int height)
{
    if (!box.isValid() || width == 0 || height == 0)
        return;
    const float x = static_cast<float>((box.left() + box.right()) / 2.0);
    float y = static_cast<float>((box.top() + box.bottom()) / 2.0);
    const float z = getShowAllZ(box, perspectiveAngleDeg, width, height);
    if (compactDisplay())
        y *= 1.05f;
    // translate adds to the position, so the old one has to be cleared first; this drops the
    // rotation too.
    reset();
    translate(QVector3D(x, y, z));
}

} // namespace opengl
