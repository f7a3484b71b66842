/*
 * Renders transparent geometry through per-pixel linked lists kept in GL textures and buffers.
 * Setup allocates the storage once at the largest viewport size, and a failed step frees it again
 * and leaves the feature off. In a frame, begin() redirects drawing to the off-screen solids
 * target, empties the lists and binds them to image units 0 to 2 together with an atomic counter;
 * end() returns to the context's default framebuffer and draws one quad that reads them. The two
 * calls share the stored viewport and its clamped flag, so they must come in pairs with the same
 * context current.
 */
#include "opengl/transparency/OrderIndependentTransparencies.h"

#include "opengl/format/OpenGLFormat.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "logger/Log.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_4_2_Core>

#include <vector>

namespace opengl {

namespace {

// One 32-bit list head per pixel: 1920 x 1080 x 4 = 8,294,400 bytes. The cast comes first so that
// the whole product is computed in the pointer-sized type.
constexpr GLsizeiptr kHeadClearBytes = GLsizeiptr(kTransparencyMaxWidth) * kTransparencyMaxHeight * 4;
// Two 32-bit values per node, matching the GL_RG32UI view of the buffer: 16,588,800 nodes x 8 =
// 132,710,400 bytes.
constexpr GLsizeiptr kNextIndexBytes = GLsizeiptr(kTransparencyFragments) * 8;
// One GL_RGBA8 texel per node: 66,355,200 bytes.
constexpr GLsizeiptr kFragmentBytes = GLsizeiptr(kTransparencyFragments) * 4;

// Null without a context, or when the context cannot provide the 4.2 core functions; callers must
// test the result.
QOpenGLFunctions_4_2_Core* functions42(GLContext& gl)
{
    return gl.m_context ? gl.m_context->versionFunctions<QOpenGLFunctions_4_2_Core>() : nullptr;
}

// GL keeps an error until it is read, so one left by earlier code would otherwise be blamed on the
// first step of createBuffers().
void drainErrors(QOpenGLFunctions_4_2_Core* f)
{
    while (f->glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

// The blit program is fetched even when the buffers could not be made. If the program is missing,
// buffers that were made have no use and are freed again.
void OrderIndependentTransparencies::initialiseGL(GLContext& gl)
{
    if (!OpenGLFormat::orderIndependentTransparencyAvailable())
        return;
    m_orderIndependentTransparencySupported = createBuffers(gl);
    if (!m_orderIndependentTransparencySupported)
        cleanup(gl);
    m_shaderTransparenciesBlit = ShaderMgr::getProgram(QStringLiteral("transparencies_blit"), gl);
    if (m_shaderTransparenciesBlit == 0) {
        if (m_orderIndependentTransparencySupported)
            cleanup(gl);
        m_orderIndependentTransparencySupported = false;
        return;
    }
    gl->glUseProgram(m_shaderTransparenciesBlit);
    m_positionAttribute = gl->glGetAttribLocation(m_shaderTransparenciesBlit, "position");
    m_uvAttribute = gl->glGetAttribLocation(m_shaderTransparenciesBlit, "uv");
    m_framebufferTexUniform = gl->glGetUniformLocation(m_shaderTransparenciesBlit, "framebufferTex");
    m_depthTexUniform = gl->glGetUniformLocation(m_shaderTransparenciesBlit, "depthTex");
    m_fragCoordScaleUniform = gl->glGetUniformLocation(m_shaderTransparenciesBlit, "fragCoordScale");
    gl->glUseProgram(0);
}

// Stops at the first step that fails and returns false with the names made so far still in the
// members; initialiseGL() then hands them to cleanup(). GL calls return no status, so each group
// of calls is followed by a look at the error flag.
bool OrderIndependentTransparencies::createBuffers(GLContext& gl)
{
    QOpenGLFunctions_4_2_Core* f = functions42(gl);
    if (!f)
        return false;
    drainErrors(f);
    auto failed = [f](const char* step) {
        const GLenum error = f->glGetError();
        if (error != GL_NO_ERROR) {
            SYS_LOG(debug) << "Transparency buffers not created (" << step << "): 0x" << std::hex << error;
        }
        return error != GL_NO_ERROR;
    };

    f->glGenFramebuffers(1, &m_solidsFbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, m_solidsFbo);
    f->glGenTextures(1, &m_solidsFramebufferTex);
    f->glBindTexture(GL_TEXTURE_2D, m_solidsFramebufferTex);
    // Sized for the maximum, so a resized view needs no new storage; end() samples just the lower
    // left part that the viewport covered.
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kTransparencyMaxWidth, kTransparencyMaxHeight, 0, GL_RGB,
                    GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mipmaps, and GL's default minifying filter would make it incomplete.
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_solidsFramebufferTex, 0);
    f->glGenTextures(1, &m_solidsDepthTex);
    f->glBindTexture(GL_TEXTURE_2D, m_solidsDepthTex);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, kTransparencyMaxWidth, kTransparencyMaxHeight, 0,
                    GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The shader is to read plain depth values, not the result of a comparison.
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_solidsDepthTex, 0);
    // Asked while m_solidsFbo is still bound, since the status is that of the bound framebuffer.
    const bool complete = f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The default framebuffer need not be 0: a QOpenGLWidget draws into a framebuffer object of
    // its own.
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl.m_context->defaultFramebufferObject());
    f->glBindTexture(GL_TEXTURE_2D, 0);
    if (failed("solids") || !complete)
        return false;

    f->glActiveTexture(GL_TEXTURE0);
    f->glGenTextures(1, &m_headIndexTex);
    f->glBindTexture(GL_TEXTURE_2D, m_headIndexTex);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, kTransparencyMaxWidth, kTransparencyMaxHeight, 0, GL_RED_INTEGER,
                    GL_UNSIGNED_INT, nullptr);
    // Integer textures cannot be filtered linearly; with GL_LINEAR this one would be incomplete.
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    if (failed("head index"))
        return false;

    // Zeros kept on the GL side, from which begin() resets the heads without sending 8 MB from
    // client memory every frame. glBufferData copies them, so the vector may go when the function
    // returns.
    const std::vector<GLubyte> zeros(static_cast<std::size_t>(kHeadClearBytes), 0);
    f->glGenBuffers(1, &m_headIndexBuffer);
    f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, m_headIndexBuffer);
    f->glBufferData(GL_PIXEL_UNPACK_BUFFER, kHeadClearBytes, zeros.data(), GL_STATIC_DRAW);
    // While an unpack buffer is bound, the data pointer of a texture upload is taken as an offset
    // into it, so it must not stay bound.
    f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (failed("head clear"))
        return false;

    f->glGenBuffers(1, &m_nextIndexBuffer);
    f->glBindBuffer(GL_TEXTURE_BUFFER, m_nextIndexBuffer);
    f->glBufferData(GL_TEXTURE_BUFFER, kNextIndexBytes, nullptr, GL_DYNAMIC_COPY);
    if (failed("links"))
        return false;
    f->glGenTextures(1, &m_nextIndexTex);
    f->glBindTexture(GL_TEXTURE_BUFFER, m_nextIndexTex);
    // The texture owns no storage: it is a view of the buffer, in texels of 8 bytes, so the format
    // and kNextIndexBytes have to change together.
    f->glTexBuffer(GL_TEXTURE_BUFFER, GL_RG32UI, m_nextIndexBuffer);

    f->glGenBuffers(1, &m_fragmentDataBuffer);
    f->glBindBuffer(GL_TEXTURE_BUFFER, m_fragmentDataBuffer);
    f->glBufferData(GL_TEXTURE_BUFFER, kFragmentBytes, nullptr, GL_DYNAMIC_COPY);
    if (failed("fragments"))
        return false;
    f->glGenTextures(1, &m_fragmentDataTex);
    f->glBindTexture(GL_TEXTURE_BUFFER, m_fragmentDataTex);
    f->glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA8, m_fragmentDataBuffer);
    f->glBindTexture(GL_TEXTURE_BUFFER, 0);
    f->glBindBuffer(GL_TEXTURE_BUFFER, 0);

    // Reserves a name only; begin() gives the counter its storage.
    f->glGenBuffers(1, &m_atomicsBuffer);
    return !failed("counter");
}

// Leaves the solids target bound and cleared, with depth testing and depth writes on, ready for
// the solids. Does nothing where the feature is unsupported.
void OrderIndependentTransparencies::begin(GLContext& gl)
{
    QOpenGLFunctions_4_2_Core* f = functions42(gl);
    if (!m_orderIndependentTransparencySupported || !f)
        return;
    // Kept for end(). A 2560 x 1440 viewport is drawn here as 1920 x 1080; one of 800 x 600 stays
    // as it is.
    f->glGetIntegerv(GL_VIEWPORT, m_storedViewport);
    const TransparencyViewport used = clampTransparencyViewport(m_storedViewport[2], m_storedViewport[3]);
    m_viewportSet = used.clamped;
    if (used.clamped)
        f->glViewport(m_storedViewport[0], m_storedViewport[1], used.width, used.height);

    f->glBindFramebuffer(GL_FRAMEBUFFER, m_solidsFbo);
    f->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    f->glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask: with writes left off, the last frame's depths would survive
    // the clear.
    f->glDepthMask(GL_TRUE);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, m_headIndexBuffer);
    f->glBindTexture(GL_TEXTURE_2D, m_headIndexTex);
    // With the unpack buffer bound, nullptr means offset 0 in the zeros. Just the part in use is
    // reset, which never needs more than kHeadClearBytes.
    f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, used.width, used.height, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);

    // The units and formats are a contract with the shaders that append to the lists and with the
    // blit that reads them.
    f->glBindImageTexture(0, m_headIndexTex, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI);
    f->glBindImageTexture(1, m_nextIndexTex, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RG32UI);
    f->glBindImageTexture(2, m_fragmentDataTex, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA8);

    const GLuint first = 1;   // 0 ends a list
    f->glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, m_atomicsBuffer);
    f->glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 0, m_atomicsBuffer);
    // Restarting the counter each frame reuses the nodes from the start, so nothing in the two
    // node buffers needs clearing.
    f->glBufferData(GL_ATOMIC_COUNTER_BUFFER, sizeof(first), &first, GL_DYNAMIC_COPY);
}

// Draws the result over the whole view at its full size. Leaves the viewport as begin() found it,
// blending off and texture unit 0 active.
void OrderIndependentTransparencies::end(GLContext& gl)
{
    QOpenGLFunctions_4_2_Core* f = functions42(gl);
    if (!m_orderIndependentTransparencySupported || !f)
        return;
    f->glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
    f->glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 0, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl.m_context->defaultFramebufferObject());

    // Read before the viewport is restored: this is still the size the lists were filled at, 1920
    // x 1080 for a 2560 x 1440 view.
    GLint viewport[4] = {0, 0, 0, 0};
    f->glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2];
    const int h = viewport[3];
    if (m_viewportSet)
        f->glViewport(m_storedViewport[0], m_storedViewport[1], m_storedViewport[2], m_storedViewport[3]);
    // Image writes are not ordered with later reads by themselves; without the barrier the blit
    // could walk lists whose last nodes have not arrived.
    f->glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);

    f->glDisable(GL_BLEND);
    f->glUseProgram(m_shaderTransparenciesBlit);
    // The quad covers the full viewport while the lists hold the clamped one. For 2560 x 1440 the
    // scale is 0.75, so pixel column 2000 reads list column 1500.
    const QVector2D scale = fragCoordScale({w, h, m_viewportSet}, m_storedViewport[2], m_storedViewport[3]);
    f->glUniform2f(m_fragCoordScaleUniform, scale.x(), scale.y());
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, m_solidsFramebufferTex);
    f->glUniform1i(m_framebufferTexUniform, 0);
    f->glActiveTexture(GL_TEXTURE1);
    f->glBindTexture(GL_TEXTURE_2D, m_solidsDepthTex);
    f->glUniform1i(m_depthTexUniform, 1);

    // The quad has to reach every pixel whatever depth the view's framebuffer holds.
    f->glDisable(GL_DEPTH_TEST);
    // Share of the maximum-size textures in use: 800 x 600 gives u = 0.417 and v = 0.556, a
    // clamped 1920 x 1080 gives 1 and 1.
    const float u = static_cast<float>(w) / kTransparencyMaxWidth;
    const float v = static_cast<float>(h) / kTransparencyMaxHeight;
    const GLfloat quad[] = {-1, -1, 0, 0, 0, 1, -1, 0, u, 0, 1, 1, 0, u, v, -1, 1, 0, 0, v};
    // The corners, each x, y, z, u, v, are read from client memory; with a buffer bound, the
    // pointers would count as offsets into it.
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto position = static_cast<GLuint>(m_positionAttribute);
    const auto uv = static_cast<GLuint>(m_uvAttribute);
    f->glEnableVertexAttribArray(position);
    f->glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(GLfloat), quad);
    f->glEnableVertexAttribArray(uv);
    f->glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(GLfloat), quad + 3);
    f->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

    f->glUseProgram(0);
    f->glDisableVertexAttribArray(position);
    f->glDisableVertexAttribArray(uv);
    // Unit 1 is still active here, so it is released first and unit 0 after it.
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    // Texture 0 breaks the unit's binding, whatever format is named with it.
    f->glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI);
    f->glBindImageTexture(1, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RG32UI);
    f->glBindImageTexture(2, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA32F);
    f->glEnable(GL_DEPTH_TEST);
}

// Works on a partly built set as well, since names still 0 are skipped, and may be called twice.
// With an invalid context it returns with the names untouched.
void OrderIndependentTransparencies::cleanup(GLContext& gl)
{
    if (!gl.isValid())
        return;
    // Goes before its attachments: a texture attached to a framebuffer that is not bound keeps its
    // storage until it is detached.
    if (m_solidsFbo != 0)
        gl->glDeleteFramebuffers(1, &m_solidsFbo);
    for (GLuint* texture : {&m_solidsFramebufferTex, &m_solidsDepthTex, &m_headIndexTex, &m_nextIndexTex,
                            &m_fragmentDataTex})
        if (*texture != 0)
            gl->glDeleteTextures(1, texture);
    for (GLuint* buffer : {&m_headIndexBuffer, &m_nextIndexBuffer, &m_fragmentDataBuffer, &m_atomicsBuffer})
        if (*buffer != 0)
            gl->glDeleteBuffers(1, buffer);
    // Zeroed names keep a second call from deleting objects that GL may since have given the same
    // names, and the cleared flag turns begin() and end() into no-ops.
    m_solidsFbo = m_solidsFramebufferTex = m_solidsDepthTex = m_headIndexTex = m_nextIndexTex = 0;
    m_fragmentDataTex = m_headIndexBuffer = m_nextIndexBuffer = m_fragmentDataBuffer = m_atomicsBuffer = 0;
    m_orderIndependentTransparencySupported = false;
}

} // namespace opengl
