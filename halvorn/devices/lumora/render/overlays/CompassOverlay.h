#pragma once
// The compass with an artificial horizon drawn into the top-right corner of
// the fan view in the minified layouts: horizon cut to the dial by a mask,
// the rose turned by the heading, a fixed needle and the heading read-out.
// Owned by the fan renderer, which sets it visible and hands it each compass
// reading. Pictures that do not load are left out; the read-out stays.

#include "opengl/text/GLText.h"

#include <QPointF>
#include <QRectF>

#include <QtGui/qopengl.h>

#include <array>

namespace gui {

// What the overlay uses of a compass record: degrees.
struct CompassReading {
    double heading = 0.0;
    double roll = 0.0;
    double pitch = 0.0;
};

// The heading brought into 0..360, one decimal and the degree sign.
QString compassHeadingText(double heading);

// The horizon picture's texture coordinates at the square's corners (bottom
// left, bottom right, top right, top left): the unit square turned about its
// centre by the roll, then moved along v by the pitch (held to +-60 degrees).
std::array<QPointF, 4> horizonTexCoords(double roll, double pitch);

// The 90 x 90 pixel square of every part, 50 pixels in from the top right.
QRectF compassSquare(int viewportWidth, int viewportHeight);

class CompassOverlay {
public:
    void reset();
    void initialise(opengl::GLContext& gl);
    void render(opengl::GLContext& gl);
    void releaseGL(opengl::GLContext& gl);

    void setReading(const CompassReading& reading) { m_reading = reading; }
    const CompassReading& reading() const { return m_reading; }
    bool visible = false;

private:
    enum Picture { eRose, eNeedle, eHorizon, eMask, ePictureCount };
    void drawTextured(opengl::GLContext& gl, GLuint texture, double turn, const QRectF& square);
    void drawHorizon(opengl::GLContext& gl, const QRectF& square);
    void drawReadOut(opengl::GLContext& gl);

    CompassReading m_reading;
    GLuint m_textureProgram = 0;
    GLint m_position = -1;
    GLint m_texCoord = -1;
    GLint m_colour = -1;
    GLint m_modelView = -1;
    GLint m_projection = -1;
    GLint m_tex = -1;
    GLuint m_maskedProgram = 0;
    std::array<GLuint, ePictureCount> m_textures{};
    opengl::GLText m_text;
};

} // namespace gui
