/*
 * Moves a MeshArrays to the GPU and draws it by index. build stores the arrays and calls
 * createMesh, which asks the virtual vertexData and vertexFormat for the bytes and their layout,
 * so a subclass can change the layout without repeating the upload. One vertex array serves two
 * index buffers, triangles and lines, and drawIndexed binds the one it is given. cleanup releases
 * the GL objects but leaves the CPU arrays in place.
 */
#include "opengl/scene/Mesh.h"

#include "opengl/render/GLContext.h"

#include "logger/Log.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace opengl {

namespace {

// Leaves the new buffer bound; createMesh unbinds it.
void uploadIndices(GLContext& gl, GLuint& buffer, const std::vector<std::uint32_t>& indices)
{
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
}

} // namespace

Mesh::Mesh(QObject* parent) : QObject(parent) {}
Mesh::~Mesh() = default;

std::vector<float> Mesh::vertexData() const { return m_arrays.interleaved(); }

std::vector<Mesh::Attribute> Mesh::vertexFormat() const
{
    // Has to match MeshArrays::interleaved: with 4 extra floats the stride is 40 bytes and the
    // extras begin at byte 24.
    const int stride = (6 + m_arrays.extraComponents) * 4;
    std::vector<Attribute> format = {{0, 3, 0, stride}, {1, 3, 12, stride}};
    if (m_arrays.extraComponents > 0)
        format.push_back({2, m_arrays.extraComponents, 24, stride});
    return format;
}

// Belongs in the constructor of the class that overrides the virtual methods, or later; from a
// base constructor the base versions would run.
void Mesh::build(GLContext& gl, MeshArrays arrays)
{
    m_arrays = std::move(arrays);
    createMesh(gl);
}

void Mesh::createMesh(GLContext& gl)
{
    // A live mesh is not uploaded again, so cleanup has to come first if new arrays are to reach
    // the buffers.
    if (m_VAO.isCreated())
        return;
    // Checked before any GL object exists, so a refused mesh has no vertex array and drawIndexed
    // returns early, although m_arrays keeps the data.
    if (!m_arrays.indicesInRange()) {
        SYS_LOG(warning) << "Mesh refused: an index lies beyond its " << m_arrays.vertexCount() << " vertices";
        return;
    }
    m_VAO.create();
    m_VAO.bind();
    uploadIndices(gl, m_IBO, m_arrays.triangles);
    const std::vector<float> data = vertexData();
    gl->glGenBuffers(1, &m_VBO);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
    for (const Attribute& a : vertexFormat()) {
        // Records the buffer now bound to GL_ARRAY_BUFFER, which is why the unbinding comes after
        // this loop.
        gl->glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, a.strideBytes,
                                  reinterpret_cast<const void*>(static_cast<quintptr>(a.offsetBytes)));
        gl->glEnableVertexAttribArray(a.location);
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    uploadIndices(gl, m_IBOlines, m_arrays.lines);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_VAO.release();
}

void Mesh::drawIndexed(GLContext& gl, GLuint indexBuffer, GLenum mode, std::size_t count)
{
    if (!m_VAO.isCreated())
        return;
    m_VAO.bind();
    // The vertex array holds no index buffer between draws, so the wanted one is bound here each
    // time.
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    gl->glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_VAO.release();
}

void Mesh::draw(GLContext& gl, GLboolean drawLines)
{
    // This only shifts the faces; the lines themselves take a separate call to draw_wireframe.
    if (drawLines) {
        gl->glEnable(GL_POLYGON_OFFSET_FILL);
        gl->glPolygonOffset(1.0f, 1.0f);
    }
    drawIndexed(gl, m_IBO, GL_TRIANGLES, m_arrays.triangles.size());
    if (drawLines) {
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
        gl->glPolygonOffset(0.0f, 0.0f);
    }
}

void Mesh::draw_wireframe(GLContext& gl) { drawIndexed(gl, m_IBOlines, GL_LINES, m_arrays.lines.size()); }

void Mesh::cleanup(GLContext& gl)
{
    if (!gl.isValid())
        return;
    for (GLuint* buffer : {&m_IBO, &m_VBO, &m_IBOlines}) {
        if (*buffer != 0)
            gl->glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
    if (m_VAO.isCreated())
        m_VAO.destroy();
}

} // namespace opengl
