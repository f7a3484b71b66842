/*
 * Draws a sonar's current scan into an off-screen framebuffer and wraps the picture as a raster
 * chart record. The constructor sets up the surface, context and shaders; the framebuffer and the
 * renderer's GL objects wait for the first takeSnapshot(). A context that failed to start leaves
 * m_context null, which takeSnapshot() and the destructor test before they touch m_gl.
 */
#include "devices/mechanical/render/SnapshotSurface.h"

#include "devices/mechanical/render/MechanicalSonarRenderer.h"

#include "framework/base/DeviceFactory.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "application/project/ProjectSettings.h"
#include "charts/records/ChartData.h"
#include "logger/Log.h"
#include "opengl/format/OpenGLFormat.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QDateTime>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPixmap>

namespace opengl {

SnapshotSurface::SnapshotSurface(std::shared_ptr<gui::DeviceMechanicalSonar> device)
    : m_device(std::move(device)), m_renderer(std::make_unique<MechanicalSonarRenderer>(m_device))
{
    setFormat(opengl::OpenGLFormat::getBestSurfaceFormat());
    create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format());
    if (!context->create() || !context->makeCurrent(this))
        return;
    m_context = std::move(context);
    m_context->functions()->initializeOpenGLFunctions();
    m_gl = std::make_unique<GLContext>(m_context.get());
    ShaderMgr::loadShaders(m_context.get());
}

SnapshotSurface::~SnapshotSurface()
{
    // GL objects are released while their context is current. Left to member destruction, the
    // framebuffer would go after doneCurrent().
    if (m_context && m_context->makeCurrent(this)) {
        if (m_gl)
            m_renderer->cleanup(*m_gl);
        m_framebuffer.reset();
        ShaderMgr::cleanup(m_context.get());
        m_context->doneCurrent();
    }
}

void SnapshotSurface::initialise()
{
    if (!m_framebuffer)
        m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(kSize, kSize, QOpenGLFramebufferObject::NoAttachment,
                                                                   GL_TEXTURE_2D);
    m_framebuffer->bind();
    m_renderer->initialiseGL(*m_gl);
}

std::shared_ptr<RasterChartData> SnapshotSurface::takeSnapshot(const app::CLatLong& origin, double rotationDegrees)
{
    if (!m_context || !m_context->makeCurrent(this)) {
        SYS_LOG(debug) << "makeCurrent() failed";
        return nullptr;
    }
    if (!m_framebuffer)
        initialise();
    m_framebuffer->bind();
    const float r = float(m_device->rangeDm() / 10.0);
    QMatrix4x4 projection;
    // One view unit is a metre and the range reaches the image's edges: 200 dm gives r = 20 and a
    // view from -20 to 20.
    projection.ortho(-r, r, -r, r, -1.0f, 1.0f);
    GLContext& gl = *m_gl;
    gl.m_width = kSize;
    gl.m_height = kSize;
    gl->glViewport(0, 0, kSize, kSize);
    // Zero alpha keeps whatever the scan does not cover transparent in the raster.
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    QMatrix4x4 modelView;
    // Turning about -Z makes a positive angle clockwise, as bearings run.
    modelView.rotate(float(rotationDegrees), 0.0f, 0.0f, -1.0f);
    m_renderer->drawWithMatrices(gl, *m_device, modelView, projection);
    // The pixels are read back from the framebuffer, so this has to come before doneCurrent().
    const QImage image = m_framebuffer->toImage();
    SYS_LOG(debug) << "Snapshot taken...";
    m_context->doneCurrent();

    auto record = std::make_shared<RasterChartData>();
    record->reset();
    // Metres a pixel: a 20 m range gives 40 / 1024, about 0.039. The Y scale is negative because
    // image rows run down while north is up.
    record->scaleX = 2.0 * r / kSize;
    record->scaleY = -2.0 * r / kSize;
    record->rotation = 0.0;
    record->chartOrigin = BaseChartData::Centre;
    record->origin = ::CLatLong(origin.latitude(), origin.longitude(), origin.altitude());
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    record->ellipsoid = project ? int(project->coordinates.ellipsoid) : 9;
    record->rasterFile.clear();
    record->pixmap = std::make_shared<QPixmap>(QPixmap::fromImage(image));
    record->transparency = 1.0f;
    record->greyScale = false;
    record->update();
    record->name = gui::deviceDisplayName(m_device) + QStringLiteral("_snapshot_%1").arg(
                                                           QDateTime::currentDateTime().toString("yyyy-MM-dd_HH-mm-ss"));
    return record;
}

} // namespace opengl
