/*
 * Keeps one fan for each of a sonar's two frequencies and draws them apart in a dual display,
 * blended into one, or singly. update() loads a frame into the fan of its frequency and gives the
 * other an empty fan until it has a frame of its own, with m_emptyMarks recording which are still
 * empty. Drawing, outline, image rectangle and point test all place the second fan through
 * dualAlone(), dualRange() and secondFanOffset(), so a change there moves them together.
 * initialise() has to run before the fans are uploaded or drawn.
 */
#include "devices/lumora/render/CombinedFreqRenderer.h"

#include "opengl/format/GLUtils.h"
#include "devices/lumora/render/LumoraFanSource.h"
#include "devices/lumora/render/LumoraFrame.h"
#include "devices/lumora/render/SectorGeometry.h"
#include "devices/lumora/render/overlays/CombinedFreqLayout.h"
#include "opengl/render/GLContext.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QOpenGLFunctions>

namespace opengl {

namespace {

// Bearings are kept in radians while the empty fans and the sector helpers are given degrees: a
// bearing of 0.5 becomes about 28.65.
constexpr double kCombinedDegreesPerRadian = 57.29577951308232;

// No frame, or one without a bearing table, counts as frequency 1 and so belongs to m_state. The
// null test must come first, as the frame is dereferenced after it.
int frequencyOf(const CTgtImg* frame)
{
    return frame && lumora_frame::hasBearingTable(*frame) ? lumora_frame::frequencyIndex(*frame) : 1;
}

QVector3D originOf(LumoraFanSource& device) { return QVector3D(device.origin()); }

} // namespace

CombinedFreqRenderer::~CombinedFreqRenderer() = default;

QString CombinedFreqRenderer::shaderName() const { return QStringLiteral("combined_freq_sonar"); }

// The base class sets up the program and its own fan first. The texture of m_high is made even
// when there is no program, because update() uploads frames without asking for one.
void CombinedFreqRenderer::initialise(GLContext& gl)
{
    LumoraRenderer::initialise(gl);
    if (m_program) {
        m_sonarTextureLocation = glutils::glUniformLocation(gl, m_program, "sonarTexture");
        m_hiFreqTextureLocation = glutils::glUniformLocation(gl, m_program, "hiFreqTexture");
        m_blendDistLocation = glutils::glUniformLocation(gl, m_program, "blendDist");
        m_blendRegionSizeLocation = glutils::glUniformLocation(gl, m_program, "blendRegionSize");
    }
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glGenTextures(1, &m_high.texture);
}

// The base class does not know m_high, so its GL objects are released here as well.
void CombinedFreqRenderer::releaseGL(GLContext& gl)
{
    LumoraRenderer::releaseGL(gl);
    releaseState(gl, m_high);
}

// Only the layout choice is stored; secondFanOffset() reads it at the next draw or point test.
void CombinedFreqRenderer::resizeGL(GLContext&, int width, int height)
{
    m_stacked = gui::combinedStacked(width, height);
}

void CombinedFreqRenderer::update(GLContext& gl, LumoraFanSource& device, const CTgtImg& frame)
{
    const double start = device.startAngle();
    const double end = device.endAngle();
    const double range = device.range();
    // Gives a fan without a mesh an empty one over the sonar's whole sector, from range 0. This
    // comes before takeUpload(), whose early return would otherwise leave a fan with nothing to
    // draw. The frequency index is 1 for m_state and 2 for m_high, and fanMatrix() relies on it.
    if (m_state.vertices.empty()) {
        setEmptyFan(gl, m_state, start, end, 0.0, range);
        m_emptyMarks |= LowEmpty;
        m_state.frequencyIndex = 1;
    }
    if (m_high.vertices.empty()) {
        setEmptyFan(gl, m_high, start, end, 0.0, range);
        m_emptyMarks |= HighEmpty;
        m_high.frequencyIndex = 2;
    }
    int segments = 1;
    if (!takeUpload(device, frame, segments))
        return;
    const bool table = lumora_frame::hasBearingTable(frame);
    // From here the two fans go by role: target takes this frame, other is the one that may still
    // need an empty fan. A frame of frequency 2 makes m_high the target and m_state the other.
    const bool high = frequencyOf(&frame) != 1;
    FanState& target = high ? m_high : m_state;
    FanState& other = high ? m_state : m_high;
    const unsigned targetMark = high ? HighEmpty : LowEmpty;
    const unsigned otherMark = high ? LowEmpty : HighEmpty;
    uploadImage(gl, device, frame, target, segments);
    // A frame without a bearing table leaves its fan marked empty, so the next frame of the other
    // frequency replaces it with an empty fan. Such a frame counts as frequency 1, so this
    // concerns m_state.
    if (table)
        m_emptyMarks &= ~targetMark;
    else
        m_emptyMarks |= targetMark;
    // The mark stays set, so the empty fan is rebuilt with each upload and follows the sector and
    // range. It must come after uploadImage(), since target's bearings are read here: -1 to 1
    // radian gives a fan from about -57.3 to 57.3 degrees.
    if (m_emptyMarks & otherMark) {
        // Until the other frequency has a frame of its own it shows an empty
        // fan: over this frame's bearings while the sonar transmits.
        if (device.transmitting() && table && target.bearings.size() >= 2)
            setEmptyFan(gl, other, target.bearings.front() * kCombinedDegreesPerRadian, target.bearings.back() * kCombinedDegreesPerRadian, 0.0,
                        range);
        else
            setEmptyFan(gl, other, start, end, 0.0, range);
        other.frequencyIndex = high ? 1 : 2;
    }
}

bool CombinedFreqRenderer::dualAlone(LumoraFanSource& device) const
{
    return device.drawDualDisplay() && aloneInView();
}

// One range serves both fans, taken from the frame to show. Without a bearing table 0.0 is passed
// and the frame's own range is not read, which also covers a null frame.
double CombinedFreqRenderer::dualRange(LumoraFanSource& device) const
{
    const CTgtImg* frame = device.frameToShow();
    const bool table = frame && lumora_frame::hasBearingTable(*frame);
    return gui::dualDisplayRange(table, table ? lumora_frame::range(*frame) : 0.0, device.range());
}

QVector3D CombinedFreqRenderer::secondFanOffset(LumoraFanSource& device) const
{
    return gui::secondFanOffset(dualAlone(device), m_stacked, dualRange(device), device.fovMin(), device.fovMax());
}

// The fan of frequency 1 stays at the sonar's origin and the other is shifted. Each fan's own
// range interval goes in beside the common range, so that fans recorded at different ranges are
// drawn to the same one.
QMatrix4x4 CombinedFreqRenderer::fanMatrix(const QMatrix4x4& camera, LumoraFanSource& device,
                                           const FanState& state) const
{
    QVector3D origin = originOf(device);
    if (state.frequencyIndex != 1)
        origin += secondFanOffset(device);
    return gui::dualFanMatrix(camera, origin, device.mountingRotation(), dualRange(device), state.minRange,
                              state.maxRange, device.drawInvertX());
}

// The outline follows the second fan only in a dual display outside the zoom view, and only when
// the frame shown has a bearing table and is not of frequency 1. The order of the tests keeps a
// null frame from being dereferenced.
QMatrix4x4 CombinedFreqRenderer::outlineMatrix(const QMatrix4x4& camera, LumoraFanSource& device) const
{
    const CTgtImg* frame = device.frameToShow();
    const bool applies = dualAlone(device) && !zoomView() && frame && lumora_frame::hasBearingTable(*frame) &&
                         lumora_frame::frequencyIndex(*frame) != 1;
    return gui::combinedOutlineMatrix(camera, originOf(device), secondFanOffset(device), applies,
                                      device.mountingRotation(), device.drawInvertX());
}

// Relies on paintGL() having bound the program, enabled both vertex attributes and put the palette
// in texture unit 0; the image textures take units 1 and 2. A caller that wants no blending passes
// the same texture twice.
void CombinedFreqRenderer::drawState(GLContext& gl, FanState& state, GLuint sonarTexture, GLuint highTexture)
{
    uploadMesh(gl, state, 1);
    gl->glUniform1f(m_blendRegionSizeLocation, float(gui::blendRegionSize(state.minRange, state.maxRange)));
    gl->glUniform2f(m_areaMinLocation, float(state.discardArea[0]), float(state.discardArea[1]));
    gl->glUniform2f(m_areaMaxLocation, float(state.discardArea[2]), float(state.discardArea[3]));
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, sonarTexture);
    gl->glUniform1i(m_sonarTextureLocation, 1);
    gl->glActiveTexture(GL_TEXTURE2);
    gl->glBindTexture(GL_TEXTURE_2D, highTexture);
    gl->glUniform1i(m_hiFreqTextureLocation, 2);
    gl->glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.indexBuffer);
    // A vertex is 20 bytes: three floats of position, then two of texture coordinates starting at
    // byte 12.
    gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    gl->glVertexAttribPointer(GLuint(m_texCoord), 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    // The null pointer is an offset into the bound index buffer, so the buffer must stay bound
    // until this call is done.
    gl->glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(state.drawnIndices.size()), GL_UNSIGNED_INT, nullptr);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Unit 2 is still the active one here, so it is cleared first and unit 1 after it.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void CombinedFreqRenderer::paintGL(GLContext& gl, LumoraFanSource& device, const QMatrix4x4& modelView,
                                   const QMatrix4x4& projection, const CTgtImg& frame, float alpha)
{
    if (m_program == 0 || !preparePalette(gl, device))
        return;
    updateScreenLockPixels(gl, device);
    FanState& current = frequencyOf(&frame) == 1 ? m_state : m_high;
    if (current.vertices.empty() || m_position < 0 || m_texCoord < 0)
        return;
    const int mode = device.frequencyMode();
    const bool dual = dualAlone(device);
    // The frequency mode matters only outside the dual display, which shows both fans whatever the
    // mode; otherwise a value outside 0 to 3 draws nothing.
    if (!dual && (mode < 0 || mode > 3))
        return;

    gl->glUseProgram(m_program);
    float dynamicMinimum = 0.0f;
    float dynamicMaximum = 255.0f;
    dynamicWindow(device, dynamicMinimum, dynamicMaximum);
    gl->glUniform1f(m_gainLocation, current.gain);
    gl->glUniform1f(m_dynamicMinimumLocation, dynamicMinimum);
    gl->glUniform1f(m_dynamicMaximumLocation, dynamicMaximum);
    gl->glUniform1f(m_alphaLocation, alpha);
    gl->glEnableVertexAttribArray(GLuint(m_position));
    gl->glEnableVertexAttribArray(GLuint(m_texCoord));
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_paletteTexture);
    gl->glUniform1i(m_paletteTextureLocation, 0);
    gl->glUniform1f(m_blendDistLocation, float(device.combinedDistance()));
    gl->glUniformMatrix4fv(m_projLocation, 1, GL_FALSE, projection.constData());

    if (dual) {
        for (FanState* state : {&m_state, &m_high}) {
            if (state->vertices.empty())
                continue;
            // Built from the camera and not from modelView, since fanMatrix() adds the origin, the
            // mounting rotation and the second fan's shift itself.
            const QMatrix4x4 matrix = fanMatrix(gl.m_camera, device, *state);
            gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, matrix.constData());
            drawState(gl, *state, state->texture, state->texture);
        }
    } else {
        gl->glUniformMatrix4fv(m_modelViewLocation, 1, GL_FALSE, modelView.constData());
        // Mode 3 draws the mesh of m_state with both textures, whichever frequency the frame has.
        // In the other modes the frame's own fan fills both texture slots, so there is nothing to
        // blend.
        if (mode == 3)
            drawState(gl, m_state, m_state.texture, m_high.texture);
        else
            drawState(gl, current, current.texture, current.texture);
    }

    gl->glDisableVertexAttribArray(GLuint(m_position));
    gl->glDisableVertexAttribArray(GLuint(m_texCoord));
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

// In a dual display this is the smallest rectangle around both fans. Each needs at least two
// bearings to have two edges; until then the base class answers for the single fan.
QRectF CombinedFreqRenderer::getImageRect(LumoraFanSource& device)
{
    if (!dualAlone(device) || m_state.bearings.size() < 2 || m_high.bearings.size() < 2)
        return LumoraRenderer::getImageRect(device);
    const double r = dualRange(device);
    const QPointF origin = device.origin();
    const QPointF second = origin + secondFanOffset(device).toPointF();
    const QRectF low = sectorBoundingRect(m_state.bearings.front() * kCombinedDegreesPerRadian, m_state.bearings.back() * kCombinedDegreesPerRadian, r,
                                          origin, device.mountingRotation());
    const QRectF high = sectorBoundingRect(m_high.bearings.front() * kCombinedDegreesPerRadian, m_high.bearings.back() * kCombinedDegreesPerRadian, r,
                                           second, device.mountingRotation());
    return low.united(high);
}

bool CombinedFreqRenderer::screenToImage(LumoraFanSource& device, QPointF point, double& distance)
{
    if (!dualAlone(device) || m_state.bearings.size() < 2 || m_high.bearings.size() < 2)
        return LumoraRenderer::screenToImage(device, point, distance);
    const double r = dualRange(device);
    const double rotation = device.mountingRotation();
    // A fan drawn at range r whose own interval is scaled to it: the point's
    // range is scaled back before the fan's test.
    const auto test = [&](const FanState& state, QPointF origin, bool& hit) {
        // The return value says whether the point lies in this fan's rectangle, and hit whether it
        // lies in the fan itself. True with hit false, as in a corner beside the sector, still
        // ends the search.
        const QRectF rect = sectorBoundingRect(state.bearings.front() * kCombinedDegreesPerRadian, state.bearings.back() * kCombinedDegreesPerRadian,
                                               r, origin, rotation);
        if (!rect.contains(point))
            return false;
        // With a common range of 40 and a fan recorded from 0 to 20 the scale is 2, so a point
        // drawn 30 from the origin is tested at range 15.
        const float scale = float(r / (state.maxRange - state.minRange));
        const RangeBearing rb = rangeBearingAt(point, origin, rotation);
        hit = gui::insideDualFan(rb.bearing, rb.range / double(scale), state.bearings.front() * kCombinedDegreesPerRadian,
                                 state.bearings.back() * kCombinedDegreesPerRadian, state.minRange, state.maxRange,
                                 device.drawInvertX());
        return true;
    };
    bool hit = false;
    // The second fan is tried only when the point is outside the first one's rectangle, and the
    // base class only when it is outside both.
    if (!test(m_state, device.origin(), hit) &&
        !test(m_high, device.origin() + secondFanOffset(device).toPointF(), hit))
        return LumoraRenderer::screenToImage(device, point, distance);
    // A hit counts as distance 0; on a miss inside a rectangle the caller's distance is left as it
    // was.
    if (hit)
        distance = 0.0;
    return hit;
}

} // namespace opengl
