/*
 * Builds and draws three helper meshes that bend the Mesh scheme in different ways. Crosshair and
 * SurfaceGrid override createMesh and draw plain line vertices without indices, while Surface
 * keeps the indexed path and adds a texture. SurfaceGrid holds two vertex array objects, one for
 * the lines and one for the quad below them. GL objects are made in the constructors, and the draw
 * calls do nothing once cleanup has destroyed the vertex arrays they use.
 */
#include "opengl/scene/MarkerMeshes.h"
#include "resources/ResourceImages.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLFunctions>

namespace opengl {

// With w = h = 0.4 each arm runs from 0.2 to 0.067 from the centre, leaving a gap of 0.133.
// Consecutive vertices pair up as GL_LINES segments, so the order of the table matters.
std::vector<float> crosshairVertices(MeshAxis orientation, float w, float h, float o)
{
    // (a, b) pairs across the cross, at the offset along the orientation axis.
    const float ends[8][2] = {{0, h / 2},  {0, h / 6},  {0, -h / 6}, {0, -h / 2},
                              {w / 2, 0},  {w / 6, 0},  {-w / 6, 0}, {-w / 2, 0}};
    std::vector<float> out;
    for (const auto& e : ends) {
        const float across = e[0];
        const float up = e[1];
        switch (orientation) {
        case MeshAxis::Z:
            out.insert(out.end(), {across, up, o});
            break;
        case MeshAxis::X:
            out.insert(out.end(), {o, up, across});
            break;
        case MeshAxis::Y:
            out.insert(out.end(), {across, o, up});
            break;
        }
    }
    return out;
}

Crosshair::Crosshair(GLContext& gl, MeshAxis orientation, float width, float height, float offset, int red,
                     int green, int blue)
    : m_vertices(crosshairVertices(orientation, width, height, offset)), m_colour(red, green, blue)
{
    // Within this constructor the call resolves to Crosshair's createMesh, which reads m_vertices;
    // they are therefore filled in the initialiser list.
    createMesh(gl);
}

// Uploads bare positions, 12 bytes per vertex without normals. m_arrays and the index buffers stay
// empty because draw works with glDrawArrays.
void Crosshair::createMesh(GLContext& gl)
{
    if (m_VAO.isCreated())
        return;
    m_VAO.create();
    m_VAO.bind();
    gl->glGenBuffers(1, &m_VBO);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * 4), m_vertices.data(),
                     GL_STATIC_DRAW);
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl->glEnableVertexAttribArray(0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_VAO.release();
}

void Crosshair::draw(GLContext& gl, GLboolean drawLines)
{
    if (!drawLines || !m_VAO.isCreated())
        return;
    m_VAO.bind();
    gl->glLineWidth(3.0f);
    gl->glDrawArrays(GL_LINES, 0, 8);
    // Line width is state of the whole context, so it goes back to 1 for later line drawing.
    gl->glLineWidth(1.0f);
    m_VAO.release();
}

const char* const Surface::kTexturePath = ":/images/ogl_textures/compass-surface.png";

namespace {

// Registers the image resources before the path is used. It is a function so that this can happen
// inside Surface's initialiser list, where the texture is made before the constructor body runs.
const char* registeredTexturePath()
{
    resources::ensureImages();
    return Surface::kTexturePath;
}

} // namespace

Surface::Surface(GLContext& gl, float y) : m_texture(std::make_unique<Texture>(gl, registeredTexturePath()))
{
    MeshArrays a;
    a.extraComponents = 2;
    const QVector3D up(0, 1, 0);
    // Texture coordinates run from -0.2 to 1.2 over 6 units, so the image covers the middle 6 /
    // 1.4 = 4.3 units and the margin depends on the texture's wrap mode.
    a.addVertex({-3, y, -3}, up, {-0.2f, 1.2f});
    a.addVertex({3, y, -3}, up, {-0.2f, -0.2f});
    a.addVertex({3, y, 3}, up, {1.2f, -0.2f});
    a.addVertex({-3, y, 3}, up, {1.2f, 1.2f});
    // Counter-clockwise seen from above, in agreement with the upward normal.
    a.triangles = {0, 2, 1, 0, 3, 2};
    // Index pairs: the diagonal 0-2 first, then the four sides.
    a.lines = {0, 2, 2, 1, 1, 0, 0, 3, 3, 2};
    build(gl, std::move(a));
}

void Surface::draw(GLContext& gl, GLboolean drawLines)
{
    if (drawLines) {
        drawIndexed(gl, m_IBOlines, GL_LINES, m_arrays.lines.size());
        return;
    }
    m_texture->UseTexture(gl, 1);
    drawIndexed(gl, m_IBO, GL_TRIANGLES, m_arrays.triangles.size());
}

// The mesh buffers and the texture both need the context, so neither is touched when it is no
// longer valid.
void Surface::cleanup(GLContext& gl)
{
    if (!gl.isValid())
        return;
    Mesh::cleanup(gl);
    m_texture->cleanup(gl);
}

// The two centre lines are skipped in the loops and appended last, so one vertex range covers the
// grid and two short ones cover the axes. With 10 rows and 10 columns, 20 + 20 lines give 80
// vertices, the axes start at 80 and 82, and the total is 84.
GridLines buildGridLines(int rowCount, int columnCount, float s, float y)
{
    GridLines grid;
    const float xHalf = static_cast<float>(rowCount) * s;      // lines along X
    const float zHalf = static_cast<float>(columnCount) * s;   // lines along Z
    auto line = [&grid](float x0, float z0, float x1, float z1, float height) {
        grid.vertices.insert(grid.vertices.end(), {x0, height, z0, x1, height, z1});
    };
    for (int i = -rowCount; i <= rowCount; ++i)
        if (i != 0)
            line(-xHalf, static_cast<float>(i) * s, xHalf, static_cast<float>(i) * s, y);
    for (int j = -columnCount; j <= columnCount; ++j)
        if (j != 0)
            line(static_cast<float>(j) * s, -zHalf, static_cast<float>(j) * s, zHalf, y);
    // Counted in vertices of three floats, the unit glDrawArrays expects.
    grid.indexXaxis = static_cast<int>(grid.vertices.size() / 3);
    line(-xHalf, 0.0f, xHalf, 0.0f, y);
    // The grid lies flat, so the line called the Y axis here runs along world Z.
    grid.indexYaxis = static_cast<int>(grid.vertices.size() / 3);
    line(0.0f, -zHalf, 0.0f, zHalf, y);
    return grid;
}

SurfaceGrid::SurfaceGrid(GLContext& gl, int rowCount, int columnCount, float interspace, float verticalOffset)
    : m_grid(buildGridLines(rowCount, columnCount, interspace, verticalOffset)), m_verticalOffset(verticalOffset)
{
    const float x = static_cast<float>(columnCount) * interspace;
    const float z = static_cast<float>(rowCount) * interspace;
    const QVector3D up(0, 1, 0);
    m_arrays.addVertex({-x, verticalOffset, -z}, up, {});
    m_arrays.addVertex({-x, verticalOffset, z}, up, {});
    m_arrays.addVertex({x, verticalOffset, z}, up, {});
    m_arrays.addVertex({x, verticalOffset, -z}, up, {});
    m_arrays.triangles = {0, 1, 2, 0, 2, 3};
    createMesh(gl);
}

// Two independent uploads, each guarded by its own vertex array: the line positions, and the quad
// with 24 bytes per vertex and its normal at byte 12.
void SurfaceGrid::createMesh(GLContext& gl)
{
    if (!m_VAO.isCreated()) {
        m_VAO.create();
        m_VAO.bind();
        gl->glGenBuffers(1, &m_VBO);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_grid.vertices.size() * 4),
                         m_grid.vertices.data(), GL_STATIC_DRAW);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        gl->glEnableVertexAttribArray(0);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_VAO.release();
    }
    if (!m_surfaceVAO.isCreated()) {
        const std::vector<float> quad = m_arrays.interleaved();
        m_surfaceVAO.create();
        m_surfaceVAO.bind();
        gl->glGenBuffers(1, &m_surfaceIBO);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_surfaceIBO);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_arrays.triangles.size() * 4),
                         m_arrays.triangles.data(), GL_STATIC_DRAW);
        gl->glGenBuffers(1, &m_surfaceVBO);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_surfaceVBO);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad.size() * 4), quad.data(), GL_STATIC_DRAW);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
        gl->glEnableVertexAttribArray(1);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Released before the index buffer is unbound, because a bound vertex array would record
        // the unbinding.
        m_surfaceVAO.release();
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void SurfaceGrid::drawLineRange(GLContext& gl, int first, int count)
{
    if (!m_VAO.isCreated())
        return;
    m_VAO.bind();
    gl->glDrawArrays(GL_LINES, first, count);
    m_VAO.release();
}

void SurfaceGrid::draw(GLContext& gl, GLboolean drawAxis)
{
    if (drawAxis) {
        drawXaxis(gl);
        drawYaxis(gl);
        return;
    }
    // The last four vertices are the two axes, so a grid with its centre lines takes a second call
    // with drawAxis.
    drawLineRange(gl, 0, static_cast<int>(m_grid.vertices.size() / 3) - 4);
}

void SurfaceGrid::drawXaxis(GLContext& gl) { drawLineRange(gl, m_grid.indexXaxis, 2); }
void SurfaceGrid::drawYaxis(GLContext& gl) { drawLineRange(gl, m_grid.indexYaxis, 2); }

void SurfaceGrid::drawSurface(GLContext& gl)
{
    if (!m_surfaceVAO.isCreated())
        return;
    // The quad lies in the plane of the lines; pushing its depth back lets the lines win the depth
    // test.
    gl->glEnable(GL_POLYGON_OFFSET_FILL);
    gl->glPolygonOffset(1.0f, 1.0f);
    m_surfaceVAO.bind();
    // The unbinding below happens while the vertex array is bound and clears its index buffer, so
    // the buffer is bound again for each draw.
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_surfaceIBO);
    gl->glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_surfaceVAO.release();
    gl->glDisable(GL_POLYGON_OFFSET_FILL);
    gl->glPolygonOffset(0.0f, 0.0f);
}

// Stands in for Mesh::cleanup and does not call it, so the inherited buffer names are in the list
// as well. Names that are zero are skipped, which makes a repeated call harmless.
void SurfaceGrid::cleanup(GLContext& gl)
{
    if (!gl.isValid())
        return;
    for (GLuint* buffer : {&m_VBO, &m_IBO, &m_IBOlines, &m_surfaceIBO, &m_surfaceVBO}) {
        if (*buffer != 0)
            gl->glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
    if (m_VAO.isCreated())
        m_VAO.destroy();
    if (m_surfaceVAO.isCreated())
        m_surfaceVAO.destroy();
}

} // namespace opengl
