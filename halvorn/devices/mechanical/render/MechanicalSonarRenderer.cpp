/*
 * Draws the sonar's scan as a textured fan, with the palette on texture unit 0 and the intensities
 * on unit 1. initialiseGL must run first with the context current; without a program both drawing
 * paths return early. paintGL places the fan by the device's own mounting and heading, while
 * drawWithMatrices takes its matrices from the caller; both then refresh the palette, upload the
 * scan and end in draw. The scan texture is refilled at each upload, but the mesh is rebuilt only
 * when its geometry changes, which marks the vertex buffer for refilling in draw.
 */
#include "devices/mechanical/render/MechanicalSonarRenderer.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "opengl/format/GLUtils.h"
#include "opengl/palettes/Palettes.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <mutex>
#include "opengl/render/GLFallbackConstants.h"

namespace opengl {

namespace {

std::mutex g_lookupMutex;
std::function<bool(const gui::DeviceMechanicalSonar&)> g_viewLookup;

bool shownInAView(const gui::DeviceMechanicalSonar& device)
{
    std::function<bool(const gui::DeviceMechanicalSonar&)> lookup;
    {
        // The function is copied under the lock and called after its release, so a lookup that
        // itself reaches setViewLookup cannot deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        lookup = g_viewLookup;
    }
    // With no lookup installed the answer is false, and drawWithMatrices then sets the display
    // radius itself.
    return lookup && lookup(device);
}

} // namespace

QMatrix4x4 scanModelMatrix(const gui::DeviceMechanicalSonar& device, bool withNorthUp)
{
    QMatrix4x4 model = device.position().getTransform();
    // rotate() multiplies on the right, so the fan turns about its own centre before the mounting
    // is applied. A heading of 90 turns it by -90 degrees, which takes a point on +y to +x.
    if (withNorthUp && device.isNorthUp())
        model.rotate(float(-device.lastHeading()), 0.0f, 0.0f, 1.0f);
    return model;
}

void MechanicalSonarRenderer::setViewLookup(std::function<bool(const gui::DeviceMechanicalSonar&)> shown)
{
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    g_viewLookup = std::move(shown);
}

MechanicalSonarRenderer::MechanicalSonarRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device)
    : m_device(std::move(device))
{
    // These limits are read by drawWithMatrices alone; paintGL spells out the same pairs, 2 to 100
    // for type 8 and 10 to 180 otherwise, so a change here has to be made there too.
    if (m_device && m_device->typeId() == 8) {
        m_defaultMinimum = 2.0f;
        m_defaultMaximum = 100.0f;
    }
}

MechanicalSonarRenderer::~MechanicalSonarRenderer() = default;

void MechanicalSonarRenderer::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("mechanical_sonar"), gl);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glGenTextures(1, &m_mesh.texture);
    gl->glActiveTexture(GL_TEXTURE0);
    // The texture name is generated before this test, so cleanup has one to delete even when the
    // program is missing.
    if (!m_program)
        return;
    m_positionLocation = glutils::glAttribLocation(gl, m_program, "position");
    m_texCoordLocation = glutils::glAttribLocation(gl, m_program, "texCoord");
    m_sonarTextureLocation = glutils::glUniformLocation(gl, m_program, "sonarTexture");
    m_paletteTextureLocation = glutils::glUniformLocation(gl, m_program, "paletteTexture");
    m_modelViewLocation = glutils::glUniformLocation(gl, m_program, "modelViewMatrix");
    m_projLocation = glutils::glUniformLocation(gl, m_program, "projMatrix");
    m_gainLocation = glutils::glUniformLocation(gl, m_program, "gain");
    m_dynamicMinimumLocation = glutils::glUniformLocation(gl, m_program, "dynamicMinimum");
    m_dynamicMaximumLocation = glutils::glUniformLocation(gl, m_program, "dynamicMaximum");
}

void MechanicalSonarRenderer::cleanup(GLContext& gl)
{
    if (m_mesh.texture)
        gl->glDeleteTextures(1, &m_mesh.texture);
    if (m_paletteTexture)
        gl->glDeleteTextures(1, &m_paletteTexture);
    if (m_vertexBuffer)
        gl->glDeleteBuffers(1, &m_vertexBuffer);
    // Zeroed names make a second cleanup harmless. The palette texture and vertex buffer are
    // created again on demand, but the scan texture comes only from initialiseGL, which must run
    // again before further drawing.
    m_mesh.texture = 0;
    m_paletteTexture = 0;
    m_vertexBuffer = 0;
    m_bufferStale = true;
}

void MechanicalSonarRenderer::updatePalette(GLContext& gl, const Palettes& palettes, const QString& name)
{
    // The name alone is not enough: after cleanup it is still remembered while the texture is
    // gone, and the palette must be loaded again.
    if (name == m_paletteName && m_paletteTexture)
        return;
    m_paletteName = name;
    if (!m_paletteTexture)
        gl->glGenTextures(1, &m_paletteTexture);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    // Intensities past the stretch read the last entry: the palette clamps.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Reads 256 RGB triples, so the palette's data must hold at least 768 bytes.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, palettes.getPalette(name).data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    ++m_paletteUploads;
}

void MechanicalSonarRenderer::updateDisplayRadius(GLContext& gl, gui::DeviceMechanicalSonar& device)
{
    // Half the shorter side is the radius of the largest circle that fits: 800 by 600 gives 300.
    device.setDisplayRadius(std::min(gl.m_width, gl.m_height) / 2);
}

void MechanicalSonarRenderer::buildMesh(unsigned lines, unsigned bins, double range, double b0, double b1,
                                        bool continuous)
{
    // Exact comparison of the doubles suits this cache, since unchanged device settings give
    // identical values. The bin count is part of the key although buildFanMesh does not take it.
    // The empty test forces the first build whatever the initial members hold.
    if (lines == m_lines && bins == m_bins && range == m_range && b0 == m_firstBearing && b1 == m_lastBearing &&
        continuous == m_continuous && !m_mesh.vertices.empty())
        return;
    buildFanMesh(m_mesh.vertices, lines, range, b0, b1, continuous);
    m_lines = lines;
    m_bins = bins;
    m_range = range;
    m_firstBearing = b0;
    m_lastBearing = b1;
    m_continuous = continuous;
    // The new vertices reach the GPU only when draw sees this flag, so building needs no GL call.
    m_bufferStale = true;
    ++m_meshBuilds;
}

void MechanicalSonarRenderer::uploadScan(GLContext& gl)
{
    if (!m_device)
        return;
    const gui::DeviceMechanicalSonar& d = *m_device;
    const auto& scan = d.scan();
    // The device keeps its range in decimetres: 155 becomes 15.5 m.
    const double range = d.rangeDm() / 10.0;
    static const std::uint8_t kEmpty[4] = {0, 0, 0, 0};
    const std::uint8_t* bytes = kEmpty;
    GLsizei width = 2, height = 2;
    // The image must hold lineCount x binCount bytes, because glTexImage2D reads that many from
    // the pointer without a check of its own.
    if (scan.lineCount() > 0 && scan.binCount() > 0 && !scan.image().empty()) {
        buildMesh(scan.lineCount(), scan.binCount(), range, d.startBearing(), d.endBearing(), d.isContinuous());
        bytes = scan.image().data();
        width = GLsizei(scan.binCount());
        height = GLsizei(scan.lineCount());
    } else {
        // Without data the fan still gets its sector shape, from 720 lines and a 2 x 2 texture of
        // zero intensity.
        buildMesh(720, 2, range, d.startBearing(), d.endBearing(), d.isContinuous());
    }
    m_filter = d.drawSmooth() ? GL_LINEAR : GL_NEAREST;
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, m_mesh.texture);
    // Clamping keeps linear filtering from blending the first bearing line with the last, or the
    // nearest bin with the farthest, as the default repeat mode would.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter expects mipmaps; none are made here, so without this setting
    // the texture would be incomplete.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_filter);
    // Rows are packed without padding. Under the default alignment of 4, a row of 301 bins would
    // be read as 304 bytes and the image would shear.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Bins run along the width and bearing lines along the height, so 400 lines of 300 bins make a
    // texture 300 wide and 400 high.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, bytes);
    // Binding acts on the active unit, so unit 1 is released before unit 0 is selected again.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
}

void MechanicalSonarRenderer::draw(GLContext& gl, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                                   float minimum, float maximum)
{
    // The buffer is refilled after a mesh rebuild or a cleanup; otherwise the vertices already on
    // the GPU are reused.
    if (m_bufferStale || !m_vertexBuffer) {
        if (!m_vertexBuffer)
            gl->glGenBuffers(1, &m_vertexBuffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_mesh.vertices.size() * sizeof(float)), m_mesh.vertices.data(),
                         GL_STATIC_DRAW);
        m_bufferStale = false;
    } else {
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    }
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, projection.constData());
    gl->glUniform1f(m_gainLocation, m_gain);
    gl->glUniform1f(m_dynamicMinimumLocation, minimum);
    gl->glUniform1f(m_dynamicMaximumLocation, maximum);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    // A sampler uniform takes the unit number, not the texture name; it must match the unit the
    // texture was bound on.
    gl->glUniform1i(m_paletteTextureLocation, 0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, m_mesh.texture);
    gl->glUniform1i(m_sonarTextureLocation, 1);
    // A location of -1 cast to GLuint would be an invalid attribute index. Without both attributes
    // nothing is drawn, but the state below is still restored.
    if (m_positionLocation >= 0 && m_texCoordLocation >= 0) {
        gl->glEnableVertexAttribArray(GLuint(m_positionLocation));
        gl->glEnableVertexAttribArray(GLuint(m_texCoordLocation));
        // Each vertex is five floats, 20 bytes: the position first, then the texture coordinates
        // at byte 12. With the buffer bound, the pointers are offsets into it.
        gl->glVertexAttribPointer(GLuint(m_positionLocation), 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        gl->glVertexAttribPointer(GLuint(m_texCoordLocation), 2, GL_FLOAT, GL_FALSE, 20,
                                  reinterpret_cast<const void*>(12));
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_mesh.vertexCount()));
        gl->glDisableVertexAttribArray(GLuint(m_positionLocation));
        gl->glDisableVertexAttribArray(GLuint(m_texCoordLocation));
    }
    // A buffer left bound would turn client-memory pointers given by later drawing code into
    // offsets.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void MechanicalSonarRenderer::paintGL(GLContext& gl)
{
    if (!m_device || !m_device->getStatus().isEnabled() || !m_program)
        return;
    gui::DeviceMechanicalSonar& d = *m_device;
    updatePalette(gl, gl.m_palettes, d.paletteName());
    if (!m_paletteTexture)
        return;
    updateDisplayRadius(gl, d);
    uploadScan(gl);
    if (m_mesh.vertices.empty())
        return;
    const app::DynamicRange& range = d.dynamicRange();
    const bool type8 = d.typeId() == 8;
    // With the dynamic range off, a fixed stretch by sonar type applies here, whereas
    // drawWithMatrices uses the full 0 to 255.
    const float minimum = range.enabled() ? float(range.minimum()) : (type8 ? 2.0f : 10.0f);
    const float maximum = range.enabled() ? float(range.maximum()) : (type8 ? 100.0f : 180.0f);
    draw(gl, gl.m_camera * scanModelMatrix(d), gl.m_projection, minimum, maximum);
}

// The device passed must be the one given to the constructor: palette, radius and dynamic range
// come from the parameter, but uploadScan reads m_device.
void MechanicalSonarRenderer::drawWithMatrices(GLContext& gl, gui::DeviceMechanicalSonar& device,
                                               const QMatrix4x4& modelView, const QMatrix4x4& projection)
{
    if (!m_program)
        return;
    updatePalette(gl, gl.m_palettes, device.paletteName());
    if (!m_paletteTexture)
        return;
    // A view that shows the sonar sets the radius in its own paintGL; setting it here as well
    // would let two surfaces of different size overwrite each other's value.
    if (!shownInAView(device))
        updateDisplayRadius(gl, device);
    uploadScan(gl);
    if (m_mesh.vertices.empty())
        return;
    app::DynamicRange& range = device.dynamicRange();
    const float minimum = range.enabled() ? float(range.addMinSample(int(m_defaultMinimum))) : 0.0f;
    const float maximum = range.enabled() ? float(range.addMaxSample(int(m_defaultMaximum))) : 255.0f;
    gl->glEnable(GL_TEXTURE_2D);
    draw(gl, modelView, projection, minimum, maximum);
    gl->glDisable(GL_TEXTURE_2D);
}

} // namespace opengl
