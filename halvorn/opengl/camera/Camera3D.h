#pragma once
// The camera of a view: position and orientation, the view matrix built from
// them on demand, and the distance at which a world rectangle fills a
// perspective view. The 2-D views look down -z at the plane z = 0, so the z
// of the translation is the zoom.

#include <QMatrix4x4>
#include <QQuaternion>
#include <QRectF>
#include <QVector3D>

namespace opengl {

class Camera3D {
public:
    static const QVector3D LocalForward;
    static const QVector3D LocalUp;
    static const QVector3D LocalRight;

    // How the sonar is mounted; vertical mounting swaps the fit's axes.
    enum MountingMode : int { eMountVertical = 2 };

    void translate(const QVector3D& dt);
    void setTranslation(const QVector3D& t);
    const QVector3D& translation() const { return m_translation; }
    const QQuaternion& rotation() const { return m_rotation; }
    void reset();
    const QMatrix4x4& toMatrix();
    QMatrix4x4 getViewMatrix(const QVector3D& target);

    void setIsZephalLumora(bool combined) { m_isZephalLumora = combined; }
    void setMountingMode(int mode) { m_mountingMode = mode; }

    // 0 for an invalid box or an empty view.
    float getShowAllZ(const QRectF& box, float perspectiveAngleDeg, int width, int height) const;
    void showAll(const QRectF& box, float perspectiveAngleDeg, int width, int height);

private:
    bool m_dirty = true;
    QVector3D m_translation;
    QQuaternion m_rotation;
    QMatrix4x4 m_world;
    QMatrix4x4 m_viewMatrix;
    bool m_isZephalLumora = false;
    int m_mountingMode = 0;
};

} // namespace opengl
