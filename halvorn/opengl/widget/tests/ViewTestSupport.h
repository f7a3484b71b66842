/*
 * Fills a view or part of it with a plain colour and counts bright pixels in an image, so a view
 * test can check what was painted and where.
 */
#pragma once
// Renderers and helpers of the view tests.

#include "opengl/render/GLContext.h"
#include "opengl/render/tests/RecordingRenderer.h"

#include <QImage>
#include <QOpenGLFunctions>
#include <QTest>

namespace opengl {
namespace test {

// Clears its rectangle (device pixels; the whole view when empty) to a colour
// and counts its paints.
class FillRenderer : public RecordingRenderer {
public:
    FillRenderer(QString name, uchar layer, QColor colour, QRect area = {}, QStringList* log = nullptr)
        : RecordingRenderer(std::move(name), layer, log), m_colour(colour), m_area(area)
    {
    }
    void paintGL(GLContext& gl) override
    {
        RecordingRenderer::paintGL(gl);
        ++paints;
        // glClear ignores the viewport but obeys the scissor box, so the scissor alone confines
        // the fill. GL counts the area's y from the bottom edge, while brightPixels counts from
        // the top.
        if (!m_area.isEmpty()) {
            gl->glEnable(GL_SCISSOR_TEST);
            gl->glScissor(m_area.x(), m_area.y(), m_area.width(), m_area.height());
        }
        gl->glClearColor(float(m_colour.redF()), float(m_colour.greenF()), float(m_colour.blueF()), 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        // The scissor test is context state; left on, it would clip whatever is drawn next.
        gl->glDisable(GL_SCISSOR_TEST);
    }
    int paints = 0;

private:
    QColor m_colour;
    QRect m_area;
};

inline bool showAndWait(QWidget& widget)
{
    widget.show();
    return QTest::qWaitForWindowExposed(&widget, 10000);
}

inline int brightPixels(const QImage& image, const QRect& area, int threshold = 128)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) >= threshold)
                ++count;
    return count;
}

} // namespace test
} // namespace opengl
