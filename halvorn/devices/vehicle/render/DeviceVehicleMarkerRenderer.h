#pragma once
// The project's chart markers in the vehicle's 3-D view: each a pole with a
// badge (circle, square, triangle, or its icon on a disc) spinning at 30
// degrees a second about the vertical. The spin's timer runs only while the
// markers are shown and the view is visible, so a view without markers does
// not repaint sixty times a second. GUI thread; GL only inside the calls given
// a GLContext.

#include "opengl/scene/MeshArrays.h"

#include <QImage>
#include <QMatrix4x4>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ChartMarker;

namespace app {
class GeoPosition;
}
namespace opengl {
class Cylinder;
class GLWidget;
class Mesh;
struct GLContext;
}

namespace vehicle {

// The badge's triangles and, for a ring, its edges: shape 0 circle (64 sides
// from 0 degrees), 1 square (4 from 45), 2 triangle (3 from 90), any other a circle.
opengl::MeshArrays buildBadge(int shape, float size, int innerPercent, float thickness, float verticalOffset,
                              bool ring);

class DeviceVehicleMarkerRenderer : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;   // milliseconds
    static constexpr int kIntervalMs = 16;

    explicit DeviceVehicleMarkerRenderer(opengl::GLWidget* glWidget, Clock clock = {});
    ~DeviceVehicleMarkerRenderer() override;

    void initialiseGL(opengl::GLContext& gl);
    void cleanupGL(opengl::GLContext& gl);
    void paintMarkers(opengl::GLContext& gl, const app::GeoPosition& centre, const QMatrix4x4& view,
                      const QMatrix4x4& projection);

    // Runs the spin's timer or stops it.
    void setAnimating(bool animating);
    bool animating() const { return m_timer.isActive(); }
    float spinAngle() const { return m_spin; }
    // Where a marker stands in the view frame around the centre.
    static QVector3D markerPlace(const ChartMarker& marker, const app::GeoPosition& centre);

public slots:
    void onAnimationTimeout();

private:
    unsigned textureFor(opengl::GLContext& gl, const ChartMarker& marker, QColor& tint);
    static unsigned loadTexture(opengl::GLContext& gl, const QString& path);
    static unsigned uploadTexture(opengl::GLContext& gl, QImage image);

    opengl::GLWidget* m_gl;
    Clock m_clock;
    qint64 m_last = 0;
    QTimer m_timer;
    float m_spin = 0.0f;
    std::unique_ptr<opengl::Cylinder> m_pole;
    std::unique_ptr<opengl::Mesh> m_rings[3];
    std::unique_ptr<opengl::Mesh> m_faces[3];
    std::unique_ptr<opengl::Mesh> m_disc;
    unsigned m_defaultTexture = 0;
    std::vector<unsigned> m_iconTextures;
    std::map<QString, unsigned> m_customTextures;
    struct Program {
        unsigned id = 0;
        int model = -1, view = -1, projection = -1, colour = -1, texture = -1;
    };
    Program m_wireframe;
    Program m_marker;
};

} // namespace vehicle
