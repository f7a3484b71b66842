/*
 * Draws a sonar frame as a textured fan and keeps its GPU copies up to date. initialise must run
 * first, and releaseGL gives the objects back. paintGL draws m_state as the last upload left it,
 * then lets update compare an UploadKey and, if something changed, pass the frame to uploadImage,
 * which rebuilds the mesh on the CPU and replaces the texture. The mesh reaches its buffers later,
 * when drawFan calls uploadMesh. Levels measured at upload wait in m_levels for the next draw.
 */
#include "devices/lumora/render/LumoraRenderer.h"

#include "common/PingTrace.h"

#include "opengl/format/GLUtils.h"
#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/LumoraFrame.h"
#include "devices/lumora/render/SectorGeometry.h"
#include "opengl/palettes/Palettes.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QImage>
#include <QOpenGLFunctions>

#include <algorithm>
#include "opengl/render/GLFallbackConstants.h"

#ifndef GL_RED
#define GL_RED 0x1903
#endif

namespace opengl {

namespace {

constexpr double kFanDegreesPerRadian = 57.29577951308232;

// Acts on the texture bound to the active unit, so bind first. The minifying filter has to be set:
// OpenGL's default expects mipmaps, which are not made here, and the texture would count as
// incomplete.
void setSampling(GLContext& gl, GLint wrap, GLint filter)
{
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

} // namespace

// Values are compared exactly, so the smallest change causes an upload. The serial catches new
// content at an unchanged frame address. The palette is left out because preparePalette has its
// own test for it.
bool LumoraRenderer::UploadKey::operator==(const UploadKey& o) const
{
    return frame == o.frame && serial == o.serial && segments == o.segments && rendererValue == o.rendererValue &&
           gainAssist == o.gainAssist && pingBroadcast == o.pingBroadcast && zoomEnabled == o.zoomEnabled &&
           dynamicRange == o.dynamicRange && range == o.range && start == o.start && end == o.end;
}

LumoraRenderer::~LumoraRenderer() = default;

void LumoraRenderer::initialise(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(shaderName(), gl);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glGenTextures(1, &m_state.texture);
    gl->glActiveTexture(GL_TEXTURE0);
    // Without a program the locations are not looked up; paintGL and drawFan test m_program again
    // and draw nothing.
    if (m_program == 0)
        return;
    m_position = glutils::glAttribLocation(gl, m_program, "position");
    m_texCoord = glutils::glAttribLocation(gl, m_program, "texCoord");
    m_sonarTextureLocation = glutils::glUniformLocation(gl, m_program, "sonarTexture");
    m_paletteTextureLocation = glutils::glUniformLocation(gl, m_program, "paletteTexture");
    m_modelViewLocation = glutils::glUniformLocation(gl, m_program, "modelViewMatrix");
    m_projLocation = glutils::glUniformLocation(gl, m_program, "projMatrix");
    m_gainLocation = glutils::glUniformLocation(gl, m_program, "gain");
    m_alphaLocation = glutils::glUniformLocation(gl, m_program, "alpha");
    m_dynamicMinimumLocation = glutils::glUniformLocation(gl, m_program, "dynamicMinimum");
    m_dynamicMaximumLocation = glutils::glUniformLocation(gl, m_program, "dynamicMaximum");
    m_areaMinLocation = glutils::glUniformLocation(gl, m_program, "areaMin");
    m_areaMaxLocation = glutils::glUniformLocation(gl, m_program, "areaMax");
}

// Needs the context that owns the objects to be current. The CPU mesh and its generation stay,
// while the zeroed names and sizes make the next upload create buffers and full texture storage
// again.
void LumoraRenderer::releaseState(GLContext& gl, FanState& state)
{
    if (state.texture)
        gl->glDeleteTextures(1, &state.texture);
    for (GLuint* buffer : {&state.vertexBuffer, &state.indexBuffer})
        if (*buffer)
            gl->glDeleteBuffers(1, buffer);
    state.texture = state.vertexBuffer = state.indexBuffer = 0;
    state.textureWidth = state.textureHeight = 0;
    state.uploadedGeneration = 0;
}

void LumoraRenderer::releaseGL(GLContext& gl)
{
    releaseState(gl, m_state);
    if (m_paletteTexture)
        gl->glDeleteTextures(1, &m_paletteTexture);
    m_paletteTexture = 0;
    // Without this an unchanged frame would match the old key and never be uploaded to the new
    // texture.
    m_uploaded = false;
}

void LumoraRenderer::resizeGL(GLContext&, int, int) {}

QString LumoraRenderer::shaderName() const { return QStringLiteral("default_sonar"); }

bool LumoraRenderer::acceptBearings(const FanState& state, const std::vector<double>& bearings) const
{
    return opengl::acceptBearings(state, bearings, m_zoomView);
}

bool LumoraRenderer::buildFan(FanState& state, const std::vector<double>& bearings, int segmentsPerBeam,
                              double minRange, double maxRange)
{
    const unsigned before = state.meshGeneration;
    const bool built = opengl::buildFan(state, bearings, segmentsPerBeam, minRange, maxRange, m_zoomView);
    // The return value cannot tell a rebuilt mesh from a kept one, as both give true. The
    // generation can, so the indices are recomputed only for new vertices.
    if (state.meshGeneration != before)
        state.drawnIndices = drawnVertexIndices(state, segmentsPerBeam);
    return built;
}

void LumoraRenderer::sumSamples(const std::uint8_t* bytes, std::size_t count)
{
    opengl::sumSamples(bytes, count, m_levels);
}

// The palette must supply 256 RGB triples, 768 bytes, since OpenGL reads that many from the
// pointer. Nearest sampling keeps neighbouring palette entries from blending.
void LumoraRenderer::updatePaletteTexture(GLContext& gl, const Palettes& palettes, const QString& name)
{
    if (!m_paletteTexture)
        gl->glGenTextures(1, &m_paletteTexture);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    setSampling(gl, GL_REPEAT, GL_NEAREST);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, palettes.getPalette(name).data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void LumoraRenderer::updateScreenLockPixels(GLContext& gl, LumoraFanSource& device)
{
    if (m_zoomView)
        return;
    // A 1280 x 720 viewport gives 360. The clamp to 0 keeps a negative size from turning into a
    // huge unsigned number.
    device.setScreenLockPixels(static_cast<unsigned>(std::max(0, std::min(gl.m_width, gl.m_height)) / 2));
}

bool LumoraRenderer::preparePalette(GLContext& gl, LumoraFanSource& device)
{
    const QString palette = device.palette();
    // The texture is tested as well as the name, because releaseGL drops the texture but keeps
    // m_paletteName.
    if (palette != m_paletteName || !m_paletteTexture) {
        m_paletteName = palette;
        updatePaletteTexture(gl, gl.m_palettes, palette);
    }
    return m_paletteTexture != 0;
}

void LumoraRenderer::dynamicWindow(LumoraFanSource& device, float& minimum, float& maximum)
{
    minimum = 0.0f;
    maximum = 255.0f;
    if (device.dynamicRangeEnabled()) {
        // The mean is held at 0 or above because converting a negative float to unsigned is
        // undefined; its fraction is dropped, so 41.8 is passed as 41. With the dynamic range off
        // the full window of 0 to 255 stands.
        minimum = float(device.dynamicLowerBound(static_cast<unsigned>(std::max(0.0f, m_levels.mean))));
        maximum = float(device.dynamicUpperBound(m_levels.peak));
    }
}

// Draws before it uploads, so a new frame passed in here is first seen in the following paint. The
// alpha goes straight to the shader and does not affect the upload.
void LumoraRenderer::paintGL(GLContext& gl, LumoraFanSource& device, const QMatrix4x4& modelView,
                             const QMatrix4x4& projection, const CTgtImg& frame, float alpha)
{
    if (m_program == 0)
        return;
    if (!preparePalette(gl, device))
        return;
    updateScreenLockPixels(gl, device);
    drawFan(m_state, gl, device, modelView, projection, alpha);
    // Reported before update, which may overwrite pingTime with the time of a frame that has not
    // been drawn yet.
    pingtrace::drawn(m_state.pingTime);
    update(gl, device, frame);
}

void LumoraRenderer::uploadMesh(GLContext& gl, FanState& state, int segmentsPerBeam)
{
    // Both generations start at 0 and can agree with nothing on the GPU, so the buffer name is
    // tested too.
    if (state.uploadedGeneration == state.meshGeneration && state.vertexBuffer)
        return;
    if (state.drawnIndices.empty())
        state.drawnIndices = drawnVertexIndices(state, segmentsPerBeam);
    if (!state.vertexBuffer)
        gl->glGenBuffers(1, &state.vertexBuffer);
    if (!state.indexBuffer)
        gl->glGenBuffers(1, &state.indexBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.vertices.size() * sizeof(float)),
                     state.vertices.data(), GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.indexBuffer);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.drawnIndices.size() * sizeof(GLuint)),
                     state.drawnIndices.data(), GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    state.uploadedGeneration = state.meshGeneration;
}

void LumoraRenderer::drawFan(FanState& state, GLContext& gl, LumoraFanSource& device, const QMatrix4x4& modelView,
                             const QMatrix4x4& projection, float alpha)
{
    if (state.vertices.empty() || m_program == 0)
        return;
    // The 1 matters only when the state has no indices yet; otherwise those made by buildFan with
    // the real segment count are used.
    uploadMesh(gl, state, 1);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, projection.constData());
    gl->glUniform1f(m_gainLocation, state.gain);
    gl->glUniform2f(m_areaMinLocation, float(state.discardArea[0]), float(state.discardArea[1]));
    gl->glUniform2f(m_areaMaxLocation, float(state.discardArea[2]), float(state.discardArea[3]));
    float dynamicMinimum = 0.0f;
    float dynamicMaximum = 255.0f;
    dynamicWindow(device, dynamicMinimum, dynamicMaximum);
    gl->glUniform1f(m_dynamicMinimumLocation, dynamicMinimum);
    gl->glUniform1f(m_dynamicMaximumLocation, dynamicMaximum);
    gl->glUniform1f(m_alphaLocation, alpha);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    gl->glUniform1i(m_paletteTextureLocation, 0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, state.texture);
    gl->glUniform1i(m_sonarTextureLocation, 1);

    // Bound again here because uploadMesh leaves both targets unbound when it has uploaded. The
    // attribute pointers below refer to the array buffer bound at the time of the call.
    gl->glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.indexBuffer);
    // A missing attribute has location -1, which as a GLuint would be a huge index, so the draw is
    // skipped while the clean-up below still runs.
    const bool attributes = m_position >= 0 && m_texCoord >= 0;
    if (attributes) {
        gl->glEnableVertexAttribArray(GLuint(m_position));
        gl->glEnableVertexAttribArray(GLuint(m_texCoord));
        // A vertex is five 4-byte floats, hence the stride of 20; u and v follow x, y and z at
        // byte 12.
        gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        gl->glVertexAttribPointer(GLuint(m_texCoord), 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
        gl->glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(state.drawnIndices.size()), GL_UNSIGNED_INT,
                           nullptr);
        gl->glDisableVertexAttribArray(GLuint(m_position));
        gl->glDisableVertexAttribArray(GLuint(m_texCoord));
    }
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

void LumoraRenderer::uploadTexture(GLContext& gl, FanState& state, const std::uint8_t* bytes, int width, int height)
{
    if (!state.texture)
        gl->glGenTextures(1, &state.texture);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, state.texture);
    setSampling(gl, GL_CLAMP_TO_EDGE, GL_LINEAR);
    // Rows are one byte per beam with no padding. Under OpenGL's default alignment of 4, a row of
    // 5 beams would be read as 8 bytes, which skews the image and reads past its end.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (width == state.textureWidth && height == state.textureHeight) {
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, bytes);
    } else {
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, bytes);
        state.textureWidth = width;
        state.textureHeight = height;
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
}

// Shows a plain sector in m_emptyFanColour. It goes through the same mesh and texture as a real
// frame, so drawFan needs no special case.
void LumoraRenderer::setEmptyFan(GLContext& gl, FanState& state, double startDegrees, double endDegrees,
                                 double minRange, double maxRange)
{
    if (!state.texture)
        gl->glGenTextures(1, &state.texture);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, state.texture);
    setSampling(gl, GL_REPEAT, GL_LINEAR);
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(m_emptyFanColour);
    buildFan(state, {startDegrees / kFanDegreesPerRadian, endDegrees / kFanDegreesPerRadian}, 256, minRange, maxRange);
    // QImage aligns its rows to 4 bytes; two 4-byte pixels fill 8, so no padding arises.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.constBits());
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The storage is now 2 x 2 RGB, not the single channel of a frame. Zero sizes force
    // uploadTexture to allocate anew, even for a frame that is itself 2 x 2.
    state.textureWidth = state.textureHeight = 0;
    state.pingTime = 0.0;
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
}

// The pointer refers either to the frame's own pixels or to state.pixelCopy, and the caller does
// not own it. It holds only until that storage changes, so uploadImage uses it at once.
const std::uint8_t* LumoraRenderer::imageData(LumoraFanSource& device, const CTgtImg& frame, FanState& state)
{
    if (device.gainAssist() || frame.m_rangeExtras.empty()) {
        // Swapping with an empty vector gives the memory back, whereas clear() would keep the
        // capacity of a whole image.
        std::vector<std::uint8_t>().swap(state.pixelCopy);
        return frame.m_pixels.data();
    }
    rescaleToGainLaw(frame, state.pixelCopy);
    return state.pixelCopy.data();
}

void LumoraRenderer::uploadImage(GLContext& gl, LumoraFanSource& device, const CTgtImg& frame, FanState& state,
                                 int segmentsPerBeam)
{
    // Reset first, so that a zoom area from an earlier frame does not stay cut out of one that has
    // none.
    std::fill(std::begin(state.discardArea), std::end(state.discardArea), 0.0);
    if (!lumora_frame::hasBearingTable(frame)) {
        setEmptyFan(gl, state, device.startAngle(), device.endAngle(), 0.0, device.range());
        return;
    }
    state.frequencyIndex = lumora_frame::frequencyIndex(frame);
    const double recorded = lumora_frame::recordedGain(frame);
    state.gain = device.pingBroadcast() ? 1.0f : gainRatio(recorded, device.rendererValue());
    const std::vector<double>& bearings = frame.m_header.m_bearings;
    // A refused table leaves the earlier mesh, texture and ping time in place, so the previous
    // image stays on display.
    if (!acceptBearings(state, bearings))
        return;
    const double range = lumora_frame::range(frame);
    buildFan(state, bearings, segmentsPerBeam, 0.0, range);

    if (m_zoomView && lumora_frame::hasZoomBlock(frame) && range != 0.0 && device.acousticZoomEnabled()) {
        const double beams = frame.m_beamCount;
        const double f = lumora_frame::lineToRange(frame);
        state.discardArea[0] = float(frame.m_zoomFirstBeam / beams);
        state.discardArea[2] = float((frame.m_zoomLastBeam - 1) / beams);
        state.discardArea[1] = frame.m_zoomFirstRange * f / range;
        state.discardArea[3] = frame.m_zoomLastRange * f / range;
    }
    const std::uint8_t* bytes = imageData(device, frame, state);
    // Measured on the bytes that are uploaded, after any rescaling, so that the levels match what
    // the shader samples.
    if (device.dynamicRangeEnabled())
        sumSamples(bytes, lumora_frame::pixelCount(frame));
    uploadTexture(gl, state, bytes, int(frame.m_beamCount), int(frame.m_rangeCount));
    state.pingTime = frame.m_header.m_pingTime;
}

// Decides whether the frame needs uploading and, if so, records the key at once. An upload that
// uploadImage then refuses is therefore not tried again until some input changes. segments is set
// in either case.
bool LumoraRenderer::takeUpload(LumoraFanSource& device, const CTgtImg& frame, int& segments)
{
    UploadKey key;
    key.frame = &frame;
    key.serial = device.frameSerial();
    key.segments = segmentsPerBeam(device.fanResolution());
    key.rendererValue = device.rendererValue();
    key.gainAssist = device.gainAssist();
    key.pingBroadcast = device.pingBroadcast();
    key.zoomEnabled = device.acousticZoomEnabled();
    // Levels are summed only while the dynamic range is on. Having the switch in the key makes
    // turning it on upload a held frame again, which measures it.
    key.dynamicRange = device.dynamicRangeEnabled();
    // The configured range and angles shape the empty fan, so a change to them has to redraw it
    // even when the frame stays the same.
    key.range = device.range();
    key.start = device.startAngle();
    key.end = device.endAngle();
    segments = key.segments;
    if (m_uploaded && key == m_lastUpload)
        return false;
    m_lastUpload = key;
    m_uploaded = true;
    ++m_uploads;
    return true;
}

void LumoraRenderer::update(GLContext& gl, LumoraFanSource& device, const CTgtImg& frame)
{
    int segments = 1;
    if (takeUpload(device, frame, segments))
        uploadImage(gl, device, frame, m_state, segments);
}

// Follows the frame's own bearings and range when its table is usable, and the configured sector
// otherwise, including before the first frame. The first bearing serves as the start because
// tables run from larger to smaller.
QRectF LumoraRenderer::getImageRect(LumoraFanSource& device)
{
    const CTgtImg* frame = device.frameToShow();
    if (frame && lumora_frame::hasBearingTable(*frame)) {
        const auto& b = frame->m_header.m_bearings;
        return sectorBoundingRect(b.front() * kFanDegreesPerRadian, b.back() * kFanDegreesPerRadian, lumora_frame::range(*frame),
                                  device.origin(), device.mountingRotation());
    }
    return sectorBoundingRect(device.startAngle(), device.endAngle(), device.range(), device.origin(),
                              device.mountingRotation());
}

// Tries the frame's sector first and then the configured one, so a point outside the first can
// still hit through the second. A hit sets distance to 0; a miss leaves it untouched.
bool LumoraRenderer::screenToImage(LumoraFanSource& device, QPointF point, double& distance)
{
    // Within the bearings of a sector, mirrored with the fan, and the configured range.
    const auto inside = [&device, point](double first, double last, double range) {
        // The rectangle is held in single precision: a point on the fan's edge
        // must not fall out by its rounding.
        const double slack = 1e-5 * std::max(1.0, range);
        // The rectangle is a cheap first test that spares most far points the sector arithmetic;
        // insideSector decides for the rest.
        const QRectF rect = sectorBoundingRect(first, last, range, device.origin(), device.mountingRotation());
        if (!rect.adjusted(-slack, -slack, slack, slack).contains(point))
            return false;
        // Mirroring negates both bearings and swaps their order: a sector from 40 to -20 becomes
        // low -40 and high 20, so low stays the smaller.
        const double low = device.drawInvertX() ? -first : last;
        const double high = device.drawInvertX() ? -last : first;
        return insideSector(point, device.origin(), device.mountingRotation(), low, high, device.range());
    };
    const CTgtImg* frame = device.frameToShow();
    bool hit = false;
    if (frame && lumora_frame::hasBearingTable(*frame))
        hit = inside(frame->m_header.m_bearings.front() * kFanDegreesPerRadian, frame->m_header.m_bearings.back() * kFanDegreesPerRadian,
                     lumora_frame::range(*frame));
    if (!hit)
        hit = inside(device.startAngle(), device.endAngle(), device.range());
    if (hit)
        distance = 0.0;
    return hit;
}

} // namespace opengl
