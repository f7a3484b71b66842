#pragma once
// The scene's sky: a cube map of six faces drawn on the far plane, first in
// the frame. It fixes the sun's direction (10 degrees above the horizon,
// towards the south-east) and shows the sea colour where the far plane is
// seen through the water. GUI thread; OpenGL only inside the calls that take
// a GLContext.

#include "devices/scene/render/SceneLighting.h"

#include <QMatrix4x4>
#include <QRect>
#include <QString>

namespace app {
class GeoPosition;
}

namespace opengl {

struct GLContext;

class Skybox {
public:
    Skybox(SceneLighting& lighting, QString imageFolder);
    ~Skybox();

    void initialiseGL(GLContext& gl);
    // Also turns the sky's sun into the shared earth-centred sun direction.
    void draw(GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view, const QMatrix4x4& projection,
              const QRect& viewport);
    void cleanup(GLContext& gl);

    unsigned int cubeMap() const { return m_cubeMap; }
    bool initialised() const { return m_vao != 0; }
    // The sun in the sky's own frame (x right, y up, z forward = north).
    const QVector3D& localSun() const { return m_localSun; }
    int facesLoaded() const { return m_facesLoaded; }

private:
    SceneLighting& m_lighting;
    QString m_imageFolder;
    QVector3D m_localSun;
    unsigned int m_vao = 0;
    unsigned int m_program = 0;
    unsigned int m_cubeMap = 0;
    int m_facesLoaded = 0;
};

} // namespace opengl
