#pragma once
// Super sampling's diagnostics over a sonar view: a box in the top right
// corner with one bar per registration (how many frames arrived while it
// ran), the image size and the mean registration time. Drawn in viewport
// pixels (origin bottom-left). GUI thread, with the view's context current.

#include "opengl/text/GLText.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <QtGui/qopengl.h>

#include <vector>

namespace opengl {

struct GLContext;

namespace registrationdiagnostics {

constexpr int kPanelWidth = 174;
constexpr int kPanelHeight = 96;
constexpr int kPanelRight = 194;   // from the right edge to the panel's left side
constexpr int kPanelTop = 116;     // from the top edge to the panel's bottom side
constexpr int kBarWidth = 6;
constexpr int kBarUnit = 8;        // bar height per skipped frame
constexpr int kBarCap = 12;        // skipped frames drawn at most
constexpr std::size_t kTimesForMean = 10;

struct Bar {
    QRectF rect;
    QColor colour;
};

// The panel's outline in a viewport of width x height.
QRectF panelRect(int width, int height);
// Bars for entries 1 .. n-1 of the skip history (newest first), left to
// right from the panel's lower-left corner.
std::vector<Bar> bars(const std::vector<int>& skipped, int width, int height);
// "Registration time (av): %1(ms)" once at least ten times are held, else empty.
QString meanTimeText(const std::vector<double>& durationsMs);

} // namespace registrationdiagnostics

class RegistrationDiagnostics {
public:
    void initialiseGL(GLContext& gl);
    void cleanup(GLContext& gl);
    // beams x lines: the current frame's size.
    void render(GLContext& gl, const std::vector<int>& skipped, const std::vector<double>& durationsMs, int lines,
                int beams);

private:
    void drawLoop(GLContext& gl, const QRectF& rect, const QColor& colour);

    GLuint m_program = 0;
    GLint m_modelView = -1;
    GLint m_projection = -1;
    GLint m_colour = -1;
    GLuint m_position = 0;
    GLText m_text;
};

} // namespace opengl
