#pragma once
// The off-screen surface a scanning sonar's snapshot is drawn on: its own
// OpenGL context and 1024 x 1024 framebuffer and its own scan renderer.
// A snapshot is the sonar's current scan, centred on the head and turned
// north-up by the given rotation, as a georeferenced raster record. Made on
// the first snapshot of a sonar and kept with it. GUI thread only.

#include "application/geodesy/ChartTypes.h"

#include <QOffscreenSurface>

#include <memory>

class QOpenGLContext;
class QOpenGLFramebufferObject;
class RasterChartData;

namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

struct GLContext;
class MechanicalSonarRenderer;

class SnapshotSurface : public QOffscreenSurface {
    Q_OBJECT
public:
    static constexpr int kSize = 1024;

    explicit SnapshotSurface(std::shared_ptr<gui::DeviceMechanicalSonar> device);
    ~SnapshotSurface() override;

    virtual void initialise();
    // Nothing when the context cannot be made current.
    std::shared_ptr<RasterChartData> takeSnapshot(const app::CLatLong& origin, double rotationDegrees);

private:
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    std::unique_ptr<MechanicalSonarRenderer> m_renderer;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<GLContext> m_gl;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
};

} // namespace opengl
