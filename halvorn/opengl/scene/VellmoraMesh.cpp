/*
 * Uploads one model's vertex and index arrays into a vertex array object and two buffers, and
 * draws it from there or straight from the CPU arrays. The constructor decides once whether the
 * model can be drawn, and the upload and dispatch both return early when it cannot. An upload that
 * runs out of graphics memory releases what it made, and the missing vertex array object is what
 * sends dispatch to the CPU path. Error flags are drained around the memory queries, so the checks
 * after each upload see that upload's own result.
 */
#include "opengl/scene/VellmoraMesh.h"

#include "opengl/render/GLContext.h"

#include "logger/Log.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <iomanip>

namespace opengl {

namespace {

constexpr GLenum kNvxTotalMemory = 0x9048;
constexpr GLenum kNvxCurrentMemory = 0x9049;
constexpr GLenum kAtiFreeMemory = 0x87FB;
constexpr int kStride = kElementsPerVertex * 4;

// GL can hold several error flags and hands out one per call, hence the loop.
void drainErrors(GLContext& gl)
{
    while (gl->glGetError() != GL_NO_ERROR) {
    }
}

// glGetString returns null on failure, and a std::string must not be built from null.
std::string text(GLContext& gl, GLenum name)
{
    const auto* value = reinterpret_cast<const char*>(gl->glGetString(name));
    return value ? value : "";
}

} // namespace

void reportOpenGLMemory(GLContext& gl)
{
    drainErrors(gl);
    // A query the driver does not know raises an error and writes nothing, so the starting 0
    // survives as "unknown".
    GLint total = 0;
    gl->glGetIntegerv(kNvxTotalMemory, &total);
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR) {
        SYS_LOG(debug) << "GPU_MEM_INFO_TOTAL_AVAILABLE_MEM_NVX failed, 0x" << std::hex << error;
    }
    if (total == 0) {
        // This query writes four integers, so the array needs room for four; the first is the one
        // logged.
        GLint ati[4] = {0, 0, 0, 0};
        gl->glGetIntegerv(kAtiFreeMemory, ati);
        total = ati[0];
    }
    GLint current = 0;
    gl->glGetIntegerv(kNvxCurrentMemory, &current);
    // Clears what the failed queries raised, so createMesh's next out-of-memory check does not
    // read a stale error.
    drainErrors(gl);
    SYS_LOG(debug) << text(gl, GL_VENDOR) << "," << text(gl, GL_RENDERER) << "," << text(gl, GL_VERSION);
    SYS_LOG(debug) << "Total OpenGL memory=" << total << ", currently available=" << current;
}

// m_model is declared before m_drawable, so the check reads the member already moved into place,
// not the emptied parameter. A null model counts as not drawable.
VellmoraMesh::VellmoraMesh(std::shared_ptr<const ModelArrays> model)
    : m_model(std::move(model)), m_drawable(m_model && m_model->isValid())
{
    if (!m_drawable) {
        SYS_LOG(warning) << "3-D model refused: an index beyond its vertices or a partial vertex or triangle";
    }
}

void VellmoraMesh::initialise(GLContext& gl)
{
    if (m_initialised)
        return;
    // Set before the upload because cleanup returns early while it is false, and the out-of-memory
    // branches of createMesh rely on cleanup to release the buffers.
    m_initialised = true;
    createMesh(gl);
}

void VellmoraMesh::createMesh(GLContext& gl)
{
    if (!m_drawable)
        return;
    m_indexCount = static_cast<int>(m_model->indices.size());
    if (m_VAO.isCreated())
        cleanup(gl);
    m_VAO.create();
    m_VAO.bind();
    drainErrors(gl);
    reportOpenGLMemory(gl);

    gl->glGenBuffers(1, &m_IBO);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IBO);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_model->indices.size() * 4),
                     m_model->indices.data(), GL_STATIC_DRAW);
    if (gl->glGetError() == GL_OUT_OF_MEMORY) {
        reportOpenGLMemory(gl);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_VAO.release();
        cleanup(gl);
        return;
    }
    gl->glGenBuffers(1, &m_VBO);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_model->vertices.size() * 4),
                     m_model->vertices.data(), GL_STATIC_DRAW);
    if (gl->glGetError() == GL_OUT_OF_MEMORY) {
        reportOpenGLMemory(gl);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_VAO.release();
        cleanup(gl);
        return;
    }
    // Three attributes of three floats each, at byte offsets 0, 12 and 24 within a vertex.
    for (GLuint location : {0u, 1u, 2u}) {
        gl->glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<const void*>(static_cast<quintptr>(location * 12)));
        gl->glEnableVertexAttribArray(location);
    }
    // Released before the buffers are unbound: the element binding belongs to the bound vertex
    // array object, and the disabling below would otherwise switch off its attributes.
    m_VAO.release();
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (GLuint location : {0u, 1u, 2u})
        gl->glDisableVertexAttribArray(location);
}

// Leaves m_initialised set, so a later initialise uploads nothing and dispatch goes on from the
// CPU arrays. Without a valid context the ids are kept, so a later call can still delete them.
void VellmoraMesh::cleanup(GLContext& gl)
{
    if (!m_initialised || !gl.isValid())
        return;
    if (m_VAO.isCreated())
        m_VAO.destroy();
    for (GLuint* buffer : {&m_IBO, &m_VBO}) {
        if (*buffer != 0)
            gl->glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
}

void VellmoraMesh::dispatch(GLContext& gl)
{
    if (!m_drawable)
        return;
    if (m_VAO.isCreated()) {
        m_VAO.bind();
        // Bound anew for every draw, because the unbinding below happens while the vertex array
        // object is bound and so clears its element binding.
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IBO);
        gl->glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_VAO.release();
        return;
    }
    // From the CPU arrays; the indices were checked against them.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // With no buffer bound, GL takes the pointer arguments as CPU addresses instead of byte
    // offsets. Attribute 2 starts 6 floats in, the same place as byte 24 in the upload.
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (GLuint location : {0u, 1u, 2u}) {
        gl->glEnableVertexAttribArray(location);
        gl->glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, kStride, m_model->vertices.data() + location * 3);
    }
    gl->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_model->indices.size()), GL_UNSIGNED_INT,
                       m_model->indices.data());
    for (GLuint location : {0u, 1u, 2u})
        gl->glDisableVertexAttribArray(location);
}

// Drawing through the Mesh interface does nothing; the model appears through dispatch.
void VellmoraMesh::draw(GLContext&, GLboolean) {}

} // namespace opengl
