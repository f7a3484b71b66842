/*
 * Shows the sonar's current image on the chart at the vessel's position and heading. Each paint
 * renders the fan into an off-screen texture, optionally adds it to the mosaic, then draws the
 * texture as a quad under the sonar transform, followed by the grid, the name and the mosaic. The
 * GPS and compass handlers merely store m_position and m_heading and ask for a new view; GL work
 * is left to the calls that receive a context. initialiseGL has to come before painting, because
 * an invalid off-screen target makes paintGL return at once.
 */
#include "devices/lumora/render/chart/DeviceLumoraChartRenderer.h"

#include "devices/lumora/render/chart/TexturedQuad.h"

#include "opengl/render/GLContext.h"
#include "opengl/render/ViewProperties.h"
#include "opengl/shaders/ShaderMgr.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "logger/Log.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>

namespace opengl {

namespace {
constexpr int kLabelAlignment = 0x24;   // horizontal centre | top
const QVector2D kLabelDepthRange(-400.0f, -4000.0f);

bool usable(const app::CLatLong& p) { return p.isSet() && ChartRendererBase::isValidPosition(p); }

bool hasPosition(const VQF::GpsDataRecord& record)
{
    // Compared with the whole mask rather than with zero, so that every bit of PositionValid has
    // to be set.
    return (record.flags & VQF::GpsDataRecord::PositionValid) == VQF::GpsDataRecord::PositionValid;
}
} // namespace

DeviceLumoraChartRenderer::DeviceLumoraChartRenderer(LumoraSourcePtr source, std::unique_ptr<LumoraImageDrawer> drawer,
                                                     RingSpacing spacing, QObject* parent)
    : ChartRendererBase(parent), m_source(std::move(source)), m_drawer(std::move(drawer)), m_spacing(std::move(spacing))
{
    setLayer(kLayer);
}

// Logs the totals that m_drawn gathered, and only if something was painted. GL objects are
// released in cleanup(), which is given the context.
DeviceLumoraChartRenderer::~DeviceLumoraChartRenderer()
{
    if (m_drawn.paintedCount() > 0 && m_source)
        SYS_LOG(info) << "Imaging sonar " << m_source->labelText().toStdString() << ": " << m_drawn.paintedCount()
                      << " images painted on the chart, " << m_drawn.inViewCount() << " of them in view";
}

void DeviceLumoraChartRenderer::initialiseGL(GLContext& gl)
{
    m_textureProgram = ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    if (m_textureProgram) {
        m_texPosition = gl->glGetAttribLocation(m_textureProgram, "position");
        m_texCoord = gl->glGetAttribLocation(m_textureProgram, "texCoord");
        m_texModelView = gl->glGetUniformLocation(m_textureProgram, "modelViewMatrix");
        m_texProjection = gl->glGetUniformLocation(m_textureProgram, "projMatrix");
        m_texSampler = gl->glGetUniformLocation(m_textureProgram, "tex");
        m_texColour = gl->glGetUniformLocation(m_textureProgram, "colour");
    }
    m_grid.initialiseGL(gl);
    if (m_drawer)
        m_drawer->initialiseGL(gl);
    m_mosaic.initialiseGL(gl);
    m_label.setFontSize(16);
    m_label.setAllowCaching(true);
    m_label.initialiseGL(gl);
    // A failed target is not retried here; paintGL checks m_offscreen.valid() on each call and
    // draws nothing, grid and name included.
    if (!m_offscreen.create(gl, kImageSize))
        SYS_LOG(warning) << "Sonar chart image: the off-screen framebuffer is incomplete; the sonar is not drawn";
}

void DeviceLumoraChartRenderer::cleanup(GLContext& gl)
{
    // The off-screen target and the drawer are released only with a valid context, while the
    // mosaic, grid and label are called either way and receive the context themselves.
    if (gl.isValid())
        m_offscreen.destroy(gl);
    if (m_drawer && gl.isValid())
        m_drawer->releaseGL(gl);
    m_mosaic.clear(gl);
    m_grid.cleanup(gl);
    m_label.cleanup(gl);
    // The program came from ShaderMgr, so it is forgotten here rather than deleted; zero makes
    // drawImageQuad return early.
    m_textureProgram = 0;
}

void DeviceLumoraChartRenderer::resizeGL(GLContext&, int, int) { updateView(); }

QRectF DeviceLumoraChartRenderer::boundingBox()
{
    return m_source && m_source->isEnabled() ? m_source->sectorRect() : QRectF();
}

// Maps sonar metres to display units relative to the scene centre. It dereferences m_source, which
// paintGL has checked by then.
QMatrix4x4 DeviceLumoraChartRenderer::computeSonarTransform(const app::CLatLong& sceneCentre) const
{
    // Display units per metre at the scene centre: 1 on the UTM display.
    const double metresPerUnit = m_chart ? m_chart->getScaleAt(sceneCentre.latitude(), 17) : 1.0;
    // At 0.5 metres per unit s is 2, so an antenna offset of 3 m becomes 6 units. A scale that is
    // zero or negative falls back to 1.
    const float s = metresPerUnit > 0.0 ? float(1.0 / metresPerUnit) : 1.0f;
    const QVector3D antenna = m_source->gpsOffset();
    QVector3D offset(antenna.x() * s, antenna.y() * s, 0.0f);
    // The antenna offset is measured on the vessel, so it turns with the heading unless the source
    // uses a fixed reference.
    if (!m_source->useFixedReference())
        offset = turnedByHeading(offset, m_heading);
    // Without a usable position or a chart the sonar stays at the scene centre, shifted by the
    // antenna offset alone.
    if (usable(m_position) && m_chart) {
        const QPointF d = m_chart->toDisplay(m_position) - m_chart->toDisplay(sceneCentre);
        offset += QVector3D(float(d.x()), float(d.y()), float(m_position.altitude() - sceneCentre.altitude()));
    }
    QMatrix4x4 t;
    t.translate(offset);
    // Headings grow clockwise, hence the negative z axis: heading 90 turns +y to +x. Points are
    // scaled first, then rotated, then moved, so the scale does not reach the translation, and the
    // offset had to be multiplied by s above.
    t.rotate(float(m_heading), 0.0f, 0.0f, -1.0f);
    t.scale(s);
    return t;
}

void DeviceLumoraChartRenderer::paintGL(GLContext& gl)
{
    if (!m_source || !m_source->isEnabled() || !m_offscreen.valid())
        return;
    const CTgtImg* image = m_source->currentImage();
    if (!image || image->m_beamCount == 0)
        return;
    ImageExtent extent;
    if (!imageExtent(*image, m_source->range(), extent))
        return;

    // The framebuffer bound on entry need not be 0, as a Qt widget can render into one of its own,
    // so it is queried and put back together with the viewport.
    GLint viewport[4] = {0, 0, 0, 0};
    GLint previousFramebuffer = 0;
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_offscreen.framebuffer());
    gl->glViewport(0, 0, kImageSize, kImageSize);
    // Cleared to zero alpha, so that texels the fan does not cover stay transparent when the quad
    // is blended over the chart.
    gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    QMatrix4x4 projection;
    // One texture spans left..right and 0..top in sonar metres. The quad drawn later uses the same
    // extent, which keeps the image to scale.
    projection.ortho(float(extent.left), float(extent.right), 0.0f, float(extent.top), -1.0f, 1.0f);

    m_grid.update(gl, *m_source, m_spacing);
    if (m_drawer)
        m_drawer->paintGL(gl, *image, QMatrix4x4(), projection, 1.0f);

    app::CLatLong sceneCentre;
    getSceneCentre(sceneCentre);
    if (m_mosaic.enabled()) {
        // The tile goes to the sonar's own position, else to the scene centre; with neither usable
        // no tile is added. This happens while the off-screen framebuffer is still bound and holds
        // the fan just painted.
        app::CLatLong tilePosition;
        if (usable(m_position))
            tilePosition = m_position;
        else if (usable(sceneCentre))
            tilePosition = sceneCentre;
        if (tilePosition.isSet()) {
            const QVector3D g = m_source->gpsOffset();
            m_mosaic.addTile(gl, projection, *image, tilePosition, m_heading, QPointF(g.x(), g.y()));
        }
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    // Kept in a member because drawGridAndName hands it to the label without the camera, whereas
    // the image and grid take the product with gl.m_camera.
    m_sonarTransform = computeSonarTransform(sceneCentre);
    const QMatrix4x4 modelView = gl.m_camera * m_sonarTransform;
    const QRectF quad(QPointF(extent.left, 0.0), QPointF(extent.right, extent.top));
    // Recorded by image serial, together with whether the quad's rectangle falls in the view; the
    // destructor reports these counts.
    m_drawn.painted(m_source->imageSerial(), rectInView(gl.m_projection * modelView, quad));
    drawImageQuad(gl, extent, modelView);
    drawGridAndName(gl, modelView);
    if (m_chart)
        m_mosaic.draw(gl, *m_chart, sceneCentre);
}

void DeviceLumoraChartRenderer::drawImageQuad(GLContext& gl, const ImageExtent& extent, const QMatrix4x4& modelView)
{
    if (m_textureProgram == 0 || m_texPosition < 0 || m_offscreen.quadBuffer() == 0)
        return;
    const float l = float(extent.left), r = float(extent.right), t = float(extent.top);
    // Each corner is x, y, z, u, v, in the zigzag order of a triangle strip: bottom left, top
    // left, bottom right, top right. v = 1 belongs to the top because framebuffer rows start at
    // the bottom, so the image needs no flip.
    const float quad[20] = {l, 0, 0, 0, 0, l, t, 0, 0, 1, r, 0, 0, 1, 0, r, t, 0, 1, 1};
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_MULTISAMPLE);
    // With the depth test off the drawing order decides what is on top, which is why the grid
    // follows the image.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUseProgram(m_textureProgram);
    gl->glUniformMatrix4fv(m_texModelView, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_texProjection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform1i(m_texSampler, 0);
    gl->glUniform4f(m_texColour, 1.0f, 1.0f, 1.0f, 1.0f);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_offscreen.colourTexture());
    drawTexturedQuad(gl, m_offscreen.quadBuffer(), m_texPosition, m_texCoord, quad);
}

void DeviceLumoraChartRenderer::drawGridAndName(GLContext& gl, const QMatrix4x4& modelView)
{
    // The name depends on this test as well: without the grid's program neither is drawn.
    if (!m_grid.hasProgram())
        return;
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glDisable(GL_DEPTH_TEST);
    m_grid.draw(gl, modelView, gl.m_projection, QColor::fromRgbF(0.5, 0.5, 0.5, 1.0), m_source->drawGrid());
    gl->glUseProgram(0);
    // The chart's default_text_colour setting.
    m_label.setColour(m_chart ? m_chart->defaultTextColour() : QColor(Qt::white));
    m_label.drawDepthRange(gl, m_source->labelText(), m_sonarTransform, kLabelAlignment, gl.m_scale,
                           kLabelDepthRange);
}

void DeviceLumoraChartRenderer::onPropertyChanged(int key, QVariant)
{
    if (key == ePropertyPalette)
        updateView();
}

void DeviceLumoraChartRenderer::onSetLumoraMosaicingOn(bool mosaicingOn)
{
    // Enabling draws nothing by itself; paintGL adds tiles from the next image it paints.
    m_mosaic.setEnabled(mosaicingOn);
    updateView();
}

void DeviceLumoraChartRenderer::onUpdate() { updateView(); }

void DeviceLumoraChartRenderer::onUnitSystemChanged()
{
    // Rebuilt at the next paint, with the context current.
    m_grid.markDirty();
    updateView();
}

void DeviceLumoraChartRenderer::onProcessGPSRec(const VQF::GpsDataRecord& record)
{
    // A record of a GPS that carries no position (its course, time or
    // satellites alone) leaves the sonar where it is.
    if (!hasPosition(record))
        return;
    // Replaces latitude, longitude and height together; the height enters the transform as a
    // difference from the scene centre's altitude.
    m_position = app::CLatLong(record.latitudeDeg, record.longitudeDeg, record.heightM);
    updateView();
}

void DeviceLumoraChartRenderer::onProcessCompassRec(const VQF::CompassDataRecord& record)
{
    // Taken in degrees, as QMatrix4x4::rotate expects, and used for both the sonar transform and
    // new mosaic tiles.
    m_heading = record.heading;
    updateView();
}

// These three handlers drop their arguments, because paintGL reads the range and the antenna
// offset from m_source each time.
void DeviceLumoraChartRenderer::onApertureChanged() { updateView(); }
void DeviceLumoraChartRenderer::onRangeChanged(double) { updateView(); }
void DeviceLumoraChartRenderer::onSetGpsOffset(double, double, double) { updateView(); }

void DeviceLumoraChartRenderer::onDeviceListChanged(bool concernsThisSonar)
{
    if (concernsThisSonar)
        updateView();
}

} // namespace opengl
