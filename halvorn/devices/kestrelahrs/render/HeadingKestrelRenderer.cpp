/*
 * Draws the heading overlay from the last compass record: a signal stores heading, pitch and roll
 * and asks for a repaint, and the paint turns them into pixels. The tick vertices are built once;
 * a heading moves them through the model-view matrix, and the labels use the same offset so that
 * both stay together. Painting goes panel, ticks, labels, horizon, since later parts cover earlier
 * ones with the depth test off. Programs, fonts and textures come from initialiseGL; a missing
 * texture drops the part that uses it, while a missing line program stops the whole paint.
 */
#include "devices/kestrelahrs/render/HeadingKestrelRenderer.h"

#include "devices/kestrelahrs/render/KestrelHeadingTape.h"

#include "opengl/format/GLUtils.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>

#include <cmath>

namespace opengl {

namespace {

// The order is that of m_textures: drawHorizon takes entries 0 and 1, drawPanel takes entry 2, and
// initialiseGL clamps entry 0 alone.
const char* const kImages[] = {":/images/devices/compass/ArtificialHorizon.png",
                               ":/images/devices/compass/HorizonMask.png",
                               ":/images/devices/compass/Background.png"};
const QChar kDegree(0x00B0);

// Returns 0 when the image cannot be read, which the draw methods take as a sign to skip. RGBA8888
// has the byte order that GL_RGBA with GL_UNSIGNED_BYTE reads, and its rows fit an unpack
// alignment of 4. The first image row ends up at v = 0.
GLuint loadTexture(GLContext& gl, const char* path, bool clamp)
{
    const QImage image = QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return 0;
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (clamp) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.constBits());
    // The minifying filter reads mipmaps; without them the texture would be incomplete.
    gl->glGenerateMipmap(GL_TEXTURE_2D);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Attributes from client memory: the programs' own locations, by name.
void attribute(GLContext& gl, GLuint program, const char* name, int size, int stride, const float* data)
{
    // The stride counts floats, 0 meaning tightly packed. GL keeps the bare pointer, so the data
    // must live until the draw call.
    const int at = glutils::glAttribLocation(gl, program, name);
    if (at < 0)
        return;
    gl->glEnableVertexAttribArray(GLuint(at));
    gl->glVertexAttribPointer(GLuint(at), size, GL_FLOAT, GL_FALSE, stride * int(sizeof(float)), data);
}

// Must follow each draw from client arrays: some of them are locals, and an array left enabled
// would let a later draw read memory that is gone.
void release(GLContext& gl, GLuint program, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const int at = glutils::glAttribLocation(gl, program, name);
        if (at >= 0)
            gl->glDisableVertexAttribArray(GLuint(at));
    }
}

} // namespace

HeadingKestrelRenderer::HeadingKestrelRenderer(std::shared_ptr<gui::DeviceKestrelAHRS> device)
    : m_device(std::move(device)), m_tape(gui::KestrelHeadingTape::vertices())
{
    for (GLText* text : {&m_text14, &m_text10}) {
        text->setMonochrome(true);
        text->setAllowCaching(true);
        text->setColour(Qt::black);
    }
    // Without a device the display stays at heading, pitch and roll 0. Naming this as the receiver
    // lets Qt drop the connection when the renderer is destroyed.
    if (m_device)
        connect(m_device.get(), &gui::DeviceKestrelAHRS::processCompassRec, this, &HeadingKestrelRenderer::take);
}

HeadingKestrelRenderer::~HeadingKestrelRenderer() = default;

// Both fonts get the tick colour; drawLabels switches to m_readoutColour for the readout and back
// again. No update is emitted here, so the colour shows at the next paint.
void HeadingKestrelRenderer::setColour(QColor colour)
{
    m_tickColour = colour;
    m_text14.setColour(colour);
    m_text10.setColour(colour);
}

void HeadingKestrelRenderer::take(const VQF::CompassDataRecord& record)
{
    // The tape functions count on 0 <= heading < 360; a heading that is not finite is shown as 0.
    m_heading = gui::KestrelHeadingTape::normalised(record.heading);
    m_pitch = record.pitch;
    m_roll = record.roll;
    emit update();
}

void HeadingKestrelRenderer::initialiseGL(GLContext& gl)
{
    m_lines = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    m_masked = ShaderMgr::getProgram(QStringLiteral("compass_masked"), gl);
    m_textured = ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    m_text14.setFontSize(14);
    m_text10.setFontSize(10);
    m_text14.initialiseGL(gl);
    m_text10.initialiseGL(gl);
    // An id of 0 means not loaded, so a repeated call keeps the existing textures instead of
    // leaking them, and tries the failed ones again.
    for (std::size_t i = 0; i < m_textures.size(); ++i)
        if (!m_textures[i])
            m_textures[i] = loadTexture(gl, kImages[i], i == 0);
}

// Without a valid context the ids are just forgotten. Zeroing them in both cases makes the next
// initialiseGL load the images again; old ids would pass for loaded textures.
void HeadingKestrelRenderer::cleanup(GLContext& gl)
{
    if (gl.isValid())
        for (unsigned& texture : m_textures)
            if (texture)
                gl->glDeleteTextures(1, &texture);
    m_textures.fill(0);
    m_text14.cleanup(gl);
    m_text10.cleanup(gl);
}

void HeadingKestrelRenderer::resizeGL(GLContext&, int width, int height)
{
    m_width = width;
    m_height = height;
    // The width is halved in whole numbers: 961 gives 480 and scale 0.75, 962 gives 481 and scale
    // 1.
    const float scale = gui::KestrelHeadingTape::scaleFor(width);
    if (scale != m_scale) {
        m_scale = scale;
        emit update();
    }
}

void HeadingKestrelRenderer::paintGL(GLContext& gl)
{
    m_drawnLabels.clear();
    if (!m_lines)
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    const float s = m_scale;
    // The window shows 480 of the tape's 600 units, which is 80 degrees, centred in the viewport.
    // With y running upwards, y0 is the base line, 24 units below the top edge.
    const float tapeWidth = 480.0f * s;
    const float x0 = viewport[2] / 2.0f - tapeWidth / 2.0f;
    const float y0 = viewport[3] - 24.0f * s;
    QMatrix4x4 projection;
    projection.ortho(0.0f, float(viewport[2]), 0.0f, float(viewport[3]), -1.0f, 1.0f);
    drawPanel(gl, x0, y0, projection);

    gl->glUseProgram(m_lines);
    gl->glLineWidth(1.2f);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The ticks are thinner than two pixels and move by fractions of one with the heading: drawn smoothed they
    // glide, where aliased they would jump from pixel to pixel.
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glEnable(GL_SCISSOR_TEST);
    // The tape is longer than its window and has to be cut at both ends; the extra 1.2 units leave
    // room for a tick on the right edge.
    gl->glScissor(GLint(x0), viewport[1], GLsizei(tapeWidth + 1.2f * s), viewport[3]);
    // The tape starts 60 units left of the window and the offset takes away less than 60 more, so
    // the window stays filled. At heading 123.4 and full scale the offset is -20.4: the 120 tick,
    // 300 units along the tape, lands at x0 + 219.6, and 3.4 degrees (20.4 units) further on is
    // the centre, x0 + 240.
    const float offset = gui::KestrelHeadingTape::offsetUnits(m_heading) * s;
    QMatrix4x4 modelView;
    modelView.translate(x0 - 60.0f * s + offset, y0, 0.0f);
    modelView.scale(s, s, s);
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_lines, "modelViewMatrix"), 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_lines, "projMatrix"), 1, GL_FALSE, projection.constData());
    gl->glUniform4f(glutils::glUniformLocation(gl, m_lines, "color"), m_tickColour.redF(), m_tickColour.greenF(),
                    m_tickColour.blueF(), m_tickColour.alphaF());
    // With a buffer still bound, GL would take the pointer given to attribute() as an offset into
    // that buffer.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    attribute(gl, m_lines, "position", 3, 0, m_tape.data());
    gl->glDrawArrays(GL_LINES, 0, GLsizei(m_tape.size() / 3));
    release(gl, m_lines, {"position"});
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glUseProgram(0);

    drawLabels(gl, x0, y0, offset, viewport);
    if (m_masked)
        drawHorizon(gl, x0, y0, projection);
}

void HeadingKestrelRenderer::drawPanel(GLContext& gl, float x0, float y0, const QMatrix4x4& projection)
{
    const unsigned background = m_textures[2];
    if (!m_textured || !background)
        return;
    const float s = m_scale;
    GLText& text = s >= 1.0f ? m_text14 : m_text10;
    float wr = 0.0f;
    float hr = 0.0f;
    // Measuring a text longer than a readout such as 359.99 keeps the box steady while the digits
    // change. If the font is not ready, both sizes stay 0 and the box has no area.
    if (text.ready())
        text.getWidthAndHeight(QStringLiteral("-999.99") + kDegree, 1.0f, wr, hr);
    gl->glUseProgram(m_textured);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, background);
    gl->glUniform1i(glutils::glUniformLocation(gl, m_textured, "tex"), 0);
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_textured, "projMatrix"), 1, GL_FALSE, projection.constData());
    const int modelView = glutils::glUniformLocation(gl, m_textured, "modelViewMatrix");
    const int colour = glutils::glUniformLocation(gl, m_textured, "colour");
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

    QMatrix4x4 readout;
    // wr and hr are already pixels of the font chosen for this scale, so this matrix only moves;
    // scaling here would shrink the box twice.
    readout.translate(x0, y0, 0.0f);
    gl->glUniformMatrix4fv(modelView, 1, GL_FALSE, readout.constData());
    gl->glUniform4f(colour, 1.0f, 1.0f, 1.0f, 0.6f);
    const float cx = 240.0f * s;
    const float low = hr * s / 2.0f;
    const float box[] = {cx - wr / 2, low,      0, 0.25f, 0.0f, cx - wr / 2, low + hr, 0, 0.25f, 1.0f,
                         cx + wr / 2, low,      0, 0.75f, 0.0f, cx + wr / 2, low + hr, 0, 0.75f, 1.0f};
    attribute(gl, m_textured, "position", 3, 5, box);
    attribute(gl, m_textured, "texCoord", 2, 5, box + 3);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    QMatrix4x4 strip;
    strip.translate(x0 - 15.0f, y0 + 8.0f, 0.0f);
    strip.scale(s, s, s);
    gl->glUniformMatrix4fv(modelView, 1, GL_FALSE, strip.constData());
    gl->glUniform4f(colour, 1.0f, 1.0f, 1.0f, 0.4f);
    // Each vertex is x, y, z, u, v. The 8-unit ends take the outer eighths of the image and the
    // 494 units between them stretch the rest, so the ends are not drawn out with the length.
    const float band[] = {0,   0, 0, 0,      0, 0,   -64, 0, 0,      1, 8,   0, 0, 0.125f, 0, 8,   -64, 0, 0.125f, 1,
                          502, 0, 0, 0.875f, 0, 502, -64, 0, 0.875f, 1, 510, 0, 0, 1,      0, 510, -64, 0, 1,      1};
    attribute(gl, m_textured, "position", 3, 5, band);
    attribute(gl, m_textured, "texCoord", 2, 5, band + 3);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 8);
    release(gl, m_textured, {"position", "texCoord"});
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    gl->glUseProgram(0);
}

void HeadingKestrelRenderer::drawLabels(GLContext& gl, float x0, float y0, float offset, const GLint* viewport)
{
    const float s = m_scale;
    GLText& text = s >= 1.0f ? m_text14 : m_text10;
    float wl = 0.0f;
    float hl = 0.0f;
    if (text.ready())
        text.getWidthAndHeight(QStringLiteral("-0") + kDegree, 1.0f, wl, hl);
    const QString readout = QString::number(m_heading, 'f', 2) + kDegree;
    m_drawnLabels << readout;
    if (text.ready()) {
        // The readout is drawn before the scissor goes on, so the tape's window does not cut it.
        text.setColour(m_readoutColour);
        text.draw2D(gl, readout, QPointF(viewport[2] / 2.0, y0 + hl / 2), Qt::AlignHCenter | Qt::AlignVCenter, 1.0f);
        gl->glEnable(GL_SCISSOR_TEST);
        // Half of wl is added on each side, because a label centred on a tick at the window's edge
        // would otherwise be cut down the middle.
        gl->glScissor(GLint(x0 - wl / 2), viewport[1], GLsizei(480.0f * s + wl), viewport[3]);
        text.setColour(m_tickColour);
    }
    // Label 5 is the heading's own decade. The steps of 60 units start from the same point as the
    // ticks, which keeps each number under its long tick. The texts are recorded even when the
    // font is not ready.
    for (int k = 0; k <= 10; ++k) {
        const QString label = QString::number(gui::KestrelHeadingTape::labelValue(m_heading, k)) + kDegree;
        m_drawnLabels << label;
        if (text.ready())
            text.draw2D(gl, label, QPointF(x0 - 60.0f * s + offset + 60.0f * s * k, y0 - 24.0f * s - hl / 2),
                        Qt::AlignHCenter | Qt::AlignTop, 1.0f);
    }
    gl->glDisable(GL_SCISSOR_TEST);
}

void HeadingKestrelRenderer::drawHorizon(GLContext& gl, float x0, float y0, const QMatrix4x4& projection)
{
    const unsigned horizon = m_textures[0];
    const unsigned mask = m_textures[1];
    if (!horizon || !mask)
        return;
    const float s = m_scale;
    QMatrix4x4 modelView;
    // The quad reaches from 492 to 572 units right of x0, so it begins 12 units beyond the tape's
    // window.
    modelView.translate(x0 + 532.0f * s, y0 - 26.0f * s, 0.0f);
    modelView.scale(s, s, s);
    // The pitch becomes a shift in texture height: 10 degrees give 36 / 708, about 0.051.
    const double e = m_pitch * double(3.6f) / 708.0;
    const double r = m_roll * M_PI / 180.0;
    const float corners[4][2] = {{-40, 40}, {-40, -40}, {40, 40}, {40, -40}};
    const float maskUv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    float vertices[4 * 7];
    for (int i = 0; i < 4; ++i) {
        const double u = maskUv[i][0] - 0.5;
        const double v = maskUv[i][1] - 0.5;
        float* at = vertices + 7 * i;
        at[0] = corners[i][0];
        at[1] = corners[i][1];
        at[2] = 0.0f;
        // The quad stands still while the texture coordinates turn about the image centre. At a
        // roll of 45 degrees a corner reaches 0.5 + 0.707 = 1.207, outside the image, which is why
        // this texture is clamped. Adding e after the turn makes the pitch shift run along the
        // image's own vertical, whatever the roll.
        at[3] = float(0.5 + std::cos(r) * u - std::sin(r) * v);
        at[4] = float(0.5 + std::sin(r) * u + std::cos(r) * v + e);
        // The mask keeps its unturned coordinates, so its outline stays fixed while the horizon
        // moves.
        at[5] = maskUv[i][0];
        at[6] = maskUv[i][1];
    }
    gl->glUseProgram(m_masked);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_masked, "modelViewMatrix"), 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(glutils::glUniformLocation(gl, m_masked, "projMatrix"), 1, GL_FALSE, projection.constData());
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, horizon);
    gl->glUniform1i(glutils::glUniformLocation(gl, m_masked, "tex"), 0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, mask);
    gl->glUniform1i(glutils::glUniformLocation(gl, m_masked, "texMask"), 1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    attribute(gl, m_masked, "position", 3, 7, vertices);
    attribute(gl, m_masked, "uv", 4, 7, vertices + 3);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    release(gl, m_masked, {"position", "uv"});
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // Unit 0 is made active again so that later texture calls do not land on unit 1.
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    gl->glUseProgram(0);
}

} // namespace opengl
