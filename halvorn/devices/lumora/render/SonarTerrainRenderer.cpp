/*
 * Draws the frame as a relief by reusing the base renderer's upload, palette and intensity window
 * with a grid of its own. Each paint first lets update() bring m_state to the current frame, then
 * updateMesh() rebuilds the grid if the fan's mesh generation moved, and then the triangles are
 * drawn with the palette and the sonar texture bound. The grid holds flat x, y positions; the
 * height comes from the shader through zScale, so a new frame on an unchanged fan needs no new
 * vertices. initialise() has to run before painting, and releaseGL() makes the next paint after a
 * new initialise() rebuild the grid.
 */
#include "devices/lumora/render/SonarTerrainRenderer.h"

#include "opengl/format/GLUtils.h"
#include "devices/lumora/render/LumoraFanSource.h"
#include "opengl/render/GLContext.h"

#include "logger/Log.h"

#include <QOpenGLFunctions>

namespace opengl {

namespace {
// Enough columns to follow a wide table's beams, rows enough for a smooth relief.
constexpr int kMaxColumns = 256;
// With 256 columns the grid reaches at most 256 * 128 = 32768 points and 255 * 127 * 6 = 194310
// indices.
constexpr int kRows = 128;
} // namespace

SonarTerrainRenderer::~SonarTerrainRenderer() = default;

QString SonarTerrainRenderer::shaderName() const { return QStringLiteral("sonar_terrain"); }

void SonarTerrainRenderer::initialise(GLContext& gl)
{
    // The base goes first because the lookups below need m_program. The buffers are made before
    // the program is tested, so they exist even when the shader is absent.
    LumoraRenderer::initialise(gl);
    gl->glGenBuffers(1, &m_coordBuffer);
    gl->glGenBuffers(1, &m_texCoordBuffer);
    gl->glGenBuffers(1, &m_indexBuffer);
    if (m_program == 0)
        return;
    m_zScaleLocation = glutils::glUniformLocation(gl, m_program, "zScale");
    m_dynamicMinimumLocation = glutils::glUniformLocation(gl, m_program, "dynamicMinimum");
    m_dynamicMaximumLocation = glutils::glUniformLocation(gl, m_program, "dynamicMaximum");
    m_coordLocation = glutils::glAttribLocation(gl, m_program, "coord");
    m_terrainTexCoordLocation = glutils::glAttribLocation(gl, m_program, "texCoord");
    // A missing attribute is logged here once; the location stays negative and makes paintGL
    // return before drawing.
    if (m_coordLocation < 0)
        SYS_LOG(debug) << "Could not bind attribute: coord";
    if (m_terrainTexCoordLocation < 0)
        SYS_LOG(debug) << "Could not bind attribute: texCoord";
}

void SonarTerrainRenderer::releaseGL(GLContext& gl)
{
    LumoraRenderer::releaseGL(gl);
    for (GLuint* buffer : {&m_coordBuffer, &m_texCoordBuffer, &m_indexBuffer})
        if (*buffer)
            gl->glDeleteBuffers(1, buffer);
    // Zeroed names make a second release harmless to these buffers, and clearing m_meshBuilt
    // forces a refill, since new buffers start out empty even if the fan's generation is
    // unchanged.
    m_coordBuffer = m_texCoordBuffer = m_indexBuffer = 0;
    m_meshBuilt = false;
}

void SonarTerrainRenderer::updateMesh(GLContext& gl)
{
    // The generation alone is not enough: m_meshGeneration starts at 0 and could equal the state's
    // before anything was built.
    if (m_meshBuilt && m_meshGeneration == m_state.meshGeneration)
        return;
    // Reads the bearings and ranges that update() left in m_state, so it has to follow update()
    // within a paint.
    m_mesh = buildTerrainMesh(m_state.bearings, m_state.minRange, m_state.maxRange, kMaxColumns, kRows);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_coordBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_mesh.coords.size() * sizeof(float)), m_mesh.coords.data(),
                     GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_mesh.texCoords.size() * sizeof(float)), m_mesh.texCoords.data(),
                     GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_mesh.indices.size() * sizeof(GLuint)),
                     m_mesh.indices.data(), GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_meshGeneration = m_state.meshGeneration;
    m_meshBuilt = true;
}

// The alpha argument is unnamed and has no effect: the relief is not faded by the caller's
// opacity.
void SonarTerrainRenderer::paintGL(GLContext& gl, LumoraFanSource& device, const QMatrix4x4& modelView,
                                   const QMatrix4x4& projection, const CTgtImg& frame, float)
{
    if (m_program == 0 || m_coordLocation < 0 || m_terrainTexCoordLocation < 0 || !preparePalette(gl, device))
        return;
    updateScreenLockPixels(gl, device);
    update(gl, device, frame);
    // No fan vertices means there is no sector to lift. The index test further down also covers a
    // fan from which buildTerrainMesh returned an empty mesh.
    if (m_state.vertices.empty())
        return;
    updateMesh(gl);
    if (m_mesh.indices.empty())
        return;
    // The full span of 8-bit samples, which dynamicWindow may replace through its reference
    // parameters.
    float dynamicMinimum = 0.0f;
    float dynamicMaximum = 255.0f;
    dynamicWindow(device, dynamicMinimum, dynamicMaximum);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, projection.constData());
    gl->glUniform1f(m_zScaleLocation, device.zScale());
    gl->glUniform1f(m_dynamicMinimumLocation, dynamicMinimum);
    gl->glUniform1f(m_dynamicMaximumLocation, dynamicMaximum);
    // The palette sits on unit 0 and the sonar image on unit 1; the sampler uniforms have to name
    // the same units.
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    gl->glUniform1i(m_paletteTextureLocation, 0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, m_state.texture);
    gl->glUniform1i(m_sonarTextureLocation, 1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_coordBuffer);
    gl->glEnableVertexAttribArray(GLuint(m_coordLocation));
    // Two floats per point, tightly packed; the null pointer is an offset into the buffer bound
    // just before, so each bind must precede its pointer call.
    gl->glVertexAttribPointer(GLuint(m_coordLocation), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    gl->glEnableVertexAttribArray(GLuint(m_terrainTexCoordLocation));
    gl->glVertexAttribPointer(GLuint(m_terrainTexCoordLocation), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    gl->glDrawElements(GL_TRIANGLES, GLsizei(m_mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    gl->glDisableVertexAttribArray(GLuint(m_coordLocation));
    gl->glDisableVertexAttribArray(GLuint(m_terrainTexCoordLocation));
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Unit 1 is still active here, so the sonar texture is unbound first, then the palette, which
    // leaves unit 0 active for later drawing.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

} // namespace opengl
