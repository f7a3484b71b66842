/*
 * Draws a small heading and attitude dial in pixel coordinates on top of whatever the context
 * already shows. initialise() fetches the programs and loads the textures, and render() then swaps
 * the context's shared projection for a pixel one, paints horizon, rose, needle and text in that
 * order, and puts the projection back. The helpers read gl.m_projection, so they depend on
 * render() having set it. Each part checks its own program, textures or text and returns early if
 * they are not ready, which lets the other parts still draw. The free functions hold the
 * arithmetic and need no context.
 */
#include "devices/lumora/render/overlays/CompassOverlay.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

constexpr double kPitchLimit = 60.0;
// Texture v per degree of pitch; at the limit of 60 degrees the picture moves by 60 * 3.6 / 708,
// about 0.305 of its height.
constexpr double kPitchToV = 3.6 / 708.0;
constexpr double kSquarePixels = 90.0;
constexpr double kInsetPixels = 50.0;
constexpr float kReadOutRight = 67.0f;
constexpr float kReadOutTop = 13.0f;
constexpr unsigned kReadOutSize = 15;

struct PictureFile {
    const char* path;
    bool mipmapped;
};
// Indexed by the Picture enum in initialise(), so the rows must stay in the order eRose, eNeedle,
// eHorizon, eMask.
const PictureFile kPictures[] = {
    {":/images/devices/compass/compass.png", true},
    {":/images/devices/compass/compass-needle.png", false},
    {":/images/devices/compass/ArtificialHorizon_Blank.png", false},
    {":/images/devices/compass/HorizonMask.png", true},
};

// Returns 0 when the picture cannot be read, the value the draw methods test for. Otherwise the
// caller owns the texture name; CompassOverlay keeps it in m_textures and deletes it in
// releaseGL().
GLuint loadPicture(opengl::GLContext& gl, const PictureFile& file)
{
    // Converting a null image gives a null image, so the single check below covers both loading
    // and conversion. The format has four bytes a pixel, which fits the unpack alignment of 4.
    const QImage image = QImage(QString::fromLatin1(file.path)).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return 0;
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.constBits());
    // Roll and pitch push coordinates outside 0..1; clamping repeats the edge pixels there instead
    // of wrapping to the opposite side of the picture.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (file.mipmapped) {
        gl->glGenerateMipmap(GL_TEXTURE_2D);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps, and a texture without them would be
        // incomplete, so this branch must set a plain filter.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Walks round the square starting at QRectF's bottom, which is the larger y. The y-up projection
// in render() shows that edge uppermost, so it pairs with v = 0, the first row of the uploaded
// image.
std::array<QPointF, 4> corners(const QRectF& r)
{
    return {r.bottomLeft(), r.bottomRight(), r.topRight(), r.topLeft()};
}

} // namespace

QString compassHeadingText(double heading)
{
    // 360 is subtracted while above 360 and added while below 0, so 360
    // itself reads 360.0.
    if (!std::isfinite(heading))
        heading = 0.0;
    if (heading > 360.0) {
        // A full turn stays at the top of the scale: 725 becomes 5, but 720 leaves a remainder of
        // 0 and reads 360.0.
        heading = std::fmod(heading, 360.0);
        if (heading == 0.0)
            heading = 360.0;
    } else if (heading < 0.0) {
        heading = std::fmod(heading, 360.0);
        // fmod keeps the sign of its first argument: -90 becomes 270, while -360 leaves a negative
        // zero, which is replaced by 0.0 so that no minus sign is printed.
        heading = heading < 0.0 ? heading + 360.0 : 0.0;
    }
    return QString::number(heading, 'f', 1) + QChar(0x00B0);
}

std::array<QPointF, 4> horizonTexCoords(double roll, double pitch)
{
    const double clamped = std::clamp(pitch, -kPitchLimit, kPitchLimit);
    const double angle = roll * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Added to v after the turn, so the pitch moves along the picture's own v axis whatever the
    // roll. A pitch of 10 gives a shift of about -0.051.
    const double shift = -clamped * kPitchToV;
    const QPointF unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::array<QPointF, 4> result;
    for (int i = 0; i < 4; ++i) {
        const double u = unit[i].x() - 0.5;
        const double v = unit[i].y() - 0.5;
        // With roll 90 and pitch 0, the corner (0, 0) has u = v = -0.5 and comes out as (1, 0),
        // the next corner round the square.
        result[std::size_t(i)] = QPointF(0.5 + u * c - v * s, 0.5 + u * s + v * c + shift);
    }
    return result;
}

// For an 800 x 600 viewport the centre is (750, 550) and the square runs from (705, 505) to (795,
// 595), 5 pixels clear of the edges. The larger y is the upper one.
QRectF compassSquare(int viewportWidth, int viewportHeight)
{
    const QPointF centre(viewportWidth - kInsetPixels, viewportHeight - kInsetPixels);
    return QRectF(centre.x() - kSquarePixels / 2, centre.y() - kSquarePixels / 2, kSquarePixels, kSquarePixels);
}

// Clears the reading and hides the overlay but keeps the programs and textures, so it needs no
// context.
void CompassOverlay::reset()
{
    m_reading = {};
    visible = false;
}

void CompassOverlay::initialise(opengl::GLContext& gl)
{
    m_textureProgram = opengl::ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    m_maskedProgram = opengl::ShaderMgr::getProgram(QStringLiteral("compass_masked"), gl);
    // Without the program the locations keep their earlier values; drawTextured() tests the
    // program before it uses them.
    if (m_textureProgram != 0) {
        m_position = gl->glGetAttribLocation(m_textureProgram, "position");
        m_texCoord = gl->glGetAttribLocation(m_textureProgram, "texCoord");
        m_colour = gl->glGetUniformLocation(m_textureProgram, "colour");
        m_modelView = gl->glGetUniformLocation(m_textureProgram, "modelViewMatrix");
        m_projection = gl->glGetUniformLocation(m_textureProgram, "projMatrix");
        m_tex = gl->glGetUniformLocation(m_textureProgram, "tex");
    }
    // Loads into empty entries only, so a repeated call neither leaks nor reloads a texture, and a
    // picture that failed before gets another try.
    for (int i = 0; i < ePictureCount; ++i)
        if (m_textures[std::size_t(i)] == 0)
            m_textures[std::size_t(i)] = loadPicture(gl, kPictures[i]);
    m_text.setFontSize(kReadOutSize);
    m_text.setAllowCaching(true);
    m_text.setColour(Qt::white);
    m_text.initialiseGL(gl);
}

void CompassOverlay::releaseGL(opengl::GLContext& gl)
{
    if (gl.isValid())
        for (GLuint& texture : m_textures)
            if (texture != 0)
                gl->glDeleteTextures(1, &texture);
    // The names are forgotten even when the context is no longer valid and nothing could be
    // deleted; a later initialise() then loads the pictures afresh.
    m_textures.fill(0);
    m_text.cleanup(gl);
}

// Draws one whole picture on the square, turned about its centre by turning the texture
// coordinates and not the corners. The needle passes 0 and so stays fixed.
void CompassOverlay::drawTextured(opengl::GLContext& gl, GLuint texture, double turn, const QRectF& square)
{
    if (texture == 0 || m_textureProgram == 0 || m_position < 0 || m_texCoord < 0)
        return;
    // Turning the picture counter-clockwise turns its coordinates clockwise.
    const std::array<QPointF, 4> uv = horizonTexCoords(-turn, 0.0);
    const std::array<QPointF, 4> at = corners(square);
    float positions[12];
    float coordinates[8];
    for (int i = 0; i < 4; ++i) {
        positions[3 * i] = float(at[std::size_t(i)].x());
        positions[3 * i + 1] = float(at[std::size_t(i)].y());
        positions[3 * i + 2] = 0.0f;
        coordinates[2 * i] = float(uv[std::size_t(i)].x());
        coordinates[2 * i + 1] = float(uv[std::size_t(i)].y());
    }
    gl->glUseProgram(m_textureProgram);
    gl->glUniform4f(m_colour, 1.0f, 1.0f, 1.0f, 1.0f);
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, QMatrix4x4().constData());
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glUniform1i(m_tex, 0);
    // With no buffer bound, the attribute pointers below are read as client memory; a bound buffer
    // would turn them into offsets. Both arrays must stay alive until glDrawArrays has run.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(GLuint(m_position));
    gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, 0, positions);
    gl->glEnableVertexAttribArray(GLuint(m_texCoord));
    gl->glVertexAttribPointer(GLuint(m_texCoord), 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->glDisableVertexAttribArray(GLuint(m_position));
    gl->glDisableVertexAttribArray(GLuint(m_texCoord));
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

// Unlike drawTextured(), this looks its locations up on every draw and uses two texture units, the
// horizon on unit 0 and the mask on unit 1.
void CompassOverlay::drawHorizon(opengl::GLContext& gl, const QRectF& square)
{
    const GLuint horizon = m_textures[eHorizon];
    const GLuint mask = m_textures[eMask];
    if (m_maskedProgram == 0 || horizon == 0 || mask == 0)
        return;
    const GLint position = gl->glGetAttribLocation(m_maskedProgram, "position");
    const GLint uv = gl->glGetAttribLocation(m_maskedProgram, "uv");
    if (position < 0 || uv < 0)
        return;
    const std::array<QPointF, 4> picture = horizonTexCoords(m_reading.roll, m_reading.pitch);
    const std::array<QPointF, 4> at = corners(square);
    const QPointF unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float positions[12];
    float coordinates[16];
    for (int i = 0; i < 4; ++i) {
        positions[3 * i] = float(at[std::size_t(i)].x());
        positions[3 * i + 1] = float(at[std::size_t(i)].y());
        positions[3 * i + 2] = 0.0f;
        // Each vertex carries two coordinate pairs: the first moves with roll and pitch, the
        // second is the plain unit square, so the mask keeps still while the horizon moves behind
        // it.
        coordinates[4 * i] = float(picture[std::size_t(i)].x());
        coordinates[4 * i + 1] = float(picture[std::size_t(i)].y());
        coordinates[4 * i + 2] = float(unit[i].x());
        coordinates[4 * i + 3] = float(unit[i].y());
    }
    gl->glUseProgram(m_maskedProgram);
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_maskedProgram, "modelViewMatrix"), 1, GL_FALSE,
                           QMatrix4x4().constData());
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(m_maskedProgram, "projMatrix"), 1, GL_FALSE,
                           gl.m_projection.constData());
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, horizon);
    gl->glUniform1i(gl->glGetUniformLocation(m_maskedProgram, "tex"), 0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, mask);
    gl->glUniform1i(gl->glGetUniformLocation(m_maskedProgram, "texMask"), 1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(GLuint(position));
    gl->glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 0, positions);
    gl->glEnableVertexAttribArray(GLuint(uv));
    gl->glVertexAttribPointer(GLuint(uv), 4, GL_FLOAT, GL_FALSE, 0, coordinates);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->glDisableVertexAttribArray(GLuint(position));
    gl->glDisableVertexAttribArray(GLuint(uv));
    // Unit 1 is still active here, so it is cleared first; switching back then leaves unit 0
    // active for later drawing.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

void CompassOverlay::drawReadOut(opengl::GLContext& gl)
{
    if (!m_text.ready())
        return;
    const QString text = compassHeadingText(m_reading.heading);
    // Read on each draw, so a palette change shows at once; it replaces the white set in
    // initialise(). Mid grey stands in for an invalid colour.
    QColor colour = gl.m_appPalette.color(QPalette::Text);
    if (!colour.isValid())
        colour = QColor(128, 128, 128);
    m_text.setColour(colour);
    float width = 0.0f;
    float height = 0.0f;
    m_text.getWidthAndHeight(text, 1.0f, width, height);
    // The text's own width enters the position: in an 800 x 600 context a text 40 wide is placed
    // at x = 800 - 67 - 20 = 713 and y = 587.
    m_text.draw2D(gl, text, QPointF(gl.m_width - kReadOutRight - width / 2, gl.m_height - kReadOutTop),
                  Qt::AlignRight | Qt::AlignTop, 1.0f);
}

void CompassOverlay::render(opengl::GLContext& gl)
{
    if (!visible)
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    // The projection is shared by everything drawn with this context, so it must be restored
    // before returning, or later drawing would use pixel coordinates.
    const QMatrix4x4 saved = gl.m_projection;
    gl.m_projection.setToIdentity();
    gl.m_projection.ortho(float(viewport[0]), float(viewport[2]), float(viewport[1]), float(viewport[3]), -1000.0f,
                          1000.0f);
    // All the parts lie at z = 0, so painting order alone decides what is on top, and blending
    // lets the lower parts show through transparent pixels.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const QRectF square = compassSquare(viewport[2], viewport[3]);
    drawHorizon(gl, square);
    drawTextured(gl, m_textures[eRose], m_reading.heading, square);
    drawTextured(gl, m_textures[eNeedle], 0.0, square);
    drawReadOut(gl);
    gl.m_projection = saved;
    // Fixed values are set here, not the ones found on entry: callers get blending off and depth
    // testing on.
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace gui
