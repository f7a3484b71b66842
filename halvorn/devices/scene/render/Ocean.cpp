#include "devices/scene/render/Ocean.h"

#include "devices/scene/render/SceneImages.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "application/geodesy/GeoPosition.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace opengl {

namespace {

constexpr float kOceanNearPlane = 0.1f;
constexpr float kOceanFarPlane = 500.0f;
constexpr float kTileCentre = 64.0f;
// Half the tile's diagonal: sqrt(64^2 + 64^2 + ...) as laid out, sqrt(32768).
const float kOceanTileRadius = std::sqrt(32768.0f);
constexpr int kSkyUnit = 9;

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One tile: 129 x 129 corners one metre apart, and for each 1-metre cell
// (rows outer, columns inner) two triangles of six indices, (k, j),
// (k, j+1), (k+1, j+1), (k, j), (k+1, j+1), (k+1, j). The triangles are the
// ones a list of 98304 separate vertices would give, but each corner is
// shaded once rather than up to six times.
//
// After them, the same square as 16 x 16 cells of 8 m over every eighth
// corner, in the same pattern. Everything the sea's shaders take from a
// corner (its position, its texture coordinates and what the matrices make
// of them) is linear across the flat tile, so a larger triangle interpolates
// the same values at every pixel as the small ones it covers, up to the
// rounding of floats, at a sixty-fourth of the triangles.
void tileMesh(std::vector<float>& vertices, std::vector<std::uint32_t>& indices)
{
    vertices.reserve(129u * 129u * 5u);
    for (int z = 0; z <= 128; ++z)
        for (int x = 0; x <= 128; ++x)
            vertices.insert(vertices.end(), {float(x), 0.0f, float(z), float(x) / 128.0f, float(z) / 128.0f});
    indices.reserve(std::size_t(Ocean::kVertexCount + Ocean::kCoarseIndexCount));
    const auto v = [](int x, int z) { return std::uint32_t(129 * z + x); };
    for (int step : {1, int(Ocean::kCoarseCellMetres)})
        for (int j = 0; j < 128; j += step)
            for (int k = 0; k < 128; k += step)
                indices.insert(indices.end(), {v(k, j), v(k, j + step), v(k + step, j + step), v(k, j),
                                               v(k + step, j + step), v(k + step, j)});
}

} // namespace

Ocean::Ocean(const SceneLighting& lighting, QString imageFolder, Clock clock)
    : m_lighting(lighting), m_imageFolder(std::move(imageFolder)), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = &steadySeconds;
    m_lastTime = m_clock();
}

Ocean::~Ocean() = default;

void Ocean::initialiseGL(GLContext& gl)
{
    if (m_vao || !gl.isValid())
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
    const GLuint vertex = ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, QStringLiteral(":/opengl/ocean/oceansimple.vert"));
    const GLuint fragment =
        ShaderMgr::loadShader(gl, GL_FRAGMENT_SHADER, QStringLiteral(":/opengl/ocean/oceansimple.frag"));
    if (vertex && fragment)
        m_program = ShaderMgr::linkShader(gl, vertex, fragment);
    if (vertex)
        gl->glDeleteShader(vertex);
    if (fragment)
        gl->glDeleteShader(fragment);

    gl->glActiveTexture(GL_TEXTURE0);
    for (const char* name : {"/images/Ocean_NormalMap0.png", "/images/Ocean_NormalMap1.png"}) {
        const QImage image = loadSceneImage(m_imageFolder, QString::fromLatin1(name));
        if (const GLuint texture = makeRepeatTexture(gl, image))
            m_normalMaps.push_back(texture);
    }

    m_multiDraw = TileCellRuns::multiDrawOf(gl);
    f->glGenVertexArrays(1, &m_vao);
    f->glBindVertexArray(m_vao);
    gl->glGenBuffers(1, &m_vbo);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    std::vector<float> mesh;
    std::vector<std::uint32_t> indices;
    tileMesh(mesh, indices);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.size() * sizeof(float)), mesh.data(), GL_STATIC_DRAW);
    gl->glGenBuffers(1, &m_ibo);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    gl->glEnableVertexAttribArray(1);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    f->glBindVertexArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

bool Ocean::tileVisible(const QVector3D& centre, const QMatrix4x4& projection)
{
    return sphereInFrustum(centre, kOceanTileRadius, projection, kOceanNearPlane, kOceanFarPlane);
}

bool Ocean::tileBeyondFog(const QVector3D& local)
{
    const auto outside = [](float from, float size) { return std::max({0.0f, from, -(from + size)}); };
    const float dx = outside(local.x(), kTileSize);
    const float dz = outside(local.z(), kTileSize);
    // A metre to spare for the rounding of the fragments' distances.
    return std::sqrt(dx * dx + local.y() * local.y() + dz * dz) >= kFogFar + 1.0f;
}

void Ocean::draw(GLContext& gl, unsigned int skyCubeMap, const app::GeoPosition& camera, const QMatrix4x4& view,
                 const QMatrix4x4& projection, const QRect&)
{
    const double now = m_clock();
    m_elapsed += float(now - m_lastTime);
    m_lastTime = now;
    m_plane.updateTiles(camera, kRange);
    m_tilesDrawn = 0;
    m_indicesDrawn = 0;
    if (!m_vao || !m_program)
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();

    gl->glUseProgram(m_program);
    for (std::size_t i = 0; i < m_normalMaps.size(); ++i) {
        gl->glActiveTexture(GLenum(GL_TEXTURE0 + i));
        gl->glBindTexture(GL_TEXTURE_2D, m_normalMaps[i]);
        const QByteArray sampler = "u_normalMap" + QByteArray::number(int(i));
        gl->glUniform1i(gl->glGetUniformLocation(m_program, sampler.constData()), int(i));
    }
    gl->glActiveTexture(GL_TEXTURE0 + kSkyUnit);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, skyCubeMap);
    gl->glUniform1i(gl->glGetUniformLocation(m_program, "u_skybox"), kSkyUnit);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glEnable(GL_BLEND);
    // The colour as source alpha over what lies behind; the frame's alpha as
    // one layer over another, so an opaque frame stays opaque. Blending the
    // alpha like the colour would leave it below 1 under the fading parts,
    // and a frame read back as premultiplied would show them washed out
    // towards white.
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_CULL_FACE);

    const auto uniform = [&](const char* name) { return gl->glGetUniformLocation(m_program, name); };
    gl->glUniformMatrix4fv(uniform("u_projectionMatrix"), 1, GL_FALSE, projection.constData());
    gl->glUniformMatrix4fv(uniform("u_viewMatrix"), 1, GL_FALSE, view.constData());
    gl->glUniform1f(uniform("u_cameraAltitude"), float(camera.position().altitude()));
    const QVector3D sun = m_lighting.sunDirection;
    gl->glUniform3f(uniform("u_sunDirection"), sun.x(), sun.y(), sun.z());
    const QVector4D sea = SceneLighting::seaColourVector();
    gl->glUniform4f(uniform("u_seaColour"), sea.x(), sea.y(), sea.z(), sea.w());
    gl->glUniform1f(uniform("u_elapsedTime"), m_elapsed);
    const GLint modelLocation = uniform("u_modelMatrix");
    const GLint tangentLocation = uniform("u_tangentMatrix");

    const QMatrix4x4& r = m_plane.localToEarth();
    const QMatrix4x4 toLocal = r.transposed();
    const app::Vec3 eye = camera.xyz();
    f->glBindVertexArray(m_vao);
    for (const app::Vec3& origin : m_plane.tileOrigins()) {
        const QVector3D d(float(origin.x - eye.x), float(origin.y - eye.y), float(origin.z - eye.z));
        QMatrix4x4 model;
        model.translate(d);
        model = model * r;
        const QVector3D centre = (view * model).map(QVector3D(kTileCentre, 0.0f, kTileCentre));
        if (!tileVisible(centre, projection))
            continue;
        const QVector3D local = toLocal.map(d);
        // Its every fragment would be discarded, at the cost of the whole tile's triangles.
        if (tileBeyondFog(local))
            continue;
        TileCellRuns* runs = &m_allCells;
        if (m_cellCulling) {
            // The camera in the tile's frame is minus the corner's offset.
            // A metre to spare for the rounding of the fragments' distances.
            m_runs.select(projection * view * model, -local, kFogFar + 1.0f);
            runs = &m_runs;
        } else {
            m_allCells.selectAll();
        }
        if (runs->empty())
            continue;
        QMatrix4x4 tangent;
        tangent.translate(local);
        gl->glUniformMatrix4fv(modelLocation, 1, GL_FALSE, model.constData());
        gl->glUniformMatrix4fv(tangentLocation, 1, GL_FALSE, tangent.constData());
        runs->draw(gl, m_multiDraw);
        m_indicesDrawn += runs->indexCount();
        ++m_tilesDrawn;
    }
    f->glBindVertexArray(0);
    for (std::size_t i = 0; i < m_normalMaps.size(); ++i) {
        gl->glActiveTexture(GLenum(GL_TEXTURE0 + i));
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    gl->glActiveTexture(GL_TEXTURE0 + kSkyUnit);
    gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glUseProgram(0);
}

void Ocean::cleanup(GLContext& gl)
{
    if (!m_vao || !gl.isValid())
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
    gl->glDeleteBuffers(1, &m_vbo);
    gl->glDeleteBuffers(1, &m_ibo);
    f->glDeleteVertexArrays(1, &m_vao);
    if (m_program)
        gl->glDeleteProgram(m_program);
    for (GLuint texture : m_normalMaps)
        gl->glDeleteTextures(1, &texture);
    m_normalMaps.clear();
    m_vao = m_vbo = m_ibo = m_program = 0;
}

} // namespace opengl
