#pragma once
// The contract of a device's sub-renderer in the 3-D scene: the scene hands
// each one the camera's earth-centred position with every frame and draws the
// layers (objects, seafloor, water surface) in order. GUI thread only; OpenGL
// is touched only inside the calls that hand over a GLContext.

#include "framework/base/DeviceBase.h"

#include <QMatrix4x4>
#include <QVector3D>
#include <QObject>

namespace app {
class GeoPosition;
}
namespace opengl {
struct GLContext;
}

namespace views {

class DeviceSceneRendererBase : public QObject {
    Q_OBJECT
public:
    explicit DeviceSceneRendererBase(gui::DeviceBasePtr device) : m_device(std::move(device)) {}

    virtual void setScene(const gui::DeviceBasePtr& scene) { m_scene = scene; }
    virtual gui::DeviceBasePtr device() const { return m_device; }
    virtual void initialiseGL(opengl::GLContext& gl) = 0;
    virtual void cleanup(opengl::GLContext& gl) = 0;
    virtual void prepare(opengl::GLContext&, const app::GeoPosition&) {}
    virtual void draw(opengl::GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
                      const QMatrix4x4& projection) = 0;
    virtual void drawOverlay(opengl::GLContext&, const app::GeoPosition&, const QMatrix4x4&, const QMatrix4x4&, int) {}
    virtual void finish(opengl::GLContext&) {}
    // The scene's sun, an earth-centred unit vector, handed over before the
    // layers are drawn; renderers that light their objects use it.
    virtual void setSunDirection(const QVector3D&) {}
    // 0 or 1 objects, 2 seafloor (it replaces the built-in one), 3 water surface.
    virtual int sceneLayer() const { return 0; }

protected:
    gui::DeviceBasePtr m_device;
    gui::DeviceBasePtr m_scene;
};

} // namespace views
