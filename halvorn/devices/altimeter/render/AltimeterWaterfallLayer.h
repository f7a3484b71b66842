#pragma once
// The echo waterfall kept as a picture from paint to paint, so that a paint
// draws only the columns recorded since the last one. The picture is a ring
// of columns: the column of sequence number s always lies at place s mod N
// (N the columns in view), `traceWidth` pixels wide, so nothing is ever
// moved; the plot takes the picture through a quad whose texture coordinate
// starts at the oldest column's place and wraps round (a flip mirrors it).
// Whatever changes what a column looks like (its scale, the palette, the
// dynamic range, the number of columns in view) has all of it drawn again.
// Created and used with the view's context current.

#include <QtGui/qopengl.h>

#include <array>
#include <cstdint>

namespace opengl {
struct GLContext;
}

namespace AltimetersObjects {

class WaterfallLayer {
public:
    // A picture of `columns` columns of `traceWidth` pixels and `height` rows;
    // returns whether it was made anew (and so holds nothing yet).
    bool resize(opengl::GLContext& gl, int columns, int traceWidth, int height);
    // Draws into the picture from here on; returns the framebuffer bound before.
    GLuint bind(opengl::GLContext& gl) const;
    // The place of a sequence number's column, 0 to columns - 1.
    int placeOf(std::int32_t sequence) const;
    // Clears the columns from `first` to `last` (at most all of them) to black; the picture bound.
    void clearColumns(opengl::GLContext& gl, std::int32_t first, std::int32_t last) const;
    // Draws the picture over a target of `width` x `height` pixels with the
    // newest column `latest` at the right (at the left when flipped), the
    // "scene_screen" program in use with a pixel projection of that target.
    void draw(opengl::GLContext& gl, std::int32_t latest, bool flipped, int width, int height);
    // Covers the places from `first` to `last` (first <= last) with one quad
    // in the picture's pixels, the program in use and the picture bound.
    void drawPlaces(opengl::GLContext& gl, int first, int last);
    void cleanup(opengl::GLContext& gl);

    GLuint texture() const { return m_texture; }
    int columns() const { return m_columns; }
    int width() const { return m_columns * m_traceWidth; }
    int height() const { return m_height; }

private:
    void drawQuad(opengl::GLContext& gl, bool withTexture);

    GLuint m_framebuffer = 0;
    GLuint m_texture = 0;
    GLuint m_vertexBuffer = 0;
    int m_columns = 0;
    int m_traceWidth = 0;
    int m_height = 0;
    // A triangle strip: bottom-left, bottom-right, top-left, top-right, each x, y, u, v.
    std::array<float, 16> m_vertices{};
};

} // namespace AltimetersObjects
