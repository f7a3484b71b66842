#include "devices/scene/render/Seafloor.h"

#include "devices/scene/render/SceneImages.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "application/geodesy/GeoPosition.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace opengl {

namespace {

constexpr float kCentre = 128.0f;
// Half the tile's diagonal.
const float kTileRadius = std::sqrt(2.0f * 128.0f * 128.0f);

// The tile's 1-metre cells, then the same square as 32 x 32 cells of 8 m
// over every eighth corner in the same pattern. What the floor's shaders
// take from a corner (position, texture coordinates, view position) is
// linear across the flat tile, so the large cells give every pixel the same
// values as the small ones, up to the rounding of floats, at a sixty-fourth
// of the triangles.
void buildMesh(std::vector<float>& vertices, std::vector<std::uint32_t>& indices)
{
    vertices.reserve(257u * 257u * 5u);
    for (int j = 0; j <= 256; ++j)
        for (int k = 0; k <= 256; ++k)
            vertices.insert(vertices.end(), {float(k), 0.0f, float(j), float(k) / 256.0f, float(j) / 256.0f});
    indices.reserve(std::size_t(Seafloor::kIndexCount + Seafloor::kCoarseIndexCount));
    const auto v = [](int r, int c) { return std::uint32_t(257 * r + c); };
    for (int step : {1, int(Seafloor::kCoarseCellMetres)})
        for (int r = 0; r < 256; r += step)
            for (int c = 0; c < 256; c += step)
                indices.insert(indices.end(), {v(r, c), v(r + step, c), v(r + step, c + step), v(r, c),
                                               v(r + step, c + step), v(r, c + step)});
}

} // namespace

Seafloor::Seafloor(const SceneLighting& lighting, QString imageFolder, double depth)
    : m_lighting(lighting), m_imageFolder(std::move(imageFolder)), m_plane(kTileSize, kTileSize, float(-depth))
{
}

Seafloor::~Seafloor() = default;

void Seafloor::initialiseGL(GLContext& gl)
{
    if (m_vao || !gl.isValid())
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    m_multiDraw = TileCellRuns::multiDrawOf(gl);
    f->glGenVertexArrays(1, &m_vao);
    f->glBindVertexArray(m_vao);
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    buildMesh(vertices, indices);
    gl->glGenBuffers(1, &m_ibo);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    gl->glGenBuffers(1, &m_vbo);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    f->glBindVertexArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    const GLuint vertex = ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, QStringLiteral(":/opengl/ocean/seafloor.vert"));
    const GLuint fragment = ShaderMgr::loadShader(gl, GL_FRAGMENT_SHADER, QStringLiteral(":/opengl/ocean/seafloor.frag"));
    if (vertex && fragment)
        m_program = ShaderMgr::linkShader(gl, vertex, fragment);
    if (vertex)
        gl->glDeleteShader(vertex);
    if (fragment)
        gl->glDeleteShader(fragment);
    if (m_program) {
        gl->glUseProgram(m_program);
        gl->glUniform1i(gl->glGetUniformLocation(m_program, "u_normalMap"), 0);
        gl->glUseProgram(0);
    }
    gl->glActiveTexture(GL_TEXTURE0);
    m_normalMap = makeRepeatTexture(gl, loadSceneImage(m_imageFolder, QStringLiteral("/images/Seafloor_NormalMap.png")));
}

void Seafloor::draw(GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
                    const QMatrix4x4& projection)
{
    m_tilesDrawn = 0;
    m_indicesDrawn = 0;
    if (!m_program || !m_vao)
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
    m_plane.updateTiles(camera, kRange);
    gl->glEnable(GL_BLEND);
    // The colour as source alpha over what lies behind; the frame's alpha as
    // one layer over another, so an opaque frame stays opaque. Blending the
    // alpha like the colour would leave it below 1 under the fading parts,
    // and a frame read back as premultiplied would show them washed out
    // towards white.
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_normalMap);
    gl->glUseProgram(m_program);
    const auto uniform = [&](const char* name) { return gl->glGetUniformLocation(m_program, name); };
    gl->glUniformMatrix4fv(uniform("u_viewMatrix"), 1, GL_FALSE, view.constData());
    gl->glUniformMatrix4fv(uniform("u_projectionMatrix"), 1, GL_FALSE, projection.constData());
    const QColor c = colour();
    gl->glUniform4f(uniform("u_colour"), float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
    const QVector3D sun = m_lighting.sunDirection;
    gl->glUniform3f(uniform("u_sunDirection"), sun.x(), sun.y(), sun.z());
    const QVector4D sea = SceneLighting::seaColourVector();
    gl->glUniform4f(uniform("u_seaColour"), sea.x(), sea.y(), sea.z(), sea.w());
    gl->glUniform1f(uniform("u_fogNear"), kFogNear);
    gl->glUniform1f(uniform("u_fogFar"), kFogFar);
    const GLint modelLocation = uniform("u_modelMatrix");

    const app::Vec3 eye = camera.xyz();
    f->glBindVertexArray(m_vao);
    for (const app::Vec3& origin : m_plane.tileOrigins()) {
        QMatrix4x4 model;
        model.translate(float(origin.x - eye.x), float(origin.y - eye.y), float(origin.z - eye.z));
        model = model * m_plane.localToEarth();
        // A tile wholly outside the frustum costs only this test.
        const QVector3D centre = (view * model).map(QVector3D(kCentre, 0.0f, kCentre));
        if (!sphereInFrustum(centre, kTileRadius, projection, 0.1f, std::numeric_limits<float>::max()))
            continue;
        TileCellRuns* runs = &m_allCells;
        if (m_cellCulling) {
            // Fragments at 200 m or more are wholly transparent; a metre to
            // spare for the rounding of their distances.
            const QVector3D cameraInTile = model.inverted().map(QVector3D());
            m_runs.select(projection * view * model, cameraInTile, kFogFar + 1.0f);
            runs = &m_runs;
        } else {
            m_allCells.selectAll();
        }
        if (runs->empty())
            continue;
        gl->glUniformMatrix4fv(modelLocation, 1, GL_FALSE, model.constData());
        runs->draw(gl, m_multiDraw);
        m_indicesDrawn += runs->indexCount();
        ++m_tilesDrawn;
    }
    f->glBindVertexArray(0);
    gl->glUseProgram(0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    gl->glDisable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Seafloor::cleanup(GLContext& gl)
{
    if (!m_vao || !gl.isValid())
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
    f->glDeleteVertexArrays(1, &m_vao);
    if (m_program)
        gl->glDeleteProgram(m_program);
    gl->glDeleteBuffers(1, &m_vbo);
    gl->glDeleteBuffers(1, &m_ibo);
    if (m_normalMap)
        gl->glDeleteTextures(1, &m_normalMap);
    m_vao = m_vbo = m_ibo = m_program = m_normalMap = 0;
}

} // namespace opengl
