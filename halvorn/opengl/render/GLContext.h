#pragma once
// The render context: built afresh by the view for every call that may draw,
// with the view's OpenGL context current.

#include "opengl/palettes/Palettes.h"
#include "opengl/render/LabelRows.h"

#include <QMatrix4x4>
#include <QPalette>

class QOpenGLContext;
class QOpenGLFunctions;

namespace opengl {

struct GLContext {
    explicit GLContext(QOpenGLContext* context = nullptr);

    // The context's function table; every OpenGL call of a renderer goes
    // through it.
    QOpenGLFunctions* operator->() const;
    bool isValid() const;   // a context that exists and is valid

    QOpenGLContext* m_context = nullptr;
    QMatrix4x4 m_projection;   // identity until the view fills it
    QMatrix4x4 m_camera;
    Palettes m_palettes;
    QPalette m_appPalette;
    int m_width = 0;    // device pixels
    int m_height = 0;
    float m_scale = 1.0f;   // world units per pixel
    bool m_isReplay = false;
    // The device names drawn so far in this frame.
    LabelRows m_nameRows;
};

} // namespace opengl
