/*
 * Paints the zoom image by stretching a one-channel texture over a band-shaped triangle strip and
 * colouring it through a palette texture. initialiseGL has to run first, since it fetches the
 * program, the uniform locations and the image texture. Each paintGL renews the palette texture if
 * needed, then has uploadZoom refill both the image texture and the vertices in m_mesh, and draws
 * from them. The palette sits on texture unit 0 and the image on unit 1 throughout.
 */
#include "devices/mechanical/render/MechanicalSonarAcousticZoomRenderer.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "opengl/format/GLUtils.h"
#include "opengl/palettes/Palettes.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>
#include "opengl/render/GLFallbackConstants.h"

namespace opengl {

MechanicalSonarAcousticZoomRenderer::MechanicalSonarAcousticZoomRenderer(
    std::shared_ptr<gui::DeviceMechanicalSonar> device)
    : m_device(std::move(device))
{
    // These limits replace the 10 to 180 set in the class, and paintGL uses them only while the
    // device's own dynamic range is not enabled.
    if (m_device && m_device->typeId() == 8) {
        m_defaultMinimum = 2.0f;
        m_defaultMaximum = 100.0f;
    }
}

void MechanicalSonarAcousticZoomRenderer::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("mechanical_sonar"), gl);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glGenTextures(1, &m_mesh.texture);
    gl->glActiveTexture(GL_TEXTURE0);
    // The image texture is generated before this test, so it exists even without a program and
    // cleanup still has to delete it.
    if (!m_program)
        return;
    m_sonarTextureLocation = glutils::glUniformLocation(gl, m_program, "sonarTexture");
    m_paletteTextureLocation = glutils::glUniformLocation(gl, m_program, "paletteTexture");
    m_modelViewLocation = glutils::glUniformLocation(gl, m_program, "modelViewMatrix");
    m_projLocation = glutils::glUniformLocation(gl, m_program, "projMatrix");
    m_gainLocation = glutils::glUniformLocation(gl, m_program, "gain");
    m_dynamicMinimumLocation = glutils::glUniformLocation(gl, m_program, "dynamicMinimum");
    m_dynamicMaximumLocation = glutils::glUniformLocation(gl, m_program, "dynamicMaximum");
}

void MechanicalSonarAcousticZoomRenderer::cleanup(GLContext& gl)
{
    if (m_mesh.texture)
        gl->glDeleteTextures(1, &m_mesh.texture);
    if (m_paletteTexture)
        gl->glDeleteTextures(1, &m_paletteTexture);
    // Zeroing the names makes a second cleanup harmless and lets paintGL create the palette
    // texture anew. The image texture comes back only through initialiseGL.
    m_mesh.texture = 0;
    m_paletteTexture = 0;
}

void MechanicalSonarAcousticZoomRenderer::uploadZoom(GLContext& gl)
{
    if (!m_device)
        return;
    const gui::DeviceMechanicalSonar& d = *m_device;
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, m_mesh.texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Image rows are packed without padding. With OpenGL's default alignment of 4, a row of 101
    // bins would be read as 104 bytes and the following rows would shift.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const double inner = d.zoomStartRange();
    const double outer = d.zoomEndRange();
    const double first = gui::DeviceMechanicalSonar::bearingFromSteps(d.settings().zoom.leftLimit);
    const double last = gui::DeviceMechanicalSonar::bearingFromSteps(d.settings().zoom.rightLimit);
    const auto& zoom = d.zoomImage();
    // Each texture row is one scan line and each column one bin, so the mesh is built with as many
    // lines as the image has.
    if (zoom.lineCount() > 0 && zoom.binCount() > 0 && !zoom.image().empty()) {
        buildBandMesh(m_mesh.vertices, zoom.lineCount(), inner, outer, first, last);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, GLsizei(zoom.binCount()), GLsizei(zoom.lineCount()), 0, GL_RED,
                         GL_UNSIGNED_BYTE, zoom.image().data());
    } else {
        // Without an image the band keeps its place and shape, but a texture of zeros replaces
        // whatever an earlier frame uploaded.
        static const std::uint8_t kEmpty[4] = {0, 0, 0, 0};
        buildBandMesh(m_mesh.vertices, 360, inner, outer, first, last);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, 2, 2, 0, GL_RED, GL_UNSIGNED_BYTE, kEmpty);
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
}

void MechanicalSonarAcousticZoomRenderer::paintGL(GLContext& gl)
{
    if (!m_device || !m_device->getStatus().isEnabled() || !m_program)
        return;
    const gui::DeviceMechanicalSonar& d = *m_device;
    const QString palette = d.paletteName();
    // The palette is uploaded only when its name changes or its texture is missing, unlike the
    // image, which goes up on every frame.
    if (palette != m_paletteName || !m_paletteTexture) {
        m_paletteName = palette;
        if (!m_paletteTexture)
            gl->glGenTextures(1, &m_paletteTexture);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        // Nearest sampling picks exactly one palette entry; linear filtering would mix
        // neighbouring colours.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The palette has to supply 256 RGB entries, 768 bytes, as OpenGL reads that many from the
        // pointer.
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         gl.m_palettes.getPalette(palette).data());
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (!m_paletteTexture)
        return;
    uploadZoom(gl);
    if (m_mesh.vertices.empty())
        return;
    const QMatrix4x4 model = d.position().getTransform();
    const app::DynamicRange& range = d.dynamicRange();
    const float minimum = range.enabled() ? float(range.minimum()) : m_defaultMinimum;
    const float maximum = range.enabled() ? float(range.maximum()) : m_defaultMaximum;
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, (gl.m_camera * model).constData());
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform1f(m_gainLocation, m_gain);
    gl->glUniform1f(m_dynamicMinimumLocation, minimum);
    gl->glUniform1f(m_dynamicMaximumLocation, maximum);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    gl->glUniform1i(m_paletteTextureLocation, 0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, m_mesh.texture);
    gl->glUniform1i(m_sonarTextureLocation, 1);
    // With no buffer bound, the attribute pointers below are addresses in m_mesh.vertices instead
    // of buffer offsets. The vector must not change before glDrawArrays has read it.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    // A vertex is five floats, 20 bytes: three for position, then two for the texture coordinate,
    // which is why the second pointer starts 3 floats in.
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, m_mesh.vertices.data());
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, m_mesh.vertices.data() + 3);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_mesh.vertexCount()));
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(1);
    gl->glUseProgram(0);
    // Unit 1 is still active here, so this unbinds the image; the palette is unbound after the
    // switch back to unit 0, the unit left active for later drawing.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace opengl
