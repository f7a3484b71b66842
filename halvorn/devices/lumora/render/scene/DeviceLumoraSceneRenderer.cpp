/*
 * Draws a sonar's current image and its range and bearing grid into the 3-D scene. The GPS and
 * compass slots only store the latest position and heading; each draw turns them, or the pose of a
 * carrying vehicle, into one model matrix shared by image and grid. The image comes first and the
 * grid lines are blended over it. Without a drawer or an image the grid is still drawn.
 */
#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"

#include "opengl/render/GLContext.h"

#include "application/geodesy/GeoPosition.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "logger/Log.h"

#include <QOpenGLFunctions>

namespace opengl {

DeviceLumoraSceneRenderer::DeviceLumoraSceneRenderer(gui::DeviceBasePtr device, LumoraSourcePtr source,
                                                     std::unique_ptr<LumoraImageDrawer> drawer, RingSpacing spacing,
                                                     CarrierLookup carrier)
    : DeviceSceneRendererBase(std::move(device)), m_source(std::move(source)), m_drawer(std::move(drawer)),
      m_spacing(std::move(spacing)), m_carrier(std::move(carrier))
{
}

DeviceLumoraSceneRenderer::~DeviceLumoraSceneRenderer()
{
    if (m_drawn.paintedCount() > 0 && m_source)
        SYS_LOG(info) << "Imaging sonar " << m_source->labelText().toStdString() << ": " << m_drawn.paintedCount()
                      << " images painted in the scene, " << m_drawn.inViewCount() << " of them in view";
}

void DeviceLumoraSceneRenderer::initialiseGL(GLContext& gl)
{
    m_grid.initialiseGL(gl);
    if (m_drawer)
        m_drawer->initialiseGL(gl);
    // Marked last so that the next draw builds the mesh for this context.
    m_grid.markDirty();
}

void DeviceLumoraSceneRenderer::cleanup(GLContext& gl)
{
    // The drawer's GL objects can only be released while the context is valid; the grid is handed
    // the context either way.
    if (m_drawer && gl.isValid())
        m_drawer->releaseGL(gl);
    m_grid.cleanup(gl);
}

void DeviceLumoraSceneRenderer::onProcessGPSRec(const VQF::GpsDataRecord& record)
{
    // Only a fix whose latitude and longitude are both valid moves the sonar.
    if ((record.flags & VQF::GpsDataRecord::PositionValid) == VQF::GpsDataRecord::PositionValid)
        m_position = app::CLatLong(record.latitudeDeg, record.longitudeDeg, record.heightM);
}

void DeviceLumoraSceneRenderer::onProcessCompassRec(const VQF::CompassDataRecord& record) { m_heading = record.heading; }

// Only marks the grid: the rebuild needs a GL context, which the next draw supplies.
void DeviceLumoraSceneRenderer::onUnitSystemChanged() { m_grid.markDirty(); }

void DeviceLumoraSceneRenderer::draw(GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
                                     const QMatrix4x4& projection)
{
    if (!m_source || !m_source->isEnabled())
        return;
    // Looked up on each draw, so the fan follows a moving vehicle. With no lookup or no match, the
    // sonar's own GPS position and heading are used.
    std::optional<CarrierPose> carrier;
    if (m_carrier)
        carrier = m_carrier(m_source->carrierKey(), m_scene);
    // The matrix is relative to the camera's position, so the view passed in must hold only the
    // camera's rotation and not move by its position again.
    m_model = sonarSceneMatrix(carrier, m_position, m_heading, m_source->gpsOffset(), camera.xyz());
    const QMatrix4x4 modelView = view * m_model;

    const CTgtImg* image = m_source->currentImage();
    // An image without beams is skipped and not counted as painted.
    if (image && image->m_beamCount > 0 && m_drawer) {
        m_drawn.painted(m_source->imageSerial(), rectInView(projection * modelView, m_source->sectorRect()));
        gl->glEnable(GL_POLYGON_OFFSET_FILL);
        gl->glPolygonOffset(-1.0f, 1.0f);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_drawer->paintGL(gl, *image, modelView, projection, 1.0f);
        // The offset is cleared again so that it doesn't shift polygons drawn later.
        gl->glPolygonOffset(0.0f, 0.0f);
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
    }

    m_grid.update(gl, *m_source, m_spacing);
    if (!m_grid.hasProgram())
        return;
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnable(GL_DEPTH_TEST);
    m_grid.draw(gl, modelView, projection, QColor::fromRgbF(0.5, 0.5, 0.5, 0.9), m_source->drawGrid());
    // Blending, smoothing and multisampling end up off and no program stays bound, whatever the
    // state was before; the depth test stays on.
    gl->glUseProgram(0);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
}

} // namespace opengl
