/*
 * Draws the sonar's points in three ways: raw GL points, lit voxel cubes with an optional shadow
 * map, and sprites, either depth-tested or with weighted transparency. Initialise builds the
 * programs and fixed buffers, the draw methods use them each frame, and cleanup deletes them, all
 * with the context current. Positions are made relative to the frame's view origin before they
 * become floats. The passes share GL state, so each sets what it needs and resets much of it at
 * its end.
 */
#include "devices/sonar3d/render/PointDisplayPasses.h"

#include "devices/sonar3d/render/CubeMesh.h"
#include "devices/sonar3d/render/GLTextureImage.h"
#include "devices/sonar3d/render/LocalFrame.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "application/geodesy/Geodesy.h"
#include "logger/Log.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <algorithm>
#include <cmath>

namespace sonar3d {

namespace {

// Desktop OpenGL ignores the point size a vertex shader writes unless this is enabled; OpenGL ES
// headers have no name for it.
constexpr GLenum kProgramPointSize = 0x8642; // GL_PROGRAM_POINT_SIZE (desktop)

// Returns 0 when a requested shader does not load, and the draw methods test for 0 before they use
// a program. Without a geometry path, g stays 0 and does not count as a failure.
GLuint linkProgram(opengl::GLContext& gl, const char* vertex, const char* fragment, const char* geometry = nullptr)
{
    auto* f = gl.m_context->extraFunctions();
    const GLuint v = opengl::ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, QString::fromLatin1(vertex));
    const GLuint fr = opengl::ShaderMgr::loadShader(gl, GL_FRAGMENT_SHADER, QString::fromLatin1(fragment));
    const GLuint g = geometry ? opengl::ShaderMgr::loadShader(gl, 0x8DD9 /* GL_GEOMETRY_SHADER */,
                                                              QString::fromLatin1(geometry))
                              : 0;
    GLuint program = 0;
    if (v && fr && (!geometry || g))
        program = opengl::ShaderMgr::linkShader(gl, v, fr, g);
    // The shaders are deleted on success and on failure alike. GL keeps a shader that is still
    // attached until its program lets go of it.
    for (GLuint s : {v, fr, g})
        if (s)
            f->glDeleteShader(s);
    return program;
}

// Gives -1 for a name the linked program does not use. The glUniform calls ignore -1 silently, so
// a misspelt name shows up only as a wrong picture.
GLint at(QOpenGLExtraFunctions& f, GLuint program, const char* name)
{
    return f.glGetUniformLocation(program, name);
}

// Writes to the program in use, so `program` must already be current. Qt stores matrices by
// column, as GL expects, hence no transposing.
void setMatrix(QOpenGLExtraFunctions& f, GLuint program, const char* name, const QMatrix4x4& m)
{
    f.glUniformMatrix4fv(at(f, program, name), 1, GL_FALSE, m.constData());
}

// Narrows to float, so callers subtract the view origin first. At an earth-centred coordinate of
// 6,371,000 m, neighbouring floats lie 0.5 m apart, which would make points jump.
QVector3D toVector(const app::Vec3& v)
{
    return QVector3D(float(v.x), float(v.y), float(v.z));
}

QMatrix4x4 translation(const app::Vec3& offset)
{
    QMatrix4x4 m;
    m.translate(toVector(offset));
    return m;
}

// Allocates storage without contents, so a pass must clear or fill it before reading. The texture
// stays bound on return, and callers unbind it when they have finished.
GLuint makeTexture(QOpenGLExtraFunctions& f, GLint internal, int w, int h, GLenum format, GLenum type)
{
    GLuint t = 0;
    f.glGenTextures(1, &t);
    f.glBindTexture(GL_TEXTURE_2D, t);
    f.glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    // Only level 0 exists. GL's default minifying filter wants mipmaps and would leave the texture
    // incomplete.
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// For depth that is tested but not sampled; where a second framebuffer shares the depth, a texture
// is used instead.
GLuint makeDepthRenderbuffer(QOpenGLExtraFunctions& f, int w, int h)
{
    GLuint rb = 0;
    f.glGenRenderbuffers(1, &rb);
    f.glBindRenderbuffer(GL_RENDERBUFFER, rb);
    f.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, w, h);
    f.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return rb;
}

// This and the next three helpers reset the name through the reference, so releasing twice, or
// before anything was created, does nothing.
void deleteTexture(QOpenGLExtraFunctions& f, unsigned& id)
{
    if (id)
        f.glDeleteTextures(1, &id);
    id = 0;
}

void deleteFramebuffer(QOpenGLExtraFunctions& f, unsigned& id)
{
    if (id)
        f.glDeleteFramebuffers(1, &id);
    id = 0;
}

void deleteRenderbuffer(QOpenGLExtraFunctions& f, unsigned& id)
{
    if (id)
        f.glDeleteRenderbuffers(1, &id);
    id = 0;
}

void deleteProgram(QOpenGLExtraFunctions& f, unsigned& id)
{
    if (id)
        f.glDeleteProgram(id);
    id = 0;
}

// Needs `program` in use, and leaves `unit` as the active texture unit, which later bind calls
// then act on.
void setPalette(QOpenGLExtraFunctions& f, GLuint program, GLuint palette, int unit)
{
    f.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    f.glBindTexture(GL_TEXTURE_2D, palette);
    f.glUniform1i(at(f, program, "u_paletteTexture"), unit);
}

} // namespace

// Keeps `quad` as a plain pointer that cleanup does not delete, so it must outlive its use in
// drawSprites. It may be null, in which case the transparent sprites are not copied to the frame.
void PointDisplayPasses::initialise(opengl::GLContext& gl, const TexturedQuad* quad)
{
    m_quad = quad;
    auto& f = *gl.m_context->extraFunctions();
    m_rawProgram = linkProgram(gl, ":/opengl/sonar3D/pointcloudsonar.vert", ":/opengl/sonar3D/pointcloudsonar.frag");

    // Sprites
    m_spriteTexture = loadMipmappedTexture(f, QStringLiteral(":/images/PointSprite.png"));
    m_spriteProgram = linkProgram(gl, ":/opengl/sonar3D/pointsprite.vert", ":/opengl/sonar3D/pointsprite.frag",
                                  ":/opengl/sonar3D/pointsprite.geom");
    m_spriteDepthProgram = linkProgram(gl, ":/opengl/sonar3D/pointsprite.vert",
                                       ":/opengl/sonar3D/pointspritedepth.frag", ":/opengl/sonar3D/pointsprite.geom");
    m_spriteWeightedProgram = linkProgram(gl, ":/opengl/sonar3D/pointsprite.vert",
                                          ":/opengl/sonar3D/pointspriteweighted.frag",
                                          ":/opengl/sonar3D/pointsprite.geom");
    m_compositeProgram = linkProgram(gl, ":/opengl/ocean/fullscreen.vert", ":/opengl/sonar3D/composite.frag");
    createSpriteTargets(f, QSize(kMaxSpriteTarget, kMaxSpriteTarget));
    // The corners of clip space in triangle-strip order, two floats each; the composite step
    // covers its whole target with them.
    const float strip[] = {-1, -1, -1, 1, 1, -1, 1, 1};
    f.glGenBuffers(1, &m_fullScreenBuffer);
    f.glBindBuffer(GL_ARRAY_BUFFER, m_fullScreenBuffer);
    f.glBufferData(GL_ARRAY_BUFFER, sizeof strip, strip, GL_STATIC_DRAW);

    // Cube and voxels
    const std::vector<float> cube = cubeVertices();
    f.glGenVertexArrays(1, &m_cubeArray);
    f.glGenBuffers(1, &m_cubeBuffer);
    f.glBindVertexArray(m_cubeArray);
    f.glBindBuffer(GL_ARRAY_BUFFER, m_cubeBuffer);
    f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    // Three vectors of three floats per vertex, at byte offsets 0, 12 and 24. Attribute 3 stays
    // free for the per-instance data that drawPlanes binds.
    for (GLuint a = 0; a < 3; ++a) {
        f.glEnableVertexAttribArray(a);
        f.glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, kCubeFloatsPerVertex * sizeof(float),
                                reinterpret_cast<const void*>(a * 3 * sizeof(float)));
    }
    f.glBindVertexArray(0);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_voxelProgram = linkProgram(gl, ":/opengl/sonar3D/scene_voxel_lit.vert", ":/opengl/sonar3D/scene_voxel_lit.frag");

    // Shadow map
    m_shadowProgram = linkProgram(gl, ":/opengl/sonar3D/shadowmap.vert", ":/opengl/sonar3D/shadowmap.frag");
    // The voxel pass samples this colour texture as its shadow map; the renderbuffer beside it
    // only serves the depth test while the map is drawn.
    m_shadowTexture = makeTexture(f, GL_RGBA16F, kShadowWidth, kShadowHeight, GL_RGBA, GL_HALF_FLOAT);
    m_shadowDepth = makeDepthRenderbuffer(f, kShadowWidth, kShadowHeight);
    f.glGenFramebuffers(1, &m_shadowFramebuffer);
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_shadowTexture, 0);
    f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_shadowDepth);
    f.glBindTexture(GL_TEXTURE_2D, 0);
}

// Builds the three sprite framebuffers at one size, after dropping the old ones: a depth pass kept
// in a colour texture, an opaque target, and a two-texture transparent target.
void PointDisplayPasses::createSpriteTargets(QOpenGLExtraFunctions& f, const QSize& size)
{
    releaseSpriteTargets(f);
    m_spriteSize = size;
    ++m_spriteBuilds;
    const int w = size.width(), h = size.height();
    GLint previous = 0;
    // Remembered and bound again at the end, because this can run in the middle of a frame, and
    // under Qt the framebuffer to draw into need not be 0.
    f.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

    m_depthColour = makeTexture(f, GL_RGBA16F, w, h, GL_RGBA, GL_FLOAT);
    m_depthRenderbuffer = makeDepthRenderbuffer(f, w, h);
    f.glGenFramebuffers(1, &m_depthFramebuffer);
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_depthFramebuffer);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_depthColour, 0);
    f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);

    m_opaqueColour = makeTexture(f, GL_RGBA16F, w, h, GL_RGBA, GL_HALF_FLOAT);
    // A texture rather than a renderbuffer, attached to both the opaque and the transparent
    // framebuffer, so that solid parts can hide transparent ones behind them.
    m_opaqueDepth = makeTexture(f, GL_DEPTH_COMPONENT32F, w, h, GL_DEPTH_COMPONENT, GL_FLOAT);
    f.glGenFramebuffers(1, &m_opaqueFramebuffer);
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_opaqueFramebuffer);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_opaqueColour, 0);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_opaqueDepth, 0);
    if (f.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        SYS_LOG(warning) << "ERROR::FRAMEBUFFER:: Opaque framebuffer is not complete!";

    m_accumulation = makeTexture(f, GL_RGBA16F, w, h, GL_RGBA, GL_FLOAT);
    // One 8-bit channel is enough, since the value starts at 1 and blending only scales it down
    // within 0..1.
    m_revealage = makeTexture(f, GL_R8, w, h, GL_RED, GL_FLOAT);
    f.glGenFramebuffers(1, &m_transparentFramebuffer);
    f.glBindFramebuffer(GL_FRAMEBUFFER, m_transparentFramebuffer);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_accumulation, 0);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, m_revealage, 0);
    f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_opaqueDepth, 0);
    // A new framebuffer writes to attachment 0 alone. The list belongs to the framebuffer, so
    // setting it once here lasts for its lifetime.
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    f.glDrawBuffers(2, buffers);
    if (f.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        SYS_LOG(warning) << "ERROR::FRAMEBUFFER:: Transparent framebuffer is not complete!";
    f.glBindTexture(GL_TEXTURE_2D, 0);
    f.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Framebuffers go before the textures attached to them. The size becomes invalid, so it matches no
// real viewport and the next drawSprites with a non-empty one builds the targets again.
void PointDisplayPasses::releaseSpriteTargets(QOpenGLExtraFunctions& f)
{
    deleteFramebuffer(f, m_depthFramebuffer);
    deleteFramebuffer(f, m_opaqueFramebuffer);
    deleteFramebuffer(f, m_transparentFramebuffer);
    deleteTexture(f, m_depthColour);
    deleteRenderbuffer(f, m_depthRenderbuffer);
    deleteTexture(f, m_opaqueColour);
    deleteTexture(f, m_opaqueDepth);
    deleteTexture(f, m_accumulation);
    deleteTexture(f, m_revealage);
    m_spriteSize = QSize();
}

// Covers just what this object created. Instance buffers belong to their planes and go through
// releasePlane; the clouds and chunks release their own objects. With the programs at 0, later
// draw calls return early.
void PointDisplayPasses::cleanup(QOpenGLExtraFunctions& f)
{
    for (unsigned* p : {&m_rawProgram, &m_voxelProgram, &m_shadowProgram, &m_spriteProgram, &m_spriteDepthProgram,
                        &m_spriteWeightedProgram, &m_compositeProgram})
        deleteProgram(f, *p);
    deleteTexture(f, m_spriteTexture);
    releaseSpriteTargets(f);
    deleteFramebuffer(f, m_shadowFramebuffer);
    deleteTexture(f, m_shadowTexture);
    deleteRenderbuffer(f, m_shadowDepth);
    if (m_cubeBuffer)
        f.glDeleteBuffers(1, &m_cubeBuffer);
    if (m_fullScreenBuffer)
        f.glDeleteBuffers(1, &m_fullScreenBuffer);
    if (m_cubeArray)
        f.glDeleteVertexArrays(1, &m_cubeArray);
    m_cubeBuffer = m_fullScreenBuffer = m_cubeArray = 0;
}

// Uploads nothing: a chunk whose ring has not been uploaded yet, or shows no points, is skipped
// inside GLPointRing::draw.
void PointDisplayPasses::drawRawPoints(QOpenGLExtraFunctions& f, const PassFrame& frame,
                                       const std::vector<std::shared_ptr<PointCloudChunk>>& chunks)
{
    if (!m_rawProgram)
        return;
    f.glEnable(kProgramPointSize);
    f.glUseProgram(m_rawProgram);
    setMatrix(f, m_rawProgram, "u_viewMatrix", frame.view);
    setMatrix(f, m_rawProgram, "u_projMatrix", frame.projection);
    f.glUniform1f(at(f, m_rawProgram, "u_dynamicMinimum"), 0.0f);
    f.glUniform1f(at(f, m_rawProgram, "u_dynamicMaximum"), 255.0f);
    f.glUniform1f(at(f, m_rawProgram, "u_gain"), 1.0f);
    setPalette(f, m_rawProgram, frame.paletteTexture, 0);
    f.glEnable(GL_BLEND);
    f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    f.glEnable(GL_DEPTH_TEST);
    for (const auto& chunk : chunks) {
        // Each chunk's points are relative to its own origin, so the model matrix only has to
        // shift that origin into the view's space.
        setMatrix(f, m_rawProgram, "u_modelMatrix", translation(chunk->origin - frame.viewOrigin));
        chunk->gpu.draw(f, chunk->ring);
    }
    f.glUseProgram(0);
    // Unbinds the palette, as setPalette left unit 0 active.
    f.glBindTexture(GL_TEXTURE_2D, 0);
    f.glDisable(kProgramPointSize);
    f.glDisable(GL_BLEND);
    f.glDepthMask(GL_TRUE);
}

void PointDisplayPasses::releasePlane(QOpenGLExtraFunctions& f, VoxelPlane& plane)
{
    if (plane.instanceBuffer)
        f.glDeleteBuffers(1, &plane.instanceBuffer);
    // With the name at 0, the next uploadInstances creates a buffer and fills it, even if the
    // plane has not changed.
    plane.instanceBuffer = 0;
}

// Sends a plane's voxels only when they changed. The whole buffer is specified anew, so the number
// of voxels may grow or shrink between uploads.
void PointDisplayPasses::uploadInstances(QOpenGLExtraFunctions& f, VoxelPlane& plane)
{
    if (!plane.instanceBuffer) {
        f.glGenBuffers(1, &plane.instanceBuffer);
        // A new buffer is empty, so an otherwise unchanged plane must be sent too.
        plane.dirty = true;
    }
    if (!plane.dirty)
        return;
    const std::vector<float> data = plane.instanceData();
    f.glBindBuffer(GL_ARRAY_BUFFER, plane.instanceBuffer);
    f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
    plane.dirty = false;
}

// Serves both voxel passes: with `lightView` the shader gets one combined model-view matrix,
// without it the model matrix alone. The caller must have the cube's vertex array bound, `program`
// in use, and attribute 3 enabled with divisor 1.
void PointDisplayPasses::drawPlanes(QOpenGLExtraFunctions& f, VoxelStore& store, unsigned program,
                                    const QMatrix4x4* lightView, const PassFrame& frame)
{
    for (const auto& entry : store.planes()) {
        VoxelPlane& plane = *entry.second;
        if (plane.voxelCount == 0)
            continue;
        uploadInstances(f, plane);
        const QMatrix4x4 model = translation(plane.origin.xyz() - frame.viewOrigin);
        if (lightView)
            setMatrix(f, program, "u_modelViewMatrix", *lightView * model);
        else
            setMatrix(f, program, "u_modelMatrix", model);
        // Bound even when nothing was uploaded, because glVertexAttribPointer takes the buffer
        // bound at that moment. Without it, an unchanged plane would read another plane's voxels.
        f.glBindBuffer(GL_ARRAY_BUFFER, plane.instanceBuffer);
        // Four floats, 16 bytes, per cube; divisor 1 advances them once per instance instead of
        // once per vertex.
        f.glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
        f.glDrawArraysInstanced(GL_TRIANGLES, 0, kCubeVertexCount, GLsizei(plane.voxelCount));
    }
}

// Draws the planes into the shadow map first, if shadows are on, and then into the frame with that
// map as input. Without a usable shadow program the voxels are still drawn, with u_shadowEnabled
// at 0.
void PointDisplayPasses::drawVoxels(QOpenGLExtraFunctions& f, const PassFrame& frame, VoxelStore& store)
{
    if (!m_voxelProgram || !m_cubeArray)
        return;
    const float cell = frame.settings.voxelSize;
    f.glEnable(GL_DEPTH_TEST);
    f.glEnable(GL_CULL_FACE);
    f.glCullFace(GL_FRONT);

    // The spotlight stands at the sonar and looks along its heading and pitch.
    const QVector3D P = toVector(frame.devicePosition - frame.viewOrigin);
    QMatrix4x4 turn;
    // Pitch acts first and heading second, since Qt multiplies on the right. North is -z and east
    // +x here: heading 90, pitch 0 turns (0, 0, -1) into (1, 0, 0), and a positive pitch points
    // down.
    turn.rotate(float(-frame.heading), 0.0f, 1.0f, 0.0f);
    turn.rotate(float(-frame.pitch), 1.0f, 0.0f, 0.0f);
    const QVector3D v = turn.mapVector(QVector3D(0.0f, 0.0f, -1.0f));
    QMatrix4x4 local;
    app::latLongFrameMatrix(frame.viewOriginLatLong, 0.0, local);
    const QVector3D D = local.mapVector(v).normalized();
    QMatrix4x4 lightView;
    lightView.lookAt(P, P - D, local.row(1).toVector3D());
    QMatrix4x4 lightProjection;
    lightProjection.perspective(80.0f, 1.0f, 0.5f, 2000.0f);

    f.glBindVertexArray(m_cubeArray);
    const bool shadows = frame.settings.enableShadows && m_shadowProgram && m_shadowFramebuffer;
    if (shadows) {
        f.glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
        f.glViewport(0, 0, kShadowWidth, kShadowHeight);
        f.glClearColor(0, 0, 0, 0);
        f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        f.glEnable(GL_DEPTH_TEST);
        f.glDepthMask(GL_TRUE);
        f.glDisable(GL_BLEND);
        f.glUseProgram(m_shadowProgram);
        setMatrix(f, m_shadowProgram, "u_projMatrix", lightProjection);
        f.glUniform1f(at(f, m_shadowProgram, "u_voxelSize"), cell);
        f.glEnableVertexAttribArray(3);
        f.glVertexAttribDivisor(3, 1);
        drawPlanes(f, store, m_shadowProgram, &lightView, frame);
        // The shadow map has its own size, so viewport and framebuffer must return to the frame's
        // before the visible pass.
        f.glViewport(frame.viewport.x(), frame.viewport.y(), frame.viewport.width(), frame.viewport.height());
        f.glBindFramebuffer(GL_FRAMEBUFFER, frame.frameBuffer);
    }

    f.glEnable(GL_BLEND);
    f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Set again although the shadow pass enables attribute 3 too, because that pass may have been
    // skipped.
    for (GLuint a = 0; a < 4; ++a)
        f.glEnableVertexAttribArray(a);
    f.glVertexAttribDivisor(3, 1);
    const GLuint p = m_voxelProgram;
    f.glUseProgram(p);
    setMatrix(f, p, "u_viewMatrix", frame.view);
    setMatrix(f, p, "u_projMatrix", frame.projection);
    f.glUniform1f(at(f, p, "u_nearPlaneGate"), 0.25f);
    f.glUniform1f(at(f, p, "u_fadeOutDist"), 0.5f);
    setPalette(f, p, frame.paletteTexture, 0);
    f.glUniform1f(at(f, p, "u_shadowEnabled"), shadows ? 1.0f : 0.0f);
    if (shadows) {
        f.glActiveTexture(GL_TEXTURE1);
        f.glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
        f.glUniform1i(at(f, p, "u_shadowMap"), 1);
        setMatrix(f, p, "u_shadowViewProjMatrix", lightProjection * lightView);
    }
    const QVector3D sun = QVector3D(0.25f, -1.0f, 0.7f).normalized();
    f.glUniform3f(at(f, p, "u_lightDir"), sun.x(), sun.y(), sun.z());
    f.glUniform4f(at(f, p, "u_lightCol"), 0.4f, 0.4f, 0.4f, 1.0f);
    f.glUniform4f(at(f, p, "u_ambientCol"), 0.2f, 0.2f, 0.2f, 1.0f);
    f.glUniform1f(at(f, p, "u_voxelSize"), cell);
    f.glUniform3f(at(f, p, "u_spotlightDir"), D.x(), D.y(), D.z());
    f.glUniform3f(at(f, p, "u_spotlightPos"), P.x(), P.y(), P.z());
    f.glUniform4f(at(f, p, "u_spotlightCol"), 0.9f, 0.9f, 0.9f, 1.0f);
    // Two vec4 values whose w tells whether a pick is present. One pick at (1, 2, 3) gives 1, 2,
    // 3, 1, 0, 0, 0, 0; picks beyond the second are ignored.
    float picks[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < std::min<std::size_t>(2, frame.pickPoints.size()); ++i) {
        picks[i * 4 + 0] = frame.pickPoints[i].x();
        picks[i * 4 + 1] = frame.pickPoints[i].y();
        picks[i * 4 + 2] = frame.pickPoints[i].z();
        picks[i * 4 + 3] = 1.0f;
    }
    f.glUniform4fv(at(f, p, "u_pickingLocation"), 2, picks);
    // The cone's angles go over as cosines, about 0.848 for 32 degrees and 0.766 for 40. The 40 is
    // half of the light projection's 80 degree field, so change them together.
    f.glUniform1f(at(f, p, "u_spotlightFallOff"), std::cos(32.0f * float(app::pi) / 180.0f));
    f.glUniform1f(at(f, p, "u_spotlightCutOff"), std::cos(40.0f * float(app::pi) / 180.0f));
    drawPlanes(f, store, p, nullptr, frame);

    // The divisor is stored in the vertex array, so it has to be reset while that array is still
    // bound.
    f.glVertexAttribDivisor(3, 0);
    f.glBindVertexArray(0);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    f.glUseProgram(0);
    f.glDisable(GL_BLEND);
    f.glActiveTexture(GL_TEXTURE1);
    f.glBindTexture(GL_TEXTURE_2D, 0);
    f.glActiveTexture(GL_TEXTURE0);
    f.glBindTexture(GL_TEXTURE_2D, 0);
    f.glCullFace(GL_BACK);
    f.glDisable(GL_CULL_FACE);
}

// Places each cloud by its `origin`, to which its points are relative; `centre` is used for
// sorting only. `program` must be in use.
void PointDisplayPasses::drawClouds(QOpenGLExtraFunctions& f, unsigned program, const PassFrame& frame,
                                    const std::vector<const SpriteCloud*>& order)
{
    for (const SpriteCloud* cloud : order) {
        setMatrix(f, program, "u_modelMatrix", translation(cloud->origin.xyz() - frame.viewOrigin));
        cloud->gpu.draw(f, cloud->ring);
    }
}

void PointDisplayPasses::drawSprites(QOpenGLExtraFunctions& f, const PassFrame& frame,
                                     const std::map<int, std::shared_ptr<SpriteCloud>>& clouds)
{
    // Farthest first; clouds at exactly the same depth share one entry.
    std::map<float, const SpriteCloud*> byDepth;
    for (const auto& entry : clouds) {
        const QVector3D c = toVector(entry.second->centre - frame.viewOrigin);
        // The view looks along -z, so farther clouds have smaller keys and the map's ascending
        // order starts with them: -50 comes before -10.
        byDepth[frame.view.map(c).z()] = entry.second.get();
    }
    std::vector<const SpriteCloud*> order;
    for (const auto& entry : byDepth)
        order.push_back(entry.second);

    const QSize wanted(std::min(frame.viewport.width(), kMaxSpriteTarget),
                       std::min(frame.viewport.height(), kMaxSpriteTarget));
    if (QSize(frame.viewport.width(), frame.viewport.height()) != m_spriteSize && !wanted.isEmpty())
        createSpriteTargets(f, wanted);
    // The shader gets half the sprite's size: a setting of 0.5 is passed as 0.25.
    const float half = frame.settings.pointSpriteSize / 2.0f;
    const QRect& vp = frame.viewport;
    // Must run before colourUniforms, which sets its values on the program made current here. The
    // texture units are fixed: 0 for the sprite, 1 for the palette, 2 for the depth texture.
    auto common = [&](GLuint p) {
        f.glUseProgram(p);
        setMatrix(f, p, "u_viewMatrix", frame.view);
        setMatrix(f, p, "u_projMatrix", frame.projection);
        f.glActiveTexture(GL_TEXTURE0);
        f.glBindTexture(GL_TEXTURE_2D, m_spriteTexture);
        f.glUniform1i(at(f, p, "u_spriteTexture"), 0);
        f.glUniform1f(at(f, p, "u_size2"), half);
    };
    auto colourUniforms = [&](GLuint p) {
        setPalette(f, p, frame.paletteTexture, 1);
        f.glUniform1f(at(f, p, "u_dynamicMinimum"), 0.0f);
        f.glUniform1f(at(f, p, "u_dynamicMaximum"), 255.0f);
        f.glUniform1f(at(f, p, "u_gain"), 1.0f);
        f.glUniform1f(at(f, p, "u_fadeOutDist"), 0.5f);
        f.glUniform1f(at(f, p, "u_nearPlaneGate"), 1.0f);
        f.glActiveTexture(GL_TEXTURE2);
        f.glBindTexture(GL_TEXTURE_2D, m_depthColour);
        f.glUniform1i(at(f, p, "u_depthTexture"), 2);
        // Both sizes are passed because the targets are capped at kMaxSpriteTarget and can be
        // smaller than the viewport.
        f.glUniform2f(at(f, p, "u_depthTextureSize"), float(m_spriteSize.width()), float(m_spriteSize.height()));
        f.glUniform2f(at(f, p, "u_viewSize"), float(vp.width()), float(vp.height()));
    };

    // Without transparency there are two passes over the same clouds: the first writes the depth
    // texture, the second draws into the frame while reading it on unit 2. The framebuffer switch
    // between them keeps the texture from being read and written at once.
    if (!frame.settings.pointSpriteTransparencies) {
        if (!m_spriteDepthProgram || !m_spriteProgram)
            return;
        f.glEnable(GL_DEPTH_TEST);
        f.glEnable(GL_BLEND);
        f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        f.glBindFramebuffer(GL_FRAMEBUFFER, m_depthFramebuffer);
        common(m_spriteDepthProgram);
        f.glUniform1f(at(f, m_spriteDepthProgram, "u_fadeOutDist"), 0.25f);
        f.glUniform1f(at(f, m_spriteDepthProgram, "u_nearPlaneGate"), 0.5f);
        f.glViewport(0, 0, m_spriteSize.width(), m_spriteSize.height());
        f.glClearColor(0, 0, 0, 0);
        f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawClouds(f, m_spriteDepthProgram, frame, order);

        f.glBindFramebuffer(GL_FRAMEBUFFER, frame.frameBuffer);
        f.glViewport(vp.x(), vp.y(), vp.width(), vp.height());
        common(m_spriteProgram);
        colourUniforms(m_spriteProgram);
        drawClouds(f, m_spriteProgram, frame, order);
    } else {
        if (!m_spriteWeightedProgram || !m_compositeProgram)
            return;
        common(m_spriteWeightedProgram);
        colourUniforms(m_spriteWeightedProgram);
        f.glViewport(0, 0, m_spriteSize.width(), m_spriteSize.height());
        f.glBindFramebuffer(GL_FRAMEBUFFER, m_opaqueFramebuffer);
        f.glEnable(GL_DEPTH_TEST);
        f.glDepthFunc(GL_LESS);
        f.glDepthMask(GL_TRUE);
        f.glDisable(GL_BLEND);
        f.glClearColor(0, 0, 0, 0);
        f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The same program serves both transparency passes, and this switch selects which: 1 for
        // the solid pass, 0 for the transparent one.
        f.glUniform1f(at(f, m_spriteWeightedProgram, "u_writeSolids"), 1.0f);
        drawClouds(f, m_spriteWeightedProgram, frame, order);

        f.glBindFramebuffer(GL_FRAMEBUFFER, m_transparentFramebuffer);
        // Transparent sprites are tested against the solid pass's depth but must not write it, or
        // they would hide each other and drop out of the sums.
        f.glDepthMask(GL_FALSE);
        f.glEnable(GL_BLEND);
        // Attachment 0 adds up everything drawn. Attachment 1 is multiplied by one minus the
        // incoming value: two fragments writing 0.5 leave 1 x 0.5 x 0.5 = 0.25. Neither result
        // depends on drawing order.
        f.glBlendFunci(0, GL_ONE, GL_ONE);
        f.glBlendFunci(1, GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
        f.glBlendEquation(GL_FUNC_ADD);
        const float zero[] = {0, 0, 0, 0};
        const float one[] = {1, 1, 1, 1};
        // Cleared one by one because the start values differ: 0 for the sum, 1 for the product.
        // The depth is left alone, as it holds the solid pass.
        f.glClearBufferfv(GL_COLOR, 0, zero);
        f.glClearBufferfv(GL_COLOR, 1, one);
        f.glUniform1f(at(f, m_spriteWeightedProgram, "u_writeSolids"), 0.0f);
        drawClouds(f, m_spriteWeightedProgram, frame, order);

        f.glBindFramebuffer(GL_FRAMEBUFFER, m_opaqueFramebuffer);
        // The full-screen strip has to cover every pixel whatever depth the solids left there. The
        // plain glBlendFunc that follows also replaces both per-attachment blend modes.
        f.glDepthFunc(GL_ALWAYS);
        f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        f.glUseProgram(m_compositeProgram);
        f.glActiveTexture(GL_TEXTURE0);
        // These two can be read now because the opaque framebuffer, which does not contain them,
        // is the one being drawn into.
        f.glBindTexture(GL_TEXTURE_2D, m_accumulation);
        f.glActiveTexture(GL_TEXTURE1);
        f.glBindTexture(GL_TEXTURE_2D, m_revealage);
        f.glBindBuffer(GL_ARRAY_BUFFER, m_fullScreenBuffer);
        f.glEnableVertexAttribArray(0);
        f.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        f.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        f.glDisableVertexAttribArray(0);
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);

        f.glBindFramebuffer(GL_FRAMEBUFFER, frame.frameBuffer);
        f.glViewport(vp.x(), vp.y(), vp.width(), vp.height());
        f.glDisable(GL_DEPTH_TEST);
        f.glClearColor(0, 0, 0, 0);
        // glClear ignores the viewport, so colour drawn earlier into this framebuffer is lost
        // outside it too, unless a scissor limits the clear.
        f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (m_quad)
            m_quad->draw(f, m_opaqueColour, QRectF(vp), QRectF(vp));
        f.glDepthFunc(GL_LESS);
        f.glDepthMask(GL_TRUE);
    }
    f.glUseProgram(0);
    // Goes down to unit 0 so that unit 0 is left active for whatever draws next.
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        f.glActiveTexture(unit);
        f.glBindTexture(GL_TEXTURE_2D, 0);
    }
    f.glDisable(GL_BLEND);
    f.glDepthFunc(GL_LESS);
    f.glDepthMask(GL_TRUE);
}

} // namespace sonar3d
